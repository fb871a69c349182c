#pragma once

#include "app/cli/Comandos.h"

#include <QString>

// The texts of -h and --help, the program's and each command's.
namespace cli {

// The program's help: its use, its commands as the table has them, its options.
QString ajudaDoPrograma();

// The help of `comando`: the line of its use and its own text.
QString ajudaDe(const Comando& comando);

}  // namespace cli
