#pragma once

#include "base/Yielder.h"
#include "database/DBEngine.h"
#include "database/sqlite/SqliteDatabase.h"

#include <QString>

#include <vector>

// The file engine's restore points: consistent copies of the database file in a folder beside
// it ("Paletra.pontos" for "Paletra.mdb"; beside the target of a link), one self-contained file
// per point named by the order in which it was made and its time in UTC.
namespace sqlite::pontos {

// The folder of the points of `banco`.
QString pastaDosPontos(const QString& banco);

// As DBEngine::criarPonto; 70/75 when the folder cannot be made.
DBEngine::Ponto criarPonto(SqliteDatabase& banco, const QString& tabela, int manter);

// As DBEngine::listarPontos.
std::vector<DBEngine::Ponto> listarPontos(const QString& banco, const QString& tabela);

// As DBEngine::restaurarPonto: the table's rows are replaced by the point's in one
// transaction, the rest of the file untouched. The point must hold `tabela` with every field
// and unique index it has now (3343 for no database, 3078, 3265, 3800).
DBEngine::Restauracao restaurarPonto(const QString& banco, const QString& nome,
                                     const QString& tabela, int manter, Yielder& eventos);

// As DBEngine::lerPonto: the point's file opened read-only, read through a recordset.
DBEngine::Ponto lerPonto(const QString& banco, const QString& nome, const QString& tabela,
                         const QString& indice, const QString& campoDoPreco,
                         const std::function<void(const QStringList&, Moeda)>& cadaLinha);

}  // namespace sqlite::pontos
