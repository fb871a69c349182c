/*
 * Makes a QLabel picture act as a button. A left press and release inside it, or Space, Return or
 * Enter, emits clicado(), and a dotted frame marks focus. An accessibility factory, installed
 * once, presents it as a button whose press action emits the same signal while it is enabled.
 */
#include "ui/FiguraClicavel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A QLabel reads as static text; this one is a push button, with the press action.
class FiguraAcessivel final : public QAccessibleWidget {
 public:
  explicit FiguraAcessivel(FiguraClicavel* figura)
      : QAccessibleWidget(figura, QAccessible::Button) {
    addControllingSignal(u"clicado()"_s);
  }

  QStringList actionNames() const override {
    return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
  }

  void doAction(const QString& acao) override {
    if (acao == pressAction() && widget()->isEnabled()) {
      emit static_cast<FiguraClicavel*>(widget())->clicado();
    }
  }
};

QAccessibleInterface* fabrica(const QString& classe, QObject* objeto) {
  if (classe == u"FiguraClicavel"_s && objeto && objeto->isWidgetType()) {
    return new FiguraAcessivel(static_cast<FiguraClicavel*>(objeto));
  }
  return nullptr;
}

}  // namespace

FiguraClicavel::FiguraClicavel(QWidget* parent) : QLabel(parent) {
  // The static local installs the factory only on the first construction, however many pictures
  // are made.
  static const bool instalada = [] {
    QAccessible::installFactory(fabrica);
    return true;
  }();
  (void)instalada;
  setFocusPolicy(Qt::StrongFocus);
}

void FiguraClicavel::mousePressEvent(QMouseEvent* evento) {
  // The release checks this, so a click needs the left button both pressed and released on the
  // picture.
  pressionado_ = evento->button() == Qt::LeftButton;
}

void FiguraClicavel::mouseReleaseEvent(QMouseEvent* evento) {
  // A release outside the rect emits nothing, so dragging off the picture cancels the click.
  const bool clique = pressionado_ && evento->button() == Qt::LeftButton &&
                      rect().contains(evento->position().toPoint());
  pressionado_ = false;
  if (clique) emit clicado();
}

void FiguraClicavel::keyPressEvent(QKeyEvent* evento) {
  const int tecla = evento->key();
  // Auto-repeat is ignored, so a held key gives one click.
  if ((tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
      !evento->isAutoRepeat()) {
    emit clicado();
    return;
  }
  QLabel::keyPressEvent(evento);
}

void FiguraClicavel::paintEvent(QPaintEvent* evento) {
  QLabel::paintEvent(evento);
  if (!hasFocus()) return;
  QPainter pintor(this);
  pintor.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  // The -1 adjustment keeps the frame's right and bottom edges inside the widget.
  pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}
