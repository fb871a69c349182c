#pragma once

#include <QString>

#include <cstdio>

// Writes the product table of the database file `banco` to `saida` as CSV (RFC 4180, UTF-8,
// CRLF line ends): a header line, then one line per row in the order of ID_PRODUTO, prices
// with "." and four decimals. Opens the file read-only; throws the engine's errors.
void exportarProdutosCsv(const QString& banco, std::FILE* saida);
