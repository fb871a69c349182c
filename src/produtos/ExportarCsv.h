#pragma once

#include "database/DBEngine.h"

#include <cstdio>

// Writes the product table of `motor`'s database to `saida` as CSV (RFC 4180, UTF-8, CRLF line
// ends): a header line, then one line per row in the order of ID_PRODUTO, prices with "." and
// four decimals. Opens the database read-only; throws the engine's errors, and 13 naming the
// row for a price another program stored that is no exact amount.
void exportarProdutosCsv(DBEngine& motor, std::FILE* saida);
