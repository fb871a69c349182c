#pragma once

#include "comparacao/Comparacao.h"

#include <QString>

namespace comparacao {

// The comparison as one HTML page in Portuguese that needs nothing else (no file, font, image
// or script from elsewhere): the heading, the counts as cards, a histogram of the rises' and
// falls' percentages (an inline SVG), and tables of the largest rises and falls and of the
// first new and vanishing products. It reads on a phone and prints on A4.
//
// Marks a program can find: the cards under id="resumo", each with data-tipo and
// data-quantos; id="histograma", with one rect class="barra" and data-quantos per non-empty
// interval of faixasDoHistograma(); id="interrupcao" when the import would have stopped.
//
// Written beside `caminho` and then renamed over it, so that a failed write never leaves half
// a page: throws Erro 70 (no permission) or 75 naming the file when it cannot.
void escreverHtml(const Comparacao& comparacao, const QString& caminho);

}  // namespace comparacao
