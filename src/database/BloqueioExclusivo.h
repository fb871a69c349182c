#pragma once

#include "Sqlite.h"

#include <QString>

#include <optional>

// Proof that no other process has a database file open: while an instance lives, it holds the
// file's exclusive lock, so no other process can open, read or write it. Compaction holds one
// while it renames the database, so a file in use is never renamed under its user.
class BloqueioExclusivo {
 public:
  // std::nullopt when `banco` cannot be opened at all (missing or unreadable): there is
  // nothing to protect. Throws 75 when another process has it open.
  static std::optional<BloqueioExclusivo> tentar(const QString& banco);

 private:
  explicit BloqueioExclusivo(sqlite::Conexao conexao) : conexao_(std::move(conexao)) {}
  sqlite::Conexao conexao_;
};
