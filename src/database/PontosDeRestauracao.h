#pragma once

#include "Database.h"
#include "Yielder.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Restore points: consistent copies of a database file, taken before a run first changes its
// table, kept in a folder beside it ("Paletra.pontos" for "Paletra.mdb"; beside the target of a
// link), one file per point named by its local date and time. They let a user undo a run,
// a clearing included, which Paletra.BAK (the file as it stood before the last compaction,
// that is after the clearing) cannot.
namespace pontos {

// How many points are kept when the settings say nothing.
inline constexpr int kQuantidadePadrao = 10;

struct Ponto {
  QString nome;  // "2026-12-13_14-05-09", with "_2", "_3"... for more in one second
  QString caminho;
  QDateTime quando;
  int64_t bytes = 0;
};

// The folder of the points of `banco`.
QString pastaDosPontos(const QString& banco);

// Copies the open database `banco` into a new point, without blocking its readers or writers,
// then removes the oldest points beyond `manter` (none when `manter` is below 1). Throws the
// engine's errors (3026 disk full...), 70/75 when the folder cannot be made.
Ponto criarPonto(Database& banco, int manter);

// The points of `banco`, newest first.
std::vector<Ponto> listarPontos(const QString& banco);

// The rows of `tabela` in a point; throws the engine's errors for a file that is no database.
int64_t linhasDoPonto(const Ponto& ponto, const QString& tabela);

struct Restauracao {
  Ponto restaurado;
  Ponto anterior;  // the state the database had, itself a point now
};

// Puts the point `nome` (the newest when empty) back in place of `banco`, after making a point
// of its current state, so that a restore can be undone. The database is replaced in one
// rename: a kill at any moment leaves either the old or the restored file as `banco`.
// Refuses with 3045 while any other process has the database open, with 3024 naming a point
// that does not exist; `tabela` must be in the point (3078). Signals wait for the rename.
Restauracao restaurarPonto(const QString& banco, const QString& nome, const QString& tabela,
                           int manter, Yielder& eventos);

}  // namespace pontos
