/*
 * Trims only spaces from both ends by moving two indices inward; all-space text gives an empty
 * view.
 */
#include "Aparar.h"

QStringView aparar(QStringView texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto[inicio] == u' ') ++inicio;
  while (fim > inicio && texto[fim - 1] == u' ') --fim;
  return texto.sliced(inicio, fim - inicio);
}
