#pragma once

#include "Database.h"
#include "Recordset.h"

#include <QString>

#include <memory>

// The product table opened as the import opens it: the database, a recordset on PRODUTOS and
// its index ID_PRODUTO. The recordset is declared last, so it is closed first.
struct TabelaAberta {
  std::unique_ptr<Database> banco;
  std::unique_ptr<Recordset> tabela;

  static TabelaAberta abrir(const QString& nome = QStringLiteral("Paletra.mdb"));
};
