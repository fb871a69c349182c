/*
 * Opens a path read-only without blocking and keeps the descriptor only when fstat shows a regular
 * file; abrir serves both the throwing constructor and tentar, returning either the descriptor or
 * a negated error number.
 */
#include "database/ArquivoComum.h"

#include "database/Erro.h"
#include "database/Erros.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

int ArquivoComum::abrir(const QString& caminho, int64_t& tamanho, int& codigo) {
  const int fd =
      ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // errno is saved at once, before close or anything else can change it; success resets it to 0,
  // so a file that is no regular file reports 0.
  codigo = errno;
  if (fd < 0) return -erros::numeroDoErroDoSistema(codigo);
  codigo = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -erros::kErroAcessoCaminho;
  }
  tamanho = info.st_size;
  return fd;
}

ArquivoComum::ArquivoComum(const QString& caminho) {
  int codigo = 0;
  fd_ = abrir(caminho, tamanho_, codigo);
  // abrir's negative result is negated back to the error number, and fd_ is left at -1.
  if (fd_ < 0) throw Erro::doCatalogo(-std::exchange(fd_, -1)).comMotivo(codigo);
}

std::optional<ArquivoComum> ArquivoComum::tentar(const QString& caminho, int* numero,
                                                 int* codigoDoSistema) {
  int64_t tamanho = 0;
  int codigo = 0;
  const int fd = abrir(caminho, tamanho, codigo);
  if (fd < 0) {
    if (numero) *numero = -fd;
    if (codigoDoSistema) *codigoDoSistema = codigo;
    return std::nullopt;
  }
  return ArquivoComum(fd, tamanho);
}

ArquivoComum::~ArquivoComum() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor closes nothing.
ArquivoComum::ArquivoComum(ArquivoComum&& outro) noexcept
    : fd_(std::exchange(outro.fd_, -1)), tamanho_(outro.tamanho_) {}

ArquivoComum& ArquivoComum::operator=(ArquivoComum&& outro) noexcept {
  if (this != &outro) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(outro.fd_, -1);
    tamanho_ = outro.tamanho_;
  }
  return *this;
}
