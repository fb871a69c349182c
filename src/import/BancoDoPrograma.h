#pragma once

#include "database/Database.h"

#include <memory>

// The tool's one program-wide database, as the original design has it: an import run opens it
// (SessaoDeImportacao), closes it when done or when it fails, and nothing else holds it open.
extern std::unique_ptr<Database> gBancoDoPrograma;
