#pragma once

#include "comparacao/Comparacao.h"

#include <cstdio>

namespace comparacao {

// The comparison as one JSON object, for other programs:
//   {"resumo": {"novo": N, "sobe": N, "desce": N, "igual": N, "ausente": N, "removido": N},
//    "acabamentos": [{"acabamento": "…", "novo": N, …, "removido": N,
//                     "media_alta": 8.00 | null, "media_queda": -3.25 | null}],
//    "erro": null | {"numero": N, "arquivo": "…", "linha": N},
//    "mudancas": [{"tipo": "…", "acabamento": "…", "codigo": "…", "cor": "…",
//                  "embalagem": "…", "antes": "12.5000" | null, "depois": "13.0000" | null}]}
// Prices as texts, so that no reader rounds them. The finishes as Comparacao::porAcabamento
// gives them, the largest mean change first; a mean is null without a rise (or fall). Written as
// the changes are read, one at a time: a list may hold a million. Throws Erro 57 when the output
// cannot be written.
void escreverJson(const Comparacao& comparacao, std::FILE* saida);

}  // namespace comparacao
