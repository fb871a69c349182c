#include "produtos/GravarProduto.h"

#include "database/Erro.h"
#include "database/Erros.h"
#include "produtos/ChaveDoProduto.h"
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
  const std::array<QStringView, 4> chave = produtos::chaveGravada(Produto);
  // A NUL would end the key early on an engine that speaks C strings and not on another: the
  // same list must give the same rows everywhere.
  for (size_t i = 0; i < chave.size(); ++i) {
    if (chave[i].contains(QChar(u'\0'))) {
      throw Erro::comDetalhe(erros::kTiposIncompativeis,
                             u"o campo "_s + produtos::definicao().camposDoIndice[i] +
                                 u" tem o caractere NUL (byte zero)"_s);
    }
  }
  Tabela.GravarPorChave({chave[0], chave[1], chave[2], chave[3]}, produtos::preco(), Produto.Preco,
                        referencia);
}
