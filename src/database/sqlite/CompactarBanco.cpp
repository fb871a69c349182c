#include "database/sqlite/CompactarBanco.h"

#include "base/Arquivos.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "base/TrechoIninterrupto.h"
#include "database/sqlite/BloqueioExclusivo.h"
#include "database/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace sqlite {

QString nomeDoBackup(const QString& banco) {
  if (banco.size() < 3) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return banco.first(banco.size() - 3) + u"BAK"_s;
}

void pCompactarBanco(const QString& Banco, Yielder& eventos, Clock& relogio) {
  // A database reached through a symbolic link is compacted where it lies: renaming the link
  // would leave it pointing nowhere and put a local file where the shared one was. The work
  // file lies beside the database, so that the renames stay within one file system.
  QString arquivo = Banco;
  if (const QFileInfo info(Banco); info.isSymLink()) {
    arquivo = info.canonicalFilePath();
    if (arquivo.isEmpty()) throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, Banco);
  }
  const QString temporario = QDir::cleanPath(
      QFileInfo(arquivo).dir().filePath(QString::fromUtf16(kArquivoTemporarioCompactacao)));
  const QString backup = nomeDoBackup(arquivo);

  pApagarArquivo(temporario, eventos, relogio);
  // Held from before the copy until the database has left its name: a row another process
  // wrote after the copy would be in the backup only, and a file renamed under its user would
  // take that user's later rows with it.
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(arquivo);
  compactarPara(bloqueio.banco(), temporario);

  // Between the renames no file bears the database's name: nothing may stop the program there.
  TrechoIninterrupto trecho(eventos);
  bloqueio.descartarLog();
  pRenomearArquivo(arquivo, backup, trecho, relogio);
  bloqueio.liberar();
  pRenomearArquivo(temporario, arquivo, trecho, relogio);
  trecho.concluir();
}

}  // namespace sqlite
