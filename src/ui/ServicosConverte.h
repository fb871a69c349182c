#pragma once

#include "Clock.h"
#include "Mensageiro.h"
#include "SeletorDePasta.h"

#include <QString>

// What the main window needs from outside itself. The window keeps references: every service
// must outlive it. The desktop tool passes the real dialogs and clock; tests pass fakes.
struct ServicosConverte {
  Mensageiro& mensageiro;
  SeletorDePasta& seletorDePasta;
  Clock& relogio;
  // The settings file, normally Configuracoes::caminhoPadrao().
  QString arquivoConfiguracao;
};
