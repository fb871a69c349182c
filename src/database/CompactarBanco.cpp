#include "CompactarBanco.h"

#include "Arquivos.h"
#include "BloqueioExclusivo.h"
#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"
#include "TrechoIninterrupto.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString nomeDoBackup(const QString& banco) {
  if (banco.size() < 3) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return banco.first(banco.size() - 3) + u"BAK"_s;
}

void pCompactarBanco(const QString& Banco, const QString& Complemento, Yielder& eventos,
                     Clock& relogio) {
  // A database reached through a symbolic link is compacted where it lies, with its backup and
  // work file beside it: renaming the link would leave it pointing nowhere and put a local
  // file where the shared one was.
  QString arquivo = Banco;
  QString temporario = QString::fromUtf16(kArquivoTemporarioCompactacao);
  if (const QFileInfo info(Banco); info.isSymLink()) {
    arquivo = info.canonicalFilePath();
    if (arquivo.isEmpty()) throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, Banco);
    temporario = QFileInfo(arquivo).dir().filePath(temporario);
  }
  const QString backup = nomeDoBackup(arquivo);
  const QString locale = QString::fromUtf16(kLocaleCompactacao) + Complemento;

  pApagarArquivo(temporario, eventos, relogio);
  // Held from before the copy until the database has left its name: a row another process
  // wrote after the copy would be in the backup only, and a file renamed under its user would
  // take that user's later rows with it.
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(arquivo);
  DBEngine::CompactDatabase(bloqueio.banco(), temporario, locale, kOpcoesCompactacao, locale);

  // Between the renames no file bears the database's name: nothing may stop the program there.
  TrechoIninterrupto trecho(eventos);
  bloqueio.descartarLog();
  pRenomearArquivo(arquivo, backup, trecho, relogio);
  bloqueio.liberar();
  pRenomearArquivo(temporario, arquivo, trecho, relogio);
  trecho.concluir();
}
