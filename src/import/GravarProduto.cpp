#include "GravarProduto.h"

using namespace Qt::StringLiterals;

void pZerarProdutos(Database& banco) { banco.Execute(u"DELETE * FROM PRODUTOS"_s); }

void pGravarProduto(Recordset& Tabela, const tpProduto& Produto) {
  Tabela.Seek(u"=", {Produto.Acabamento, Produto.Codigo, Produto.Cor, Produto.Embalagem});
  if (Tabela.NoMatch()) {
    Tabela.AddNew();
    Tabela.setField(u"Acabamento"_s, Produto.Acabamento.left(50));
    Tabela.setField(u"Codigo"_s, Produto.Codigo.left(20));
    Tabela.setField(u"Cor"_s, Produto.Cor.left(20));
    Tabela.setField(u"Embalagem"_s, Produto.Embalagem.left(12));
  } else {
    Tabela.Edit();
  }
  Tabela.setField(u"Preco"_s, Produto.Preco);
  Tabela.Update(Recordset::kDbUpdateRegular, false);
}
