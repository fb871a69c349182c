#pragma once

#include <QRect>

// Lengths of the window and of its controls are given in twips, 1/1440 inch: at the 96 pixels
// per inch the layouts were drawn for, 15 twips to a pixel. Every conversion of the window and
// of the controls goes through here, so that both have one scale and one rounding.
inline constexpr int kTwipsPorPixel = 15;

// The nearest pixel, halves away from zero (7.5 twips make 1 pixel, -7.5 make -1), as
// std::lround rounds; written out so that a layout in twips can be a constant. Halves do
// occur: a control centred in an even height lands on one.
constexpr int twipsParaPixels(double twips) {
  const double pixels = twips / kTwipsPorPixel;
  const auto inteiros = static_cast<long long>(pixels);          // towards zero
  const double fracao = pixels - static_cast<double>(inteiros);  // exact
  if (fracao >= 0.5) return static_cast<int>(inteiros + 1);
  if (fracao <= -0.5) return static_cast<int>(inteiros - 1);
  return static_cast<int>(inteiros);
}

constexpr double pixelsParaTwips(double pixels) { return pixels * kTwipsPorPixel; }

constexpr QRect retanguloEmTwips(int esquerda, int topo, int largura, int altura) {
  return QRect(twipsParaPixels(esquerda), twipsParaPixels(topo), twipsParaPixels(largura),
               twipsParaPixels(altura));
}
