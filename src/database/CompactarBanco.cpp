#include "CompactarBanco.h"

#include "Arquivos.h"
#include "BloqueioExclusivo.h"
#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"

using namespace Qt::StringLiterals;

QString nomeDoBackup(const QString& banco) {
  if (banco.size() < 3) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return banco.first(banco.size() - 3) + u"BAK"_s;
}

void pCompactarBanco(const QString& Banco, const QString& Complemento, Yielder& eventos,
                     Clock& relogio) {
  const QString backup = nomeDoBackup(Banco);
  const QString temporario = QString::fromUtf16(kArquivoTemporarioCompactacao);
  const QString locale = QString::fromUtf16(kLocaleCompactacao) + Complemento;

  pApagarArquivo(temporario, eventos, relogio);
  // Held from before the copy until after both renames: a row another process wrote after
  // the copy would be in the backup only, and a file renamed under its user would take that
  // user's later rows with it.
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(Banco);
  DBEngine::CompactDatabase(bloqueio.banco(), temporario, locale, kOpcoesCompactacao, locale);
  pRenomearArquivo(Banco, backup, eventos, relogio);
  pRenomearArquivo(temporario, Banco, eventos, relogio);
}
