#pragma once

#include <QString>

class QWidget;

// A folder-only chooser, modal to `dono`, opening at `inicio` (the folder the window shows) with
// `titulo` above it. Gives the chosen folder's full path, or an empty text when the user cancels.
// The desktop tool asks the user; tests answer at once.
class SeletorDePasta {
 public:
  virtual ~SeletorDePasta() = default;
  virtual QString escolher(QWidget* dono, const QString& titulo, const QString& inicio) = 0;
};
