/*
 * Both calls hand the engine the product table's definition from produtos::definicao.
 */
#include "produtos/CriarBanco.h"

#include "produtos/Produtos.h"

void criarBancoProdutos(DBEngine& motor) { motor.criar(produtos::definicao()); }

bool atualizarBancoProdutos(DBEngine& motor) { return motor.atualizar(produtos::definicao()); }
