#pragma once

#include "import/tpColunas.h"
#include "produtos/tpProduto.h"

#include <QString>

#include <cstdint>

// Reads one line of a price list. Finish titles update Produto.Acabamento, column titles
// update Colunas, and a data line fills the other four fields of Produto. True when the line
// was a data line whose price is above zero: Produto then holds the entry to write.
//
// NumeroLinha counts from 1 in each file; lines 1 to 13 are the report's heading and change
// nothing. Throws 13 or 6 for a price that does not convert and 5 when the column title put
// the package left of the colour; Produto keeps what was assigned before the failing step.
bool fInterpretarLinha(const QString& Linha, int32_t NumeroLinha, tpProduto& Produto,
                       tpColunas& Colunas);
