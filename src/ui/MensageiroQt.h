#pragma once

#include "ui/Mensageiro.h"

// Message boxes titled with the application's name, one icon and an OK button only.
class MensageiroQt final : public Mensageiro {
 public:
  void mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) override;
  void bipe() override;
};
