#pragma once

#include "base/Yielder.h"
#include "database/DBEngine.h"

#include <QString>

#include <optional>
#include <vector>

// Putting a restore point of the product table back: the window's undo and `restaurar` both go
// through here, so that both find, describe and record a restore alike.
namespace restauracao {

// A point a caller is about to put back, and the points made after it (by other runs, other
// programs, other stations), newest first: putting it back undoes what they saved too.
struct PontoAchado {
  DBEngine::Ponto ponto;
  std::vector<DBEngine::Ponto> posteriores;
};

// The point `nome` of the product table (the newest when empty); none when there is no such
// point. Throws what listing the points throws.
std::optional<PontoAchado> procurar(DBEngine& motor, const QString& nome);

// Puts the point `nome` (the newest when empty) back, after making a point of the current state
// (DBEngine::restaurarPonto: keeps `manter` points), and records the restore in the record of
// runs. Throws what the restore throws: 3024 for a point that does not exist, 3045 while
// another process uses the database.
DBEngine::Restauracao restaurar(DBEngine& motor, const QString& nome, int manter, Yielder& eventos);

}  // namespace restauracao
