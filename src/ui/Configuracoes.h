#pragma once

#include <QString>

// "Tarvo.ini" in the user's configuration folder (normally ~/.config), where the main window
// keeps its folders between runs.
QString caminhoDoTarvoIni();
