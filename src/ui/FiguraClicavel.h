#pragma once

#include <QLabel>

// A picture that answers a click (a press and a release over it), as the window's folder
// button does. While disabled it ignores the mouse.
class FiguraClicavel final : public QLabel {
  Q_OBJECT

 public:
  explicit FiguraClicavel(QWidget* parent = nullptr);

 signals:
  void clicado();

 protected:
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;

 private:
  bool pressionado_ = false;
};
