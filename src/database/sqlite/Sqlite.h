#pragma once

#include "database/CamposDaTabela.h"
#include "database/Dialeto.h"
#include "sqlite/Conexao.h"

namespace sqlite {

// SQLite's SQL: "?1" parameters, the row id "rowid" (unless a column of the table takes that
// name: see SqliteRecordset), texts NOCASE (the seek adds the letters outside ASCII), amounts
// as integers of ten-thousandths under the original engine's type name.
const Dialeto& dialeto();

}  // namespace sqlite
