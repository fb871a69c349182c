#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A price's change in percent, as every part of the tool computes and shows it: the reports
// print it with one decimal, and what they group or filter by that figure must agree with
// what they print ("+5,0 %" is in the bar from 5, and passes a filter of 5 % or more).

// (depois - antes) in percent of `antes`, both in ten-thousandths; none unless `antes` is
// above 0. In double on both sides, so that prices near the ends of int64 do not overflow.
std::optional<double> percentualDaMudanca(int64_t antes, int64_t depois);

// `percentual` as the reports show it: one decimal, half away from zero (3.25 is 3.3), the
// sign kept (a fall too small to show is -0.0, still a fall).
double percentualMostrado(double percentual);

// The interval [limites[i], limites[i+1]) (the last one closed) that holds `percentual` as
// shown; a fall shown as 0 is in the interval that ends at 0. None outside every interval.
std::optional<size_t> faixaDoPercentual(double percentual, const std::vector<double>& limites);
