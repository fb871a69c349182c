#pragma once

#include "database/DBEngine.h"

// Creates the database of `motor` holding the empty product table and its index. Never
// touches an existing one: throws 3204 when it exists.
void criarBancoProdutos(DBEngine& motor);

// Brings the product table of `motor` made by an earlier version to the way this one compares
// its keys; false when it needed nothing (DBEngine::atualizar).
bool atualizarBancoProdutos(DBEngine& motor);
