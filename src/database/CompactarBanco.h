#pragma once

#include "Clock.h"
#include "Yielder.h"

#include <QString>

// The work file the compacted copy is written to, in the current directory.
inline constexpr char16_t kArquivoTemporarioCompactacao[] = u"TempRep.mdb";
// The engine locale both sides of the compaction are given, before the caller's suffix.
inline constexpr char16_t kLocaleCompactacao[] = u";LANGID=0x0409;CP=1252;COUNTRY=0";
// Engine format 4.0, not encrypted.
inline constexpr int kOpcoesCompactacao = 64 + 4;

// `banco` with its last three characters replaced by "BAK": Paletra.mdb gives Paletra.BAK.
// Throws 5 for a name shorter than three characters.
QString nomeDoBackup(const QString& banco);

// Compacts the closed database `Banco` into a fresh copy and keeps the file as it stood
// before as the backup (nomeDoBackup). Arms no trap: every error reaches the caller and
// nothing is undone. A database that another process has open is neither copied nor
// renamed: error 75, with the database and the earlier backup unchanged.
void pCompactarBanco(const QString& Banco, const QString& Complemento, Yielder& eventos,
                     Clock& relogio);
