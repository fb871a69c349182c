#pragma once

#include <QStringList>

// Where F1 looks for the user guide (guia.md), in order: where the package installs it, then the
// source tree this program was built from, for a development build. Both are on this machine:
// the guide opens without a network.
QStringList lugaresDoGuia();
