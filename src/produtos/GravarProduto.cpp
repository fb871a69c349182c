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

void pGravarProduto(Recordset& Tabela, const tpProduto& Produto, int64_t referencia) {
  // The keys cut to their fields, for the seek and the new row alike: a key stored cut is
  // found again.
  const auto cortar = [](const QString& texto, int tamanho) {
    return QStringView(texto).left(tamanho);
  };
  Tabela.GravarPorChave({cortar(Produto.Acabamento, produtos::kTamanhoAcabamento),
                         cortar(Produto.Codigo, produtos::kTamanhoCodigo),
                         cortar(Produto.Cor, produtos::kTamanhoCor),
                         cortar(Produto.Embalagem, produtos::kTamanhoEmbalagem)},
                        produtos::preco(), Produto.Preco, referencia);
}
