#pragma once

#include "comparacao/Comparacao.h"

#include <cstdio>

namespace comparacao {

// Every listed product (all but the equal ones) as a row of a CSV file a spreadsheet opens:
//   tipo,Acabamento,Codigo,Cor,Embalagem,antes,depois,diferenca,percentual
// UTF-8, quoted and ended (CR LF) as the export of the table is; prices as the export writes
// them ("12.5000"), the percentage with two decimals and a point ("-3.25"), empty where there
// is none. Throws Erro 57 when the output cannot be written.
void escreverCsv(const Comparacao& comparacao, std::FILE* saida);

}  // namespace comparacao
