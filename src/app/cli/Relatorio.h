#pragma once

#include "app/cli/Comandos.h"
#include "comparacao/Comparacao.h"

#include <QString>

#include <optional>

// How comparar and diferencas show a comparison.
namespace cli {

// On the terminal (or a pipe), in CSV or JSON on standard output, or as a page or a spreadsheet
// in a file.
struct FormatoDoRelatorio {
  enum class Tipo { Terminal, Csv, Json, Html, Xlsx } tipo = Tipo::Terminal;
  QString arquivo;      // the page or the spreadsheet
  QString acabamentos;  // where the figures by finish go in CSV as well (--csv-acabamentos)
};

// The format that --csv, --json, --html or --xlsx ask for; a usage problem told, and its
// status, when more than one is given or the file has no name.
std::optional<int> lerFormato(const Chamada& chamada, FormatoDoRelatorio& formato);

// The products the report is of, as --so-altas, --so-quedas, --acima, --acabamento and
// --codigo ask; a usage problem told, and its status, when they cannot be read.
std::optional<int> lerFiltro(const Chamada& chamada, comparacao::Filtro& filtro);

// `feita` shown as `formato` asks; kFalha when it cannot be written, or when a line would
// stop the import (told as importar tells it).
int relatar(const comparacao::Comparacao& feita, const FormatoDoRelatorio& formato);

}  // namespace cli
