/*
 * Opens a path read-only and keeps the descriptor only for a regular file, turning failures into
 * catalogue Erros; problema reports that Erro instead of throwing, and the moves hand the
 * descriptor on so that one object closes it.
 */
#include "base/ArquivoComum.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

ArquivoComum::ArquivoComum(const QString& caminho)
    : fd_(::open(QFile::encodeName(caminho).constData(),
                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  if (fd_ < 0) {
    const int codigo = errno;
    throw Erro::doCatalogo(erros::numeroDoErroDoSistema(codigo)).comMotivo(codigo);
  }
  struct stat info {};
  // Folders and pipes open without error here, so fstat rejects them; the descriptor is closed
  // first because no destructor runs after a constructor throws.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(std::exchange(fd_, -1));
    throw Erro::doCatalogo(erros::kErroAcessoCaminho);
  }
  tamanho_ = info.st_size;
}

std::optional<Erro> ArquivoComum::problema(const QString& caminho) {
  try {
    ArquivoComum arquivo(caminho);
    return std::nullopt;
  } catch (const Erro& erro) {
    return erro;
  }
}

ArquivoComum::~ArquivoComum() {
  if (fd_ >= 0) ::close(fd_);
}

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
