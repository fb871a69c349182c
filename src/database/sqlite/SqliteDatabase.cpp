/*
 * Wraps one open SQLite connection: recordsets, emptying and restore points all reach it through
 * conexao(), which throws once Close() has reset it. The interruption object lives here, so its
 * address stays fixed, and definirInterrupcao registers it as the engine's progress callback.
 */
#include "database/sqlite/SqliteDatabase.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/SqliteRecordset.h"

namespace sqlite {

SqliteDatabase::SqliteDatabase(Conexao conexao, QString nome,
                               std::optional<IdentidadeDoArquivo> identidade)
    : conexao_(std::move(conexao)), nome_(std::move(nome)), identidade_(std::move(identidade)) {}

sqlite3* SqliteDatabase::conexao() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_.get();
}

std::unique_ptr<Recordset> SqliteDatabase::OpenRecordset(const QString& tabela) {
  // Recordsets get raw pointers to the interruption and the identity, so they must not outlive
  // this database.
  return std::make_unique<SqliteRecordset>(conexao(), tabela, interrupcao_.get(),
                                           identidade_ ? &*identidade_ : nullptr);
}

void SqliteDatabase::esvaziar(const QString& tabela) {
  sqlite3* db = conexao();
  exigirTabela(db, tabela);
  Instrucao apagar = preparar(db, sql::apagarTudo(dialeto(), tabela), nome_);
  check(db, sqlite3_step(apagar.get()), nome_);
}

PontoDeRestauracao SqliteDatabase::criarPonto(const QString& tabela, int manter) {
  return pontos::criarPonto(*this, tabela, manter);
}

void SqliteDatabase::definirInterrupcao(std::function<bool()> parar) {
  // Every thousand steps of the engine's machine: rarely within a statement of the import,
  // often enough within one that runs away (a trigger that loops) to stop it at once.
  constexpr int kPassos = 1000;
  interrupcao_->definir(std::move(parar));
  // A nonzero return from the handler makes SQLite abort the running statement with
  // SQLITE_INTERRUPT.
  sqlite3_progress_handler(
      conexao(), kPassos,
      [](void* contexto) { return static_cast<const Interrupcao*>(contexto)->pedida() ? 1 : 0; },
      interrupcao_.get());
}

void SqliteDatabase::Close() {
  // Only when an identity was recorded and the path now holds another file does closing keep away
  // from that new file.
  if (conexao_ && identidade_ && !identidade_->mesmoArquivo()) {
    identidade_->fecharLongeDoNovo(conexao_);
  }
  conexao_.reset();
}

}  // namespace sqlite
