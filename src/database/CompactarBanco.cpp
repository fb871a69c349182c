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
  DBEngine::CompactDatabase(Banco, temporario, locale, kOpcoesCompactacao, locale);

  // Held across both renames, so no other process opens the old file in between.
  const auto bloqueio = BloqueioExclusivo::tentar(Banco);
  pRenomearArquivo(Banco, backup, eventos, relogio);
  pRenomearArquivo(temporario, Banco, eventos, relogio);
}
