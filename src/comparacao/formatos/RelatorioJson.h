#pragma once

#include "comparacao/Comparacao.h"

#include <cstdio>

namespace comparacao {

// The comparison as one JSON object, for other programs:
//   {"resumo": {"novo": N, "sobe": N, "desce": N, "igual": N, "ausente": N, "removido": N},
//    "erro": null | {"numero": N, "arquivo": "…", "linha": N},
//    "mudancas": [{"tipo": "…", "acabamento": "…", "codigo": "…", "cor": "…",
//                  "embalagem": "…", "antes": "12.5000" | null, "depois": "13.0000" | null}]}
// Prices as texts, so that no reader rounds them. Written as the changes are read, one at a
// time: a list may hold a million. Throws Erro 57 when the output cannot be written.
void escreverJson(const Comparacao& comparacao, std::FILE* saida);

}  // namespace comparacao
