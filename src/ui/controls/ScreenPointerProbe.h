#pragma once

#include "ui/controls/PointerProbe.h"

// The pointer as the window system reports it: QCursor::pos() and QApplication::widgetAt().
class ScreenPointerProbe : public PointerProbe {
 public:
  QPoint position() const override;
  QWidget* widgetAt(QPoint global) const override;
};
