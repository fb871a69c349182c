#pragma once

#include "ui/SeletorDePasta.h"

// The platform's folder dialog, folders only.
class SeletorDePastaQt final : public SeletorDePasta {
 public:
  QString escolher(QWidget* dono, const QString& titulo) override;
};
