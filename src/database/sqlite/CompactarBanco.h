#pragma once

#include "base/Clock.h"
#include "base/Yielder.h"

#include <QString>

namespace sqlite {

// The work file the compacted copy is written to, beside the database.
inline constexpr char16_t kArquivoTemporarioCompactacao[] = u"TempRep.mdb";

// `banco` with its last three characters replaced by "BAK": Paletra.mdb gives Paletra.BAK.
// Throws 5 for a name shorter than three characters.
QString nomeDoBackup(const QString& banco);

// Compacts the closed database file `Banco` into a fresh copy and keeps the file as it stood
// before as the backup (nomeDoBackup). Arms no trap: every error reaches the caller and
// nothing is undone. A database that another process has open is neither copied nor
// renamed: error 75, with the database and the earlier backup unchanged. A link is followed:
// the file it points to is compacted, with its backup and work file beside it. Signals and a
// close of the program wait until both renames are done.
// (The original routine also took a locale suffix for the engine's copy; the copy here always
// has the engine's one format.)
void pCompactarBanco(const QString& Banco, Yielder& eventos, Clock& relogio);

}  // namespace sqlite
