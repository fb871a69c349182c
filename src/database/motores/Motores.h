#pragma once

#include "database/DBEngine.h"

#include <QString>

#include <memory>

// Where the product table lives, as the user names it: a libpq connection URI
// ("postgresql://…", "postgres://…") or keyword string ("host=… dbname=…") names a PostgreSQL
// server; anything else is the path of a database file.
bool ehServidor(const QString& destino);

// The engine for `destino`.
std::unique_ptr<DBEngine> motorPara(const QString& destino);
