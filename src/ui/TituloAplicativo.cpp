/*
 * Gives the fixed title of every message box and builds a caption with the version appended, minor
 * and revision zero-padded through QString::arg.
 */
#include "ui/TituloAplicativo.h"

using namespace Qt::StringLiterals;

QString tituloAplicativo() { return u"Tarvo - Paletra"_s; }

QString legendaComVersao(const QString& legenda, int maior, int menor, int revisao) {
  const auto doisDigitos = [](int numero) { return u"%1"_s.arg(numero, 2, 10, QChar(u'0')); };
  return legenda + u" - v"_s + QString::number(maior) + u'.' + doisDigitos(menor) + u'.' +
         doisDigitos(revisao);
}
