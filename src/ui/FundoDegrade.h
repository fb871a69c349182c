#pragma once

#include "ui/SuperficieDegrade.h"

#include <QPixmap>

// The window's background: a pixmap of the window's size, which pDegrade paints on in twips
// and the window draws behind its controls.
class FundoDegrade final : public SuperficieDegrade {
 public:
  // A pixmap of `tamanho` pixels, all `cor` until painted.
  FundoDegrade(QSize tamanho, const QColor& cor);

  double ScaleWidth() const override;
  double ScaleHeight() const override;
  // The corners in twips, each rounded to its nearest pixel; the pixels of both corners are
  // filled.
  void preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) override;

  const QPixmap& pixmap() const { return pixmap_; }

 private:
  QPixmap pixmap_;
};
