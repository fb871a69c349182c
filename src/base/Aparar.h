#pragma once

#include <QStringView>

// `texto` without its leading and trailing blanks. Only the space character is a blank in this
// tool, wherever it trims: tabs and every other character stay. Inline: the parser calls it
// several times on every line.
inline QStringView aparar(QStringView texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto[inicio] == u' ') ++inicio;
  while (fim > inicio && texto[fim - 1] == u' ') --fim;
  return texto.sliced(inicio, fim - inicio);
}
