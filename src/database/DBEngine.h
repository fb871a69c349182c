#pragma once

#include "Database.h"

#include <QString>

#include <chrono>
#include <memory>

// The engine's entry points. It keeps no state: every Database it opens owns its connection.
class DBEngine {
 public:
  // How long an update waits for another process's write lock before it fails with the
  // locked error.
  static constexpr std::chrono::milliseconds kEsperaPadrao{5000};

  // Opens an existing database file, shared unless `exclusivo`. The file is never created.
  // Throws 3024 when it is missing, 3343 when it is not a database, 3051 when it cannot be
  // opened for writing and writing was asked for.
  static std::unique_ptr<Database> OpenDatabase(const QString& nome, bool exclusivo,
                                                bool somenteLeitura,
                                                std::chrono::milliseconds espera = kEsperaPadrao);

  // Writes a compacted and repaired copy of `origem` under `destino`, which must not exist
  // yet (3204), leaving `origem` unchanged. The locales and the options of the original
  // engine are accepted for the callers' sake; the copy is always in the engine's one format.
  static void CompactDatabase(const QString& origem, const QString& destino,
                              const QString& localeDestino, int opcoes,
                              const QString& localeOrigem);
  // The same from a database the caller already has open (and may hold locked); the copy is
  // in WAL mode, ready to take the database's place.

  static void CompactDatabase(Database& origem, const QString& destino,
                              const QString& localeDestino, int opcoes,
                              const QString& localeOrigem);

  // A consistent copy of the open database `origem` as one self-contained file (no log beside
  // it), made in one read transaction: neither readers nor writers of `origem` wait for it.
  // `destino` must not exist yet (3204).
  static void CopiarBanco(Database& origem, const QString& destino);
};
