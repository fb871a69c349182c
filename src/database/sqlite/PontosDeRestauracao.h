#pragma once

#include "database/DBEngine.h"
#include "database/Yielder.h"
#include "database/sqlite/SqliteDatabase.h"

#include <QString>

#include <vector>

// The file engine's restore points: consistent copies of the database file in a folder beside
// it ("Paletra.pontos" for "Paletra.mdb"; beside the target of a link), one self-contained file
// per point named by its local date and time.
namespace sqlite::pontos {

// The folder of the points of `banco`.
QString pastaDosPontos(const QString& banco);

// As DBEngine::criarPonto; 70/75 when the folder cannot be made.
DBEngine::Ponto criarPonto(SqliteDatabase& banco, const QString& tabela, int manter);

// As DBEngine::listarPontos.
std::vector<DBEngine::Ponto> listarPontos(const QString& banco, const QString& tabela);

// As DBEngine::restaurarPonto: the chosen point is copied beside the database and renamed over
// it in one step; the point must hold `tabela` (3078, 3343 otherwise).
DBEngine::Restauracao restaurarPonto(const QString& banco, const QString& nome,
                                     const QString& tabela, int manter, Yielder& eventos);

}  // namespace sqlite::pontos
