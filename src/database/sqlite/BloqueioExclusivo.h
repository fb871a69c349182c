#pragma once

#include "database/sqlite/SqliteDatabase.h"

#include <QString>

#include <memory>

// Proof that no other process has a database file open: while an instance lives, it holds the
// file's exclusive lock, so no other process can open, read or write it. Compaction holds one
// from before its copy until after both renames, so no row written elsewhere is missed by the
// copy and a file in use is never renamed under its user.
namespace sqlite {

class BloqueioExclusivo {
 public:
  // Throws what opening `banco` throws (missing, no database, read-only), and
  // `numeroSeEmUso` (75, the rename's error, unless told otherwise) when another process has
  // it open.
  static BloqueioExclusivo tomar(const QString& banco, int numeroSeEmUso = 75);

  SqliteDatabase& banco() { return *banco_; }

  // Removes the database's log, empty since the lock was taken, before the file leaves its
  // name: SQLite keeps the log of a database renamed while open, which would be left beside
  // the file that takes the name. No other process can use the log while the lock is held.
  void descartarLog();

  // Closes the database and with it the lock, before the end of the instance's life.
  void liberar() { banco_.reset(); }

 private:
  explicit BloqueioExclusivo(std::unique_ptr<SqliteDatabase> banco) : banco_(std::move(banco)) {}
  std::unique_ptr<SqliteDatabase> banco_;
};

}  // namespace sqlite
