#include "produtos/GravarProduto.h"

#include "database/Erro.h"
#include "database/Erros.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

void pVerificarTabelaDeProdutos(const Recordset& Tabela) {
  for (const QString& campo : produtos::camposGravados()) {
    if (!Tabela.existeCampo(campo)) throw Erro::doCatalogo(erros::kItemNaoEncontrado, campo);
  }
  for (const QString& campo : Tabela.camposObrigatorios()) {
    if (!produtos::camposGravados().contains(campo, Qt::CaseInsensitive)) {
      throw Erro::doCatalogo(erros::kCampoObrigatorio, campo);
    }
  }
}

void pZerarProdutos(Database& banco) { banco.Execute(u"DELETE * FROM "_s + produtos::tabela()); }

void pGravarProduto(Recordset& Tabela, const tpProduto& Produto) {
  const produtos::Campos& campos = produtos::campos();
  Tabela.Seek(u"=", {Produto.Acabamento, Produto.Codigo, Produto.Cor, Produto.Embalagem});
  if (Tabela.NoMatch()) {
    Tabela.AddNew();
    Tabela.setField(campos.acabamento, Produto.Acabamento.left(produtos::kTamanhoAcabamento));
    Tabela.setField(campos.codigo, Produto.Codigo.left(produtos::kTamanhoCodigo));
    Tabela.setField(campos.cor, Produto.Cor.left(produtos::kTamanhoCor));
    Tabela.setField(campos.embalagem, Produto.Embalagem.left(produtos::kTamanhoEmbalagem));
  } else {
    Tabela.Edit();
  }
  Tabela.setField(campos.preco, Produto.Preco);
  Tabela.Update(Recordset::kDbUpdateRegular, false);
}
