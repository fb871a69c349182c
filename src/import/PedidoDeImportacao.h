#pragma once

#include <QList>
#include <QString>

#include <functional>

// What one import run is asked to do, read by its host when the user asked for it.
struct PedidoDeImportacao {
  struct Lista {
    QString caminho;  // the file read
    QString nome;     // how messages and the record of runs name it (the command line: as given)
  };
  QList<Lista> listas;  // in the order they are read
  // Whether list `indice` is still wanted when the run reaches it: the window lets the user
  // change the selection of the lists not reached yet. None: every list.
  std::function<bool(int indice)> selecionada;
  // Empty the table first, after a restore point, and compact the database after the lists.
  bool zerar = false;
  // How many restore points to keep; 0: the run makes none.
  int pontosDeRestauracao = 0;

  bool estaSelecionada(int indice) const { return !selecionada || selecionada(indice); }
};
