/*
 * Holds one group's write transaction. Both statements are prepared at construction and reused:
 * abrir() begins, confirmar() commits and marks the log unsynced, tornarDuraveis() syncs once for
 * every commit since, and desfazer() (also run by the destructor) rolls back only a transaction
 * still open.
 */
#include "database/sqlite/TransacaoDoGrupo.h"

using namespace Qt::StringLiterals;

namespace sqlite {

TransacaoDoGrupo::TransacaoDoGrupo(sqlite3* conexao, const QString& objeto)
    : conexao_(conexao),
      objeto_(objeto),
      inicio_(preparar(conexao, u"BEGIN IMMEDIATE"_s, objeto)),
      fim_(preparar(conexao, u"COMMIT"_s, objeto)) {}

TransacaoDoGrupo::~TransacaoDoGrupo() { desfazer(); }

void TransacaoDoGrupo::passo(sqlite3_stmt* instrucao) {
  const int rc = sqlite3_step(instrucao);
  // The reset comes before check, so the statement can be stepped again whatever check does with
  // rc.
  sqlite3_reset(instrucao);
  check(conexao_, rc, objeto_);
}

void TransacaoDoGrupo::abrir() {
  passo(inicio_.get());
  aberta_ = true;
}

bool TransacaoDoGrupo::perdida() const { return aberta_ && sqlite3_get_autocommit(conexao_); }

void TransacaoDoGrupo::confirmar() {
  if (!aberta_) return;
  passo(fim_.get());
  aberta_ = false;
  semSincronia_ = true;
}

void TransacaoDoGrupo::tornarDuraveis() {
  if (!semSincronia_) return;
  sincronizarLog(conexao_, objeto_);
  semSincronia_ = false;
}

void TransacaoDoGrupo::desfazer() noexcept {
  if (!aberta_) return;
  // Cleared first, so a second call does nothing.
  aberta_ = false;
  // A failed statement may already have rolled the whole transaction back.
  if (!sqlite3_get_autocommit(conexao_)) {
    sqlite3_exec(conexao_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

}  // namespace sqlite
