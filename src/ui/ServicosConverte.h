#pragma once

#include "base/Clock.h"
#include "database/DBEngine.h"
#include "ui/AbridorDeArquivo.h"
#include "ui/LugaresDoGuia.h"
#include "ui/Mensageiro.h"
#include "ui/SeletorDePasta.h"

#include <QString>
#include <QStringList>

// What the main window needs from outside itself. The window keeps references: every service
// must outlive it. The desktop tool passes the real dialogs and clock; tests pass fakes.
struct ServicosConverte {
  Mensageiro& mensageiro;
  SeletorDePasta& seletorDePasta;
  Clock& relogio;
  // The database the window imports into.
  DBEngine& motor;
  // The settings file, normally Configuracoes::caminhoPadrao().
  QString arquivoConfiguracao;
  // The database is on a server: the caption names it, and start-up checks its table.
  bool servidor = false;
  // The database as the user named it (--banco, TARVO_BANCO or the settings), for the commands a
  // box suggests; empty for the default file. A password in it is never shown.
  QString destino{};
  // Opens the user guide for F1 and the whole report of "Conferir"; without one, F1 says where
  // the guide is and "Conferir" where the report is.
  AbridorDeArquivo* abridor = nullptr;
  // Where F1 looks for the guide, in order.
  QStringList lugaresDoGuia = ::lugaresDoGuia();
};
