#pragma once

#include <QString>

// "--banco DESTINO " as a command suggested in a box must carry it, quoted for the shell, with
// every password masked; empty for an empty `destino` (the default file needs no option).
QString opcaoDoBanco(const QString& destino);
