#pragma once

#include "database/sqlite/Sqlite.h"

#include <QString>

namespace sqlite {

// The write transaction of a group of entries. BEGIN IMMEDIATE takes the write lock first, so
// that a row a seek finds cannot change before it is written. The statements are prepared once
// and reused for every group.
class TransacaoDoGrupo {
 public:
  TransacaoDoGrupo(sqlite3* conexao, const QString& objeto);
  TransacaoDoGrupo(const TransacaoDoGrupo&) = delete;
  TransacaoDoGrupo& operator=(const TransacaoDoGrupo&) = delete;
  // Rolls back a transaction still open: only an explicit confirmar() commits.
  ~TransacaoDoGrupo();

  void abrir();
  bool aberta() const { return aberta_; }
  // Opened, and undone by the engine since (an interruption, a full disk): nothing of the group
  // is in the database any more.
  bool perdida() const;

  void confirmar();
  // Makes every transaction committed since the last call reach the disk, with one sync of the
  // WAL log that holds them all: synchronous=NORMAL leaves each commit unsynced.
  void tornarDuraveis();
  // Rolls back whatever is still open; never throws.
  void desfazer() noexcept;

 private:
  void passo(sqlite3_stmt* instrucao);

  sqlite3* conexao_;
  const QString& objeto_;
  Instrucao inicio_;
  Instrucao fim_;
  bool aberta_ = false;
  bool semSincronia_ = false;  // committed since the last sync
};

}  // namespace sqlite
