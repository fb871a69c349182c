#include "database/sqlite/SqliteDatabase.h"

#include "database/CamposDaTabela.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "database/sqlite/SqliteRecordset.h"

using namespace Qt::StringLiterals;

namespace sqlite {

SqliteDatabase::SqliteDatabase(Conexao conexao, QString nome)
    : conexao_(std::move(conexao)), nome_(std::move(nome)) {}

sqlite3* SqliteDatabase::conexao() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_.get();
}

std::unique_ptr<Recordset> SqliteDatabase::OpenRecordset(const QString& tabela) {
  return std::make_unique<SqliteRecordset>(conexao(), tabela, interrupcao_.get());
}

void SqliteDatabase::Execute(const QString& sql) {
  sqlite3* db = conexao();
  QString traduzido = sql;
  // The original engine's "DELETE * FROM t" is "DELETE FROM t" here; nothing else is rewritten.
  if (const std::optional<QString> tabela = tabelaDoDeleteDoMotor(sql)) {
    exigirTabela(db, *tabela);
    traduzido = u"DELETE FROM "_s + identificador(*tabela);
  }
  Instrucao instrucao = preparar(db, traduzido, nome_);
  int rc;
  while ((rc = sqlite3_step(instrucao.get())) == SQLITE_ROW) {
  }
  check(db, rc, nome_);
}

void SqliteDatabase::definirInterrupcao(std::function<bool()> parar) {
  // Every thousand steps of the engine's machine: rarely within a statement of the import,
  // often enough within one that runs away (a trigger that loops) to stop it at once.
  constexpr int kPassos = 1000;
  interrupcao_->definir(std::move(parar));
  sqlite3_progress_handler(
      conexao(), kPassos,
      [](void* contexto) { return static_cast<const Interrupcao*>(contexto)->pedida() ? 1 : 0; },
      interrupcao_.get());
}

void SqliteDatabase::Close() {
  conexao_.reset();
}

SqliteDatabase& daqui(Database& banco) {
  auto* nosso = dynamic_cast<SqliteDatabase*>(&banco);
  if (!nosso) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return *nosso;
}

}  // namespace sqlite
