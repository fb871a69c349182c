#pragma once

#include <QString>

class QWidget;

// A folder-only chooser, modal to `dono`, opening at the top of the file system with `titulo`
// above it. Gives the chosen folder's full path, or an empty text when the user cancels. The
// desktop tool asks the user; tests answer at once.
class SeletorDePasta {
 public:
  virtual ~SeletorDePasta() = default;
  virtual QString escolher(QWidget* dono, const QString& titulo) = 0;
};
