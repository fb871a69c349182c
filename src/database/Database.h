#pragma once

#include "Recordset.h"
#include "Sqlite.h"

#include <QString>

#include <functional>
#include <memory>

// An open database file. It owns its connection; the recordsets it opens must be closed (or
// destroyed) before it is, as on the original engine.
class Database {
 public:
  Database(sqlite::Conexao conexao, QString nome);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A table-type recordset on `tabela`; throws 3078 when the table does not exist.
  std::unique_ptr<Recordset> OpenRecordset(const QString& tabela);

  // Runs one statement. The engine's "DELETE * FROM table" form is accepted as written.
  void Execute(const QString& sql);

  // Lets a long statement be stopped: while one runs, `parar` is asked every so often (from
  // inside the engine, so it must not throw), and when it answers true the statement ends with
  // 3059, its changes undone. Rows committed before it stay.
  void definirInterrupcao(std::function<bool()> parar);

  void Close();
  bool aberto() const { return conexao_ != nullptr; }
  const QString& nome() const { return nome_; }

  // For the engine's own operations (compaction, export); throws 3420 once closed.
  sqlite3* conexao() const;

 private:
  sqlite::Conexao conexao_;
  QString nome_;
  // Held here, with a stable address, for the engine's callback.
  std::unique_ptr<std::function<bool()>> parar_;
};
