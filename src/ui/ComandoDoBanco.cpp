/*
 * Builds the "--banco" option from destinoNoComando's text, with a trailing space so the next word
 * can follow directly.
 */
#include "ui/ComandoDoBanco.h"

#include "database/motores/Motores.h"

using namespace Qt::StringLiterals;

QString opcaoDoBanco(const QString& destino) {
  if (destino.isEmpty()) return {};
  return u"--banco "_s + destinoNoComando(destino) + u' ';
}
