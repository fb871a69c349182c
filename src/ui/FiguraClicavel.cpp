#include "ui/FiguraClicavel.h"

#include <QMouseEvent>

FiguraClicavel::FiguraClicavel(QWidget* parent) : QLabel(parent) {}

void FiguraClicavel::mousePressEvent(QMouseEvent* evento) {
  pressionado_ = evento->button() == Qt::LeftButton;
}

void FiguraClicavel::mouseReleaseEvent(QMouseEvent* evento) {
  const bool clique = pressionado_ && evento->button() == Qt::LeftButton &&
                      rect().contains(evento->position().toPoint());
  pressionado_ = false;
  if (clique) emit clicado();
}
