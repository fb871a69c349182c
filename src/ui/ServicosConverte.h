#pragma once

#include "base/Clock.h"
#include "database/DBEngine.h"
#include "ui/Mensageiro.h"
#include "ui/SeletorDePasta.h"

#include <QString>
#include <QUrl>

#include <functional>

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
  // Shows a page in the desktop's browser (the whole report of "Conferir"); false when it could
  // not. None: the report's place is told instead.
  std::function<bool(const QUrl&)> abrirPagina = {};
};
