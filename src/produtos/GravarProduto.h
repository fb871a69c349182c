#pragma once

#include "database/Database.h"
#include "database/Recordset.h"
#include "produtos/tpProduto.h"

// Checks, before anything is changed, that `Tabela` (a recordset on PRODUTOS) can take the
// rows pGravarProduto writes: throws 3265 naming a field it writes that the table lacks, and
// 3314 naming a field that a new row must fill and the import cannot.
void pVerificarTabelaDeProdutos(const Recordset& Tabela);

// Empties the product table.
void pZerarProdutos(Database& banco);

// Writes one entry as an upsert: seeks its key on `Tabela` (a table-type recordset on
// PRODUTOS whose index is ID_PRODUTO); a new key gets a new row with its texts cut to the
// fields' widths (50, 20, 20, 12), a known key keeps its row and key fields. Either way the
// row gets Produto.Preco. The row is stored on its own; an engine may confirm it later
// (Recordset::GravarPorChave), an error of it then carrying `referencia`. Tabela.contagem()
// counts the rows added and updated.
void pGravarProduto(Recordset& Tabela, const tpProduto& Produto, int64_t referencia = 0);
