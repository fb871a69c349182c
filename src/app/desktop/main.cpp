// tarvo-paletra: the desktop tool. Works on "Paletra.mdb" in the current directory.

#include "Configuracoes.h"
#include "Converte.h"
#include "MensageiroQt.h"
#include "SeletorDePastaQt.h"
#include "TituloAplicativo.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(tituloAplicativo());
  // Lets the desktop match the window to tarvo-paletra.desktop and its icon.
  QGuiApplication::setDesktopFileName(u"tarvo-paletra"_s);
  QApplication::setWindowIcon(QIcon(u":/tarvo/icone.png"_s));

  MensageiroQt mensageiro;
  SeletorDePastaQt seletorDePasta;
  SteadyClock relogio;
  Converte janela({mensageiro, seletorDePasta, relogio, Configuracoes::caminhoPadrao()});
  return janela.executar();
}
