#pragma once

#include <QString>

// The title of every message box, and the main window's caption before the version is added.
QString tituloAplicativo();

// `legenda` followed by " - v", the major number, and the minor and revision numbers with at
// least two digits each: 7.5.8 gives "... - v7.05.08", a minor 12 gives ".12", 123 ".123".
QString legendaComVersao(const QString& legenda, int maior, int menor, int revisao);
