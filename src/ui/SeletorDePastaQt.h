#pragma once

#include "ui/SeletorDePasta.h"

#include <memory>

class QFileDialog;

// The folder dialog, folders only, its texts in Portuguese.
class SeletorDePastaQt final : public SeletorDePasta {
 public:
  QString escolher(QWidget* dono, const QString& titulo, const QString& inicio) override;

  // The dialog escolher shows, not shown yet.
  static std::unique_ptr<QFileDialog> dialogo(QWidget* dono, const QString& titulo,
                                              const QString& inicio);
};
