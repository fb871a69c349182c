/*
 * Opens the folder read-only as a directory descriptor and takes an exclusive flock on it, waiting
 * until it is granted; closing that descriptor in the destructor releases the lock.
 */
#include "database/sqlite/TravaDaPasta.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace sqlite {

TravaDaPasta::TravaDaPasta(const QString& pasta)
    : fd_(::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) {
    // errno is saved before the error is built, since building it may change errno.
    const int numero = errno;
    throw Erro::comDetalhe(erros::kErroAcessoCaminho, u"'"_s + pasta + u"'"_s).comMotivo(numero);
  }
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TravaDaPasta::~TravaDaPasta() { ::close(fd_); }

}  // namespace sqlite
