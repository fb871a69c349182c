#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace comparacao {

// The fixed intervals the page groups the rises' and falls' percentages in: fixed, so that two
// reports read alike. The ends are the extremes of double, so that every percentage falls in
// one; 0 is a limit, so that a bar holds rises only or falls only.
struct FaixasDoHistograma {
  std::vector<double> limites;   // as Comparacao::histograma takes them
  std::vector<QString> rotulos;  // one per interval: "< -20", "-20 a -10", …, "≥ 20"
};
const FaixasDoHistograma& faixasDoHistograma();

// The histogram as an inline SVG element, `quantos` holding one count per interval: one
// rect class="barra" with data-quantos per non-empty interval, its count written above it and
// each interval named below, falls striped and rises plain so that colour is not needed to
// tell them apart.
QString histogramaSvg(const std::vector<int64_t>& quantos);

}  // namespace comparacao
