/*
 * Checks a products table and writes products into it. The check requires the five written fields
 * and allows no required field outside them. The writer seeks the four-field key, adds a row with
 * the key fields cut to 50, 20, 20 and 12 characters when no row matches, and otherwise edits the
 * found row. It then sets the price and updates.
 */
#include "GravarProduto.h"

#include "Erro.h"
#include "Erros.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList& camposGravados() {
  static const QStringList campos = {u"Acabamento"_s, u"Codigo"_s, u"Cor"_s, u"Embalagem"_s,
                                     u"Preco"_s};
  return campos;
}

}  // namespace

void pVerificarTabelaDeProdutos(const Recordset& Tabela) {
  for (const QString& campo : camposGravados()) {
    if (!Tabela.existeCampo(campo)) throw Erro::doCatalogo(erros::kItemNaoEncontrado, campo);
  }
  for (const QString& campo : Tabela.camposObrigatorios()) {
    // Required fields are matched against the written ones ignoring case, while existeCampo
    // receives the exact names.
    if (!camposGravados().contains(campo, Qt::CaseInsensitive)) {
      throw Erro::doCatalogo(erros::kCampoObrigatorio, campo);
    }
  }
}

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
