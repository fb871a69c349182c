#include "database/sqlite/ArquivoDoRegistro.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/sqlite/PontosDeRestauracao.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace sqlite::registro {

namespace {

QString caminhoDoRegistro(const QString& pasta) {
  return QDir(pasta).filePath(u"execucoes.json"_s);
}

// The folder's advisory lock, as the points take it to publish one: the record is read and
// written by one process at a time.
class TravaDoRegistro {
 public:
  explicit TravaDoRegistro(const QString& pasta)
      : fd_(::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
      const int numero = errno;
      throw Erro::comDetalhe(erros::kErroAcessoCaminho, u"'"_s + pasta + u"'"_s).comMotivo(numero);
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~TravaDoRegistro() { ::close(fd_); }
  TravaDoRegistro(const TravaDoRegistro&) = delete;
  TravaDoRegistro& operator=(const TravaDoRegistro&) = delete;

 private:
  int fd_;
};

}  // namespace

QByteArray ler(const QString& banco) {
  QFile arquivo(caminhoDoRegistro(pontos::pastaDosPontos(banco)));
  if (!arquivo.open(QIODevice::ReadOnly)) return {};
  return arquivo.readAll();
}

void gravar(const QString& banco, const std::function<QByteArray(const QByteArray&)>& mudar) {
  const QString pasta = pontos::pastaDosPontos(banco);
  if (!QDir().mkpath(pasta)) {
    throw Erro::comDetalhe(erros::kPermissaoNegada, u"não foi possível criar a pasta '"_s + pasta +
                                                        u"' dos pontos de restauração"_s);
  }
  const TravaDoRegistro trava(pasta);
  const QByteArray novo = mudar(ler(banco));
  QSaveFile arquivo(caminhoDoRegistro(pasta));
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(novo) != novo.size() ||
      !arquivo.commit()) {
    throw Erro::comDetalhe(erros::kErroAcessoCaminho,
                           u"'"_s + arquivo.fileName() + u"': "_s + arquivo.errorString());
  }
}

}  // namespace sqlite::registro
