#pragma once

#include "database/DBEngine.h"

// Creates the database of `motor` holding the empty product table and its index. Never
// touches an existing one: throws 3204 when it exists.
void criarBancoProdutos(DBEngine& motor);
