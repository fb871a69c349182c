#include "database/postgres/PostgresDatabase.h"

#include "database/Erro.h"
#include "database/Erros.h"
#include "database/postgres/PostgresRecordset.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace postgres {

PostgresDatabase::PostgresDatabase(Conexao conexao, QString nome)
    : conexao_(std::move(conexao)), nome_(std::move(nome)) {}

PGconn* PostgresDatabase::conexao() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_.get();
}

std::unique_ptr<Recordset> PostgresDatabase::OpenRecordset(const QString& tabela) {
  return std::make_unique<PostgresRecordset>(*this, tabela);
}

void PostgresDatabase::Execute(const QString& sql) {
  // The original engine's "DELETE * FROM t" is "DELETE FROM t" here; nothing else is rewritten.
  static const QRegularExpression kDeleteJet(
      u"^\\s*DELETE\\s+\\*\\s+FROM\\s+(\\w+|\"[^\"]+\"|\\[[^\\]]+\\])\\s*;?\\s*$"_s,
      QRegularExpression::CaseInsensitiveOption);
  QString traduzido = sql;
  if (const QRegularExpressionMatch m = kDeleteJet.match(sql); m.hasMatch()) {
    QString tabela = m.captured(1);
    if (tabela.startsWith(u'"') || tabela.startsWith(u'[')) tabela = tabela.mid(1).chopped(1);
    traduzido = u"DELETE FROM "_s + identificador(tabela);
  }
  executar(conexao(), traduzido, nome_, parar());
}

void PostgresDatabase::Close() { conexao_.reset(); }

PostgresDatabase& daqui(Database& banco) {
  auto* nosso = dynamic_cast<PostgresDatabase*>(&banco);
  if (!nosso) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return *nosso;
}

}  // namespace postgres
