#pragma once

#include "Database.h"

#include <memory>

// The tool's one program-wide database, as the original design has it: the import run opens
// it, closes it when done (or when it fails), and nothing else holds the file open.
extern std::unique_ptr<Database> gBancoDoPrograma;
