#pragma once

#include <QString>

#include <ostream>

// How GoogleTest prints a QString (and so a QStringList) in a failure: as the text, in UTF-8,
// not as a list of 16-bit units.
inline void PrintTo(const QString& texto, std::ostream* saida) {
  *saida << '"' << texto.toStdString() << '"';
}
