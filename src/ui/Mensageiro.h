#pragma once

#include "base/IconeDaMensagem.h"

#include <QString>

class QWidget;

// The window's modal messages and its beep. The desktop tool shows real message boxes; tests
// record what would have been shown, so no test waits on a dialog.
class Mensageiro {
 public:
  virtual ~Mensageiro() = default;
  // Modal to `dono`: returns when the user has dismissed it.
  virtual void mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) = 0;
  // A question with "Sim" and "Não", "Não" the default: true for "Sim". Modal to `dono`.
  virtual bool perguntar(QWidget* dono, const QString& texto) = 0;
  virtual void bipe() = 0;
};
