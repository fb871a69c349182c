#pragma once

#include "ui/SeletorDePasta.h"

#include <QString>

class QWidget;

// The longest folder path the tool takes from the chooser: what a buffer of 255 characters
// holds before its closing NUL.
inline constexpr int kMaximoCaminhoPasta = 254;

// Asks `seletor` for a folder, modal to `Formulario`, with `Titulo` above the tree, opening at
// `inicio`. Gives the
// folder's full path (the root is "/"), or an empty text when the user cancels. Throws Erro
// when the chosen path is longer than kMaximoCaminhoPasta characters.
QString fEscolherPasta(QWidget* Formulario, const QString& Titulo, const QString& inicio,
                       SeletorDePasta& seletor);
