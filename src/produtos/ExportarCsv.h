#pragma once

#include "database/DBEngine.h"

#include "base/Moeda.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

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

// Writes the product table of `motor`'s database to the spreadsheet file `arquivo` (.xlsx): one
// sheet "Produtos", a column per field, texts as texts and prices as amounts in reais, the
// header frozen and filtered. Throws as exportarProdutos, and the errors of creating and
// writing `arquivo` (PlanilhaXlsx), which is then not left behind.
void exportarProdutosXlsx(DBEngine& motor, const QString& arquivo);

// Each row of the product table of `motor`'s database, opened read-only, in the order of
// ID_PRODUTO: the values of the fields of its definition, in their order, a text for a text
// field and an amount for an amount, until `cadaLinha` returns false. `aberta` is called once
// the table is open, before the first row: a refused login or a missing table writes nothing.
// Throws the engine's errors, and 13 naming the row for a price another program stored that is no
// exact amount.
using ValorDoProduto = std::variant<QString, Moeda>;
void percorrerProdutos(DBEngine& motor, const std::function<void()>& aberta,
                       const std::function<bool(const std::vector<ValorDoProduto>&)>& cadaLinha);

// `texto` as a JSON string in UTF-8, quotes included: the quote, the backslash and the control
// characters escaped, every other character as it is.
QByteArray textoJson(const QString& texto);
