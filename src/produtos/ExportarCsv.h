#pragma once

#include "database/DBEngine.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

// How the product table is written out.
enum class FormatoDeExportacao {
  // RFC 4180, UTF-8, CR LF: "," between fields, prices with "." and four decimals.
  Csv,
  // What a spreadsheet set to Brazilian Portuguese opens by a double click: ";" between fields,
  // "," before the four decimals, a UTF-8 byte-order mark, CR LF, and every text cell that a
  // spreadsheet would take for a formula (starting with =, +, -, @, tab or CR) prefixed with
  // "'", so that opening the file runs nothing.
  Planilha,
  // One JSON array of objects, one per line, a key per field of the table, its name in lower
  // case ("acabamento", "codigo", "cor", "embalagem", "preco"); the price a string with "." and
  // four decimals (exact, as no binary number would be).
  Json,
};

// Writes the product table of `motor`'s database to `saida` in `formato`: a header line (none
// in JSON), then one row per product in the order of ID_PRODUTO. Opens the database
// read-only; throws the engine's errors, 13 naming the row for a price another program stored
// that is no exact amount, and 57 when `saida` cannot be written.
void exportarProdutos(DBEngine& motor, std::FILE* saida,
                      FormatoDeExportacao formato = FormatoDeExportacao::Csv);

inline void exportarProdutosCsv(DBEngine& motor, std::FILE* saida) {
  exportarProdutos(motor, saida, FormatoDeExportacao::Csv);
}

// `texto` as a JSON string in UTF-8, quotes included: the quote, the backslash and the control
// characters escaped, every other character as it is.
QByteArray textoJson(const QString& texto);
