#include "Database.h"

#include "Erro.h"
#include "Erros.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

Database::Database(sqlite::Conexao conexao, QString nome)
    : conexao_(std::move(conexao)), nome_(std::move(nome)) {}

sqlite3* Database::conexao() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_.get();
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& tabela) {
  return std::make_unique<Recordset>(conexao(), tabela);
}

void Database::Execute(const QString& sql) {
  // The original engine's "DELETE * FROM t" is "DELETE FROM t" here; nothing else is rewritten.
  static const QRegularExpression kDeleteJet(u"^\\s*DELETE\\s+\\*\\s+FROM\\s+"_s,
                                             QRegularExpression::CaseInsensitiveOption);
  QString traduzido = sql;
  traduzido.replace(kDeleteJet, u"DELETE FROM "_s);
  sqlite3* db = conexao();
  sqlite::Instrucao instrucao = sqlite::preparar(db, traduzido, nome_);
  int rc;
  while ((rc = sqlite3_step(instrucao.get())) == SQLITE_ROW) {
  }
  sqlite::check(db, rc, nome_);
}

void Database::Close() { conexao_.reset(); }
