/*
 * Draws the label's text with its middle elided to fit the contents rectangle; text() itself is
 * never shortened.
 */
#include "ui/RotuloDeProgresso.h"

#include <QPainter>
#include <QStyle>

RotuloDeProgresso::RotuloDeProgresso(QWidget* parent) : QLabel(parent) {}

QString RotuloDeProgresso::textoMostrado() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void RotuloDeProgresso::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  // Replaces QLabel's own painting, so only the elided text is drawn, with the label's alignment,
  // palette and enabled state.
  style()->drawItemText(&pintor, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), textoMostrado(), foregroundRole());
}
