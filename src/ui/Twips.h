#pragma once

#include <QRect>

// The window's geometry is given in twips, 1/1440 inch; at 96 pixels per inch that is 15 twips
// to a pixel. Every conversion goes through here so the layout has one scale.
inline constexpr int kTwipsPorPixel = 15;

// Nearest pixel; an integer of twips never falls halfway between two pixels.
constexpr int twipsParaPixels(int twips) {
  return twips >= 0 ? (twips + kTwipsPorPixel / 2) / kTwipsPorPixel
                    : -((-twips + kTwipsPorPixel / 2) / kTwipsPorPixel);
}

constexpr int pixelsParaTwips(int pixels) { return pixels * kTwipsPorPixel; }

constexpr QRect retanguloEmTwips(int esquerda, int topo, int largura, int altura) {
  return QRect(twipsParaPixels(esquerda), twipsParaPixels(topo), twipsParaPixels(largura),
               twipsParaPixels(altura));
}
