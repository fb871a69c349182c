#pragma once

#include "database/DBEngine.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Where the product table lives, as the user names it: a libpq connection URI
// ("postgresql://…", "postgres://…") or keyword string ("host=… dbname=…") names a PostgreSQL
// server, even one libpq cannot read; anything else is the path of a database file (one word
// like "precos=2026/Paletra.mdb" included).
bool ehServidor(const QString& destino);

// The engine for `destino`. Throws 3001, naming what libpq objects to (passwords masked), for a
// server destination libpq cannot read: it never falls back to a file.
std::unique_ptr<DBEngine> motorPara(const QString& destino);

// Where the server destination `destino` writes its passwords, as (start, length) in it; none
// for a file.
std::vector<std::pair<qsizetype, qsizetype>> trechosDasSenhas(const QString& destino);

// `destino` as a command the tool suggests writes it: every password masked ("***"), and quoted
// for a POSIX shell when it holds more than letters, digits and _./:@%+=,- .
QString destinoNoComando(const QString& destino);
