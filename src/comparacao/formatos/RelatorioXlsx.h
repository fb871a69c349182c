#pragma once

#include "comparacao/Comparacao.h"

#include <QString>

namespace comparacao {

// The comparison as a spreadsheet file (.xlsx) in `arquivo`, of typed cells (PlanilhaXlsx): a
// sheet "Resumo" (each kind's count and the mean rise and fall, then what was compared and
// where a line stopped it), a sheet "Por acabamento" (each finish's counts of the kinds the
// comparison can hold and its mean rise and fall, the largest mean first) and a sheet "Mudanças"
// (every listed product: its kind, key, old and new price and their difference in reais, the change
// as a percentage). Throws the errors of creating and writing `arquivo`, which is then not left
// behind.
void escreverXlsx(const Comparacao& comparacao, const QString& arquivo);

}  // namespace comparacao
