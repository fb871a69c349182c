#pragma once

#include <QString>

// Creates a new database file `nome` holding the empty product table PRODUTOS and its index
// ID_PRODUTO. Never touches an existing file: throws 3204 when `nome` exists.
void criarBancoProdutos(const QString& nome);
