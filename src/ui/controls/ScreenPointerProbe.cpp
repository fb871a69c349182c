/*
 * Answers pointer queries from the window system's own cursor position and widget lookup.
 */
#include "ui/controls/ScreenPointerProbe.h"

#include <QApplication>
#include <QCursor>

QPoint ScreenPointerProbe::position() const { return QCursor::pos(); }

QWidget* ScreenPointerProbe::widgetAt(QPoint global) const {
  return QApplication::widgetAt(global);
}
