#pragma once

#include "database/Erro.h"

#include <QString>

#include <cstdio>

// The command-line tool's lines of output, in the locale's encoding.
namespace saida {

// `texto` and a line end on `destino`, flushed at once so that it shows in order with the
// progress bar.
void linha(std::FILE* destino, const QString& texto);

// An error or a warning on standard error, in the usual form "tarvo-paletra-cli: texto".
void erro(const QString& texto);

// The system's reason for `erro` as it follows a message, " (No space left on device)"; empty
// when the system gave none.
QString motivo(const Erro& erro);

}  // namespace saida
