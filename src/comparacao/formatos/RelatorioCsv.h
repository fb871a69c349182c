#pragma once

#include "comparacao/Comparacao.h"

#include <QString>

#include <cstdio>

namespace comparacao {

// Every listed product (all but the equal ones) as a row of a CSV file a spreadsheet opens:
//   tipo,Acabamento,Codigo,Cor,Embalagem,antes,depois,diferenca,percentual
// UTF-8, quoted and ended (CR LF) as the export of the table is; prices as the export writes
// them ("12.5000"), the percentage with two decimals and a point ("-3.25"), empty where there
// is none. Throws Erro 57 when the output cannot be written.
void escreverCsv(const Comparacao& comparacao, std::FILE* saida);

// The figures of each finish, one row each, the largest mean change first (Comparacao::
// porAcabamento), in a file of their own:
//   Acabamento,novo,sobe,desce,igual,ausente,removido,media_alta,media_queda
// quoted and ended as escreverCsv; the means in percent as its percentage, empty without a
// rise (or fall). Written beside `caminho` and renamed over it: throws Erro 70 or 75 naming
// the file when it cannot.
void escreverCsvPorAcabamento(const Comparacao& comparacao, const QString& caminho);

}  // namespace comparacao
