#pragma once

#include "base/Moeda.h"

#include <QString>

// One price-list entry as the parser collects it. The import run keeps one for the whole run;
// files do not reset it, so the finish title of one file carries into the next.
struct tpProduto {
  QString Acabamento;
  QString Codigo;
  QString Cor;
  QString Embalagem;
  Moeda Preco;
};
