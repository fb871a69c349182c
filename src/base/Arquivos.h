#pragma once

#include "base/Clock.h"
#include "base/Yielder.h"

#include <QString>

// The small file routines the tool relies on. Names without a folder are relative to the
// process's current directory. None keeps a file open after it returns, and each gives the
// window system one turn (or more) through `eventos`.

// True when `Arquivo` is a regular file that can be opened for reading now. Never throws an
// Erro and never blocks: a folder, a named pipe or a device is not a readable file here.
bool fArquivoExiste(const QString& Arquivo, Yielder& eventos);

// Removes `Arquivo` if it can, trying again for up to five seconds of `relogio`'s time.
// Never throws an Erro and does not say whether the file is gone.
void pApagarArquivo(const QString& Arquivo, Yielder& eventos, Clock& relogio);

// When `Origem` can be read: removes `Destino` (pApagarArquivo) and gives `Origem` its name.
// The rename never replaces a file: when `Destino` is still there it fails with 58, both
// files unchanged. Other failures: 53 (Origem gone), 70 (no permission), 75 (any other).
void pRenomearArquivo(const QString& Origem, const QString& Destino, Yielder& eventos,
                      Clock& relogio);
