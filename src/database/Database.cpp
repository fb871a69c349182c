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

void Database::definirInterrupcao(std::function<bool()> parar) {
  // Every thousand steps of the engine's machine: rarely within a statement of the import,
  // often enough within one that runs away (a trigger that loops) to stop it at once.
  constexpr int kPassos = 1000;
  parar_ = std::make_unique<std::function<bool()>>(std::move(parar));
  sqlite3_progress_handler(
      conexao(), kPassos,
      [](void* contexto) { return (*static_cast<std::function<bool()>*>(contexto))() ? 1 : 0; },
      parar_.get());
}

void Database::Close() {
  conexao_.reset();
  parar_.reset();
}
