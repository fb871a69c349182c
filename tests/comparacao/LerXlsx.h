#pragma once

#include <QString>

#include <vector>

// A spreadsheet file read back as another program reads it: the sheets in their order, each
// cell's type as stored and its number format, so that a test sees a text stay a text.
struct CelulaLida {
  QString tipo;     // "inlineStr" for a text, empty for a number or an empty cell
  QString valor;    // the text, or the number as written
  QString formato;  // the number format's code: "@", "0.0%"…
  bool operator==(const CelulaLida&) const = default;
};

struct FolhaLida {
  QString nome;
  std::vector<std::vector<CelulaLida>> linhas;  // the header first; a cell per column up to the
                                                // last one written
  bool cabecalhoFixo = false;                   // the first row frozen
  QString filtro;                               // the autofilter's range, "A1:I4"
};

// Throws std::runtime_error when `arquivo` is no spreadsheet this reader knows.
std::vector<FolhaLida> lerXlsx(const QString& arquivo);
