#pragma once

#include <QColor>

// What pDegrade paints on: a surface that tells its inner size in its own scale units and fills
// a rectangle given by two corners in those units. The corners are inclusive and may lie
// outside the surface; what falls outside is clipped.
class SuperficieDegrade {
 public:
  virtual ~SuperficieDegrade() = default;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual void preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) = 0;
};
