#pragma once

#include "database/Recordset.h"
#include "database/sqlite/SqliteDatabase.h"

#include <QString>

#include <memory>

// The product table opened as the import opens it: the database, a recordset on PRODUTOS and
// its index ID_PRODUTO. The recordset is declared last, so it is closed first.
struct TabelaAberta {
  std::unique_ptr<sqlite::SqliteDatabase> banco;
  std::unique_ptr<Recordset> tabela;

  static TabelaAberta abrir(const QString& nome = QStringLiteral("Paletra.mdb"));
};
