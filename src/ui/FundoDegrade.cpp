/*
 * Keeps the window's background as a pixmap and converts pDegrade's twips coordinates to pixels
 * for its scale and its rectangles.
 */
#include "ui/FundoDegrade.h"

#include "ui/twips/Twips.h"

#include <QPainter>

#include <algorithm>

FundoDegrade::FundoDegrade(QSize tamanho, const QColor& cor) : pixmap_(tamanho) {
  pixmap_.fill(cor);
}

double FundoDegrade::ScaleWidth() const { return pixelsParaTwips(pixmap_.width()); }

double FundoDegrade::ScaleHeight() const { return pixelsParaTwips(pixmap_.height()); }

void FundoDegrade::preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) {
  // The corners are sorted first, so a rectangle given right to left or bottom to top fills the
  // same area.
  const QPoint a(twipsParaPixels(std::min(x1, x2)), twipsParaPixels(std::min(y1, y2)));
  const QPoint b(twipsParaPixels(std::max(x1, x2)), twipsParaPixels(std::max(y1, y2)));
  QPainter pintor(&pixmap_);
  pintor.fillRect(QRect(a, b), cor);
}
