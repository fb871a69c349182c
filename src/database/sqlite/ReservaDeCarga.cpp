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

ReservaDeCarga::ReservaDeCarga(const QString& banco, DBEngine::ModoDeReserva modo) {
  fd_ = ::open(QFile::encodeName(banco).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    throw Erro::doCatalogo(errno == ENOENT || errno == ENOTDIR ? erros::kArquivoBancoNaoEncontrado
                                                               : erros::kSemPermissao,
                           banco);
  }
  const int operacao = (modo == DBEngine::ModoDeReserva::Exclusiva ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int rc;
  while ((rc = ::flock(fd_, operacao)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int numero = errno;
    ::close(fd_);
    if (numero == EWOULDBLOCK) {
      throw mensagens::outraImportacaoEmAndamento(banco);
    }
    throw Erro::doCatalogo(erros::kErroAcessoCaminho, banco);
  }
}

ReservaDeCarga::~ReservaDeCarga() { ::close(fd_); }

}  // namespace sqlite
