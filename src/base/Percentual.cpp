/*
 * Computes a price change in percent and rounds it to the one decimal the reports print, so that
 * the intervals it is grouped by hold the figure the reader sees.
 */
#include "base/Percentual.h"

#include <cmath>

std::optional<double> percentualDaMudanca(int64_t antes, int64_t depois) {
  if (antes <= 0) return std::nullopt;
  const double velho = static_cast<double>(antes);
  const double novo = static_cast<double>(depois);
  return (novo - velho) / velho * 100.0;
}

double percentualMostrado(double percentual) {
  return std::copysign(std::round(std::fabs(percentual) * 10) / 10, percentual);
}

std::optional<size_t> faixaDoPercentual(double percentual, const std::vector<double>& limites) {
  double valor = percentualMostrado(percentual);
  // -0.0 compares equal to 0, which would put a fall among the rises.
  if (valor == 0 && std::signbit(valor)) valor = std::nextafter(0.0, -1.0);
  for (size_t i = 0; i + 1 < limites.size(); ++i) {
    const bool ultimo = i + 2 == limites.size();
    // With limites {0, 5, 10}, 4.96 shows as 5.0 and falls in interval 1; 10.0 falls there too,
    // but only because the last interval is closed.
    if (valor >= limites[i] && (valor < limites[i + 1] || (ultimo && valor <= limites[i + 1])))
      return i;
  }
  return std::nullopt;
}
