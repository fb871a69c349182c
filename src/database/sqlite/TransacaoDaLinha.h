#pragma once

#include "database/sqlite/Sqlite.h"

#include <QString>

namespace sqlite {

// One entry's write transaction: BEGIN IMMEDIATE at construction, COMMIT at confirmar(), and a
// rollback when it ends unconfirmed (an error, or the engine already undid it). Taking the write
// lock first means the row a seek finds cannot change before it is written, and every statement
// of the entry shares one snapshot instead of a lock cycle each. The statements are the
// caller's, prepared once and reused for every row.
class TransacaoDaLinha {
 public:
  TransacaoDaLinha(sqlite3* conexao, sqlite3_stmt* inicio, sqlite3_stmt* fim,
                   const QString& objeto);
  TransacaoDaLinha(const TransacaoDaLinha&) = delete;
  TransacaoDaLinha& operator=(const TransacaoDaLinha&) = delete;
  ~TransacaoDaLinha();

  void confirmar();

 private:
  sqlite3* conexao_;
  sqlite3_stmt* fim_;
  const QString& objeto_;
  bool confirmada_ = false;
};

}  // namespace sqlite
