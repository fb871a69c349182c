#pragma once

#include <QLabel>

// A picture that answers a click (a press and a release over it), as the window's folder
// button does, and Space or Enter when it has the focus, which it takes from Tab and shows
// with a dotted frame. Assistive technology sees a button that can be pressed. While disabled
// it ignores the mouse and the keyboard.
class FiguraClicavel final : public QLabel {
  Q_OBJECT

 public:
  explicit FiguraClicavel(QWidget* parent = nullptr);

 signals:
  void clicado();

 protected:
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private:
  bool pressionado_ = false;
};
