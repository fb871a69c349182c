#pragma once

#include "base/Yielder.h"
#include "comparacao/Comparacao.h"
#include "database/DBEngine.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace comparacao {

// What importing `listas` (in that order, after a clearing when `zerar`) would change in the
// product table of `motor`, changing nothing: the database opened read-only, no reservation,
// no restore point; an import beside it is not held up. The lists are read and their keys
// matched as the import reads and matches them; a line that would stop the import stops the
// comparison there (interrupcao()), the report then being of what the import would leave.
// The lists must have been checked as importar checks them. Throws what opening and reading
// the table throws. The report is of the products `filtro` leaves.
std::unique_ptr<Comparacao> compararListas(DBEngine& motor, const QStringList& listas, bool zerar,
                                           Yielder& eventos, const Filtro& filtro = {});

// What changed between the restore point `ponto` (the newest when empty: what the last run
// did) and the table now, both only read.
std::unique_ptr<Comparacao> diferencasDoPonto(DBEngine& motor, const QString& ponto,
                                              Yielder& eventos, const Filtro& filtro = {});

// What changed between the restore points `antes` and `depois` (named as lerPonto takes them;
// the same point twice changes nothing), both only read: `antes` is the "before" side whichever
// is older. 3024 for a point that does not exist.
std::unique_ptr<Comparacao> diferencasEntrePontos(DBEngine& motor, const QString& antes,
                                                  const QString& depois, Yielder& eventos,
                                                  const Filtro& filtro = {});

// What going from the prices of the list `antiga` to those of `nova` would change, without a
// database: the "before" side is what importing `antiga` alone into an empty table would leave,
// the "after" side what importing `nova` alone would, as comparar --zerar compares them. Both
// are read and their keys matched as the import does; the first line that would stop an
// import stops the comparison there (interrupcao(); `nova` is not read when `antiga` stops).
// The lists must have been checked as importar checks them.
std::unique_ptr<Comparacao> compararEntreListas(const QString& antiga, const QString& nova,
                                                Yielder& eventos, const Filtro& filtro = {});

}  // namespace comparacao
