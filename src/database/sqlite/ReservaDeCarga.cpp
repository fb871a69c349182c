#include "database/sqlite/ReservaDeCarga.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/MensagensDosMotores.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace sqlite {

namespace {

// A restore tells that it runs by a read lock on one byte of the file, far past the bytes SQLite
// locks (from 1 GiB on) and past any file's end. An open file description's lock: SQLite's own
// locks belong to the process, and closing another descriptor of the file drops those only.
constexpr off_t kByteDaRestauracao = off_t{1} << 62;

bool travarByte(int fd, short tipo, int comando) {
  struct flock trava {};
  trava.l_type = tipo;
  trava.l_whence = SEEK_SET;
  trava.l_start = kByteDaRestauracao;
  trava.l_len = 1;
  if (::fcntl(fd, comando, &trava) != 0) return false;
  return comando != F_OFD_GETLK || trava.l_type != F_UNLCK;
}

}  // namespace

ReservaDeCarga::ReservaDeCarga(const QString& banco, DBEngine::ModoDeReserva modo, Uso uso) {
  fd_ = ::open(QFile::encodeName(banco).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    throw Erro::doCatalogo(errno == ENOENT || errno == ENOTDIR ? erros::kArquivoBancoNaoEncontrado
                                                               : erros::kSemPermissao,
                           banco);
  }
  // Only for the words of another run's refusal: without it, that run speaks of an import.
  if (uso == Uso::Restauracao) travarByte(fd_, F_RDLCK, F_OFD_SETLK);
  const int operacao = (modo == DBEngine::ModoDeReserva::Exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int rc;
  while ((rc = ::flock(fd_, operacao)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int numero = errno;
    const bool restauracao = numero == EWOULDBLOCK && travarByte(fd_, F_WRLCK, F_OFD_GETLK);
    ::close(fd_);
    if (numero == EWOULDBLOCK) {
      throw restauracao ? mensagens::restauracaoEmAndamento(banco)
                        : mensagens::outraImportacaoEmAndamento(banco);
    }
    throw Erro::doCatalogo(erros::kErroAcessoCaminho, banco);
  }
}

ReservaDeCarga::~ReservaDeCarga() { ::close(fd_); }

}  // namespace sqlite
