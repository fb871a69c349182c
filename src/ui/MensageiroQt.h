#pragma once

#include "ui/Mensageiro.h"

// Message boxes titled with the application's name: one icon and an OK button, or for a
// question "Sim" and "Não".
class MensageiroQt final : public Mensageiro {
 public:
  void mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) override;
  bool perguntar(QWidget* dono, const QString& texto) override;
  void bipe() override;
};
