/*
 * Keeps the record of runs as a file in a database's restore-points folder. gravar creates the
 * folder, takes its lock, then reads, transforms and writes in that order, so a concurrent writer
 * cannot slip its change in between the read and the write.
 */
#include "database/sqlite/ArquivoDoRegistro.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/TravaDaPasta.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace sqlite::registro {

namespace {

QString caminhoDoRegistro(const QString& pasta) {
  return QDir(pasta).filePath(u"execucoes.json"_s);
}

}  // namespace

QByteArray ler(const QString& banco) {
  QFile arquivo(caminhoDoRegistro(pontos::pastaDosPontos(banco)));
  // A missing file and one that cannot be opened both give an empty record.
  if (!arquivo.open(QIODevice::ReadOnly)) return {};
  return arquivo.readAll();
}

void gravar(const QString& banco, const std::function<QByteArray(const QByteArray&)>& mudar) {
  const QString pasta = pontos::pastaDosPontos(banco);
  if (!QDir().mkpath(pasta)) {
    throw Erro::comDetalhe(erros::kPermissaoNegada, u"não foi possível criar a pasta '"_s + pasta +
                                                        u"' dos pontos de restauração"_s);
  }
  // One process at a time, as the points are published.
  const TravaDaPasta trava(pasta);
  const QByteArray novo = mudar(ler(banco));
  // QSaveFile renames onto the record only on commit, so a failed write leaves the old record
  // whole.
  QSaveFile arquivo(caminhoDoRegistro(pasta));
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(novo) != novo.size() ||
      !arquivo.commit()) {
    throw Erro::comDetalhe(erros::kErroAcessoCaminho,
                           u"'"_s + arquivo.fileName() + u"': "_s + arquivo.errorString());
  }
}

}  // namespace sqlite::registro
