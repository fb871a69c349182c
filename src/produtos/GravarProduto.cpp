/*
 * Validates a recordset on the product table, empties that table, and upserts one entry by its
 * four-field key. The check throws before any write and names the first field at fault: first a
 * written field the table lacks, then a required field the import does not write.
 */
#include "produtos/GravarProduto.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "produtos/ChaveDoProduto.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

void pVerificarTabelaDeProdutos(const Recordset& Tabela) {
  for (const QString& campo : produtos::camposGravados()) {
    if (!Tabela.existeCampo(campo)) throw Erro::doCatalogo(erros::kItemNaoEncontrado, campo);
  }
  for (const QString& campo : Tabela.camposObrigatorios()) {
    // Compared without case, so a required field spelt differently from the definition still
    // counts as written.
    if (!produtos::camposGravados().contains(campo, Qt::CaseInsensitive)) {
      throw Erro::doCatalogo(erros::kCampoObrigatorio, campo);
    }
  }
}

void pZerarProdutos(Database& banco) { banco.esvaziar(produtos::tabela()); }

void pGravarProduto(Recordset& Tabela, const tpProduto& Produto, int64_t referencia) {
  const CamposDaChave<QStringView> chave = produtos::chaveGravada(Produto);
  produtos::exigirChaveGravavel(chave);
  Tabela.GravarPorChave({chave[0], chave[1], chave[2], chave[3]}, produtos::preco(), Produto.Preco,
                        referencia);
}
