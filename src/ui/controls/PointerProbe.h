#pragma once

#include <QPoint>

class QWidget;

// Where the mouse pointer is and which widget lies under it. The check box asks on every tick
// of its timer; tests put a probe of their own in its place so that hovering needs no screen.
class PointerProbe {
 public:
  virtual ~PointerProbe() = default;

  // The pointer's position in global screen coordinates.
  virtual QPoint position() const = 0;
  // The innermost visible widget at a global position, or nullptr when none of this
  // application's widgets is there. The widget is not owned by the caller.
  virtual QWidget* widgetAt(QPoint global) const = 0;
};
