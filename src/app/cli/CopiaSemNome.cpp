/*
 * Keeps a temporary file open only through its descriptor, opened with O_TMPFILE. Where the file
 * system refuses that, it falls back to mkostemp and an immediate unlink. The object owns the
 * descriptor and closes it on destruction. escrever fills the file in full, and caminho reopens it
 * through /proc.
 */
#include "app/cli/CopiaSemNome.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

int abrirSemNome(const QByteArray& pasta) {
  // O_TMPFILE takes the folder itself as the path, and gives the file owner-only read and write.
  const int fd = ::open(pasta.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a name that lives only between these two calls.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  QByteArray modelo = pasta + "/.tarvo-lista-XXXXXX";
  const int comNome = ::mkostemp(modelo.data(), O_CLOEXEC);
  if (comNome < 0) return -1;
  if (::unlink(modelo.constData()) != 0) {
    const int codigo = errno;
    ::close(comNome);
    // close may overwrite errno, so the unlink's code is put back for the caller.
    errno = codigo;
    return -1;
  }
  return comNome;
}

}  // namespace

// A failed open leaves fd_ at -1, which ok() reports.
CopiaSemNome::CopiaSemNome(const QString& pasta) : fd_(abrirSemNome(QFile::encodeName(pasta))) {}

CopiaSemNome::~CopiaSemNome() {
  if (fd_ >= 0) ::close(fd_);
}

bool CopiaSemNome::escrever(const char* dados, size_t tamanho) {
  while (tamanho > 0) {
    // A short write advances past the bytes it took and loops for the rest. EINTR retries the same
    // slice.
    const ssize_t escritos = ::write(fd_, dados, tamanho);
    if (escritos < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (escritos == 0) {
      // A write of zero bytes sets no errno, so ENOSPC gives the caller a reason to report.
      errno = ENOSPC;
      return false;
    }
    dados += escritos;
    tamanho -= static_cast<size_t>(escritos);
  }
  return true;
}

QString CopiaSemNome::caminho() const { return u"/proc/self/fd/"_s + QString::number(fd_); }
