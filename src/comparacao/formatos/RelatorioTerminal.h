#pragma once

#include "comparacao/Comparacao.h"

#include <cstdio>

namespace comparacao {

// The summary a person reads at a terminal: the counts of each kind and the mean rise and fall,
// then the largest rises and falls and the first new and vanishing products. Every line fits in
// `largura` columns (long keys are cut with "…"), so that the terminal never wraps one; in the
// locale's encoding, as the command line writes every line.
void escreverResumoNoTerminal(const Comparacao& comparacao, std::FILE* saida, int largura);

}  // namespace comparacao
