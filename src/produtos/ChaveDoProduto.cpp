/*
 * Computes a product's key as the table stores it. Field sizes come from the constants, lowered
 * where the table declares a smaller field. Each text is cut to its size and checked for NUL. The
 * functions list the fields that were cut, render the key for messages, and fold it for comparing.
 * Every function relies on textos giving the fields in the index's order, the same order as
 * kTamanhosDaChave and definicao().camposDoIndice.
 */
#include "produtos/ChaveDoProduto.h"

#include "base/DobraDeCaixa.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "database/Recordset.h"
#include "produtos/Produtos.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace produtos {

namespace {

CamposDaChave<const QString*> textos(const tpProduto& produto) {
  return {&produto.Acabamento, &produto.Codigo, &produto.Cor, &produto.Embalagem};
}

}  // namespace

TamanhosDaChave tamanhosDaChave(const Recordset& tabela) {
  TamanhosDaChave tamanhos = kTamanhosDaChave;
  const QStringList& campos = tabela.camposDoIndice();
  // Only as many fields as both lists hold are checked; the rest keep their constant size.
  for (size_t i = 0; i < tamanhos.size() && i < static_cast<size_t>(campos.size()); ++i) {
    const std::optional<int> declarado = tabela.tamanhoDoCampo(campos[static_cast<qsizetype>(i)]);
    // Only a smaller declared size wins: with a constant of 20, a declared 10 gives 10 and a
    // declared 30 keeps 20; a missing or negative size is ignored.
    if (declarado && *declarado >= 0) tamanhos[i] = std::min(tamanhos[i], *declarado);
  }
  return tamanhos;
}

CamposDaChave<QStringView> chaveGravada(const tpProduto& produto, const TamanhosDaChave& tamanhos) {
  CamposDaChave<QStringView> chave;
  const auto campos = textos(produto);
  // left() of a length at or past the text's size keeps the whole text; the views point into
  // produto, which must outlive the key.
  for (size_t i = 0; i < chave.size(); ++i) chave[i] = QStringView(*campos[i]).left(tamanhos[i]);
  return chave;
}

void exigirChaveGravavel(const CamposDaChave<QStringView>& chave) {
  for (size_t i = 0; i < chave.size(); ++i) {
    if (chave[i].contains(QChar(u'\0'))) {
      throw Erro::comDetalhe(
          erros::kTiposIncompativeis,
          u"o campo "_s + definicao().camposDoIndice[i] + u" tem o caractere NUL (byte zero)"_s);
    }
  }
}

QStringList camposCortados(const tpProduto& produto, const TamanhosDaChave& tamanhos) {
  QStringList cortados;
  const auto campos = textos(produto);
  for (size_t i = 0; i < campos.size(); ++i) {
    // Compares the full text's length: a code of 5 characters with a size of 3 lists the code's
    // field.
    if (campos[i]->size() > tamanhos[i]) cortados << definicao().camposDoIndice[i];
  }
  return cortados;
}

QString textoDaChave(const CamposDaChave<QStringView>& chave) {
  QString texto = u"("_s;
  for (size_t i = 0; i < chave.size(); ++i) {
    if (i > 0) texto += u", "_s;
    // Example: fields FOSCO, 123, AZUL, GL give "(FOSCO, 123, AZUL, GL)".
    texto += chave[i];
  }
  return texto + u')';
}

QString chaveDobrada(const CamposDaChave<QStringView>& chave) {
  QString dobrada;
  chaveDobrada(chave, dobrada);
  return dobrada;
}

void chaveDobrada(const CamposDaChave<QStringView>& chave, QString& dobrada) {
  dobrarCampos(chave, dobrada);
}

}  // namespace produtos
