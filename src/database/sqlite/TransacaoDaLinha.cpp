#include "database/sqlite/TransacaoDaLinha.h"

namespace sqlite {

namespace {

void passo(sqlite3* conexao, sqlite3_stmt* instrucao, const QString& objeto) {
  const int rc = sqlite3_step(instrucao);
  sqlite3_reset(instrucao);
  check(conexao, rc, objeto);
}

}  // namespace

TransacaoDaLinha::TransacaoDaLinha(sqlite3* conexao, sqlite3_stmt* inicio, sqlite3_stmt* fim,
                                   const QString& objeto)
    : conexao_(conexao), fim_(fim), objeto_(objeto) {
  passo(conexao_, inicio, objeto_);
}

TransacaoDaLinha::~TransacaoDaLinha() {
  // A failed statement may already have rolled the whole transaction back (a full disk, an
  // interruption); only one still open is undone here.
  if (!confirmada_ && !sqlite3_get_autocommit(conexao_)) {
    sqlite3_exec(conexao_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void TransacaoDaLinha::confirmar() {
  passo(conexao_, fim_, objeto_);
  confirmada_ = true;
}

}  // namespace sqlite
