#include "produtos/ChaveDoProduto.h"

#include "base/DobraDeCaixa.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

namespace produtos {

namespace {

constexpr int kTamanhos[] = {kTamanhoAcabamento, kTamanhoCodigo, kTamanhoCor, kTamanhoEmbalagem};

std::array<const QString*, 4> textos(const tpProduto& produto) {
  return {&produto.Acabamento, &produto.Codigo, &produto.Cor, &produto.Embalagem};
}

}  // namespace

std::array<QStringView, 4> chaveGravada(const tpProduto& produto) {
  std::array<QStringView, 4> chave;
  const auto campos = textos(produto);
  for (size_t i = 0; i < chave.size(); ++i) chave[i] = QStringView(*campos[i]).left(kTamanhos[i]);
  return chave;
}

void exigirChaveGravavel(const std::array<QStringView, 4>& chave) {
  for (size_t i = 0; i < chave.size(); ++i) {
    if (chave[i].contains(QChar(u'\0'))) {
      throw Erro::comDetalhe(
          erros::kTiposIncompativeis,
          u"o campo "_s + definicao().camposDoIndice[i] + u" tem o caractere NUL (byte zero)"_s);
    }
  }
}

QStringList camposCortados(const tpProduto& produto) {
  QStringList cortados;
  const auto campos = textos(produto);
  for (size_t i = 0; i < campos.size(); ++i) {
    if (campos[i]->size() > kTamanhos[i]) cortados << definicao().camposDoIndice[i];
  }
  return cortados;
}

QString textoDaChave(const std::array<QStringView, 4>& chave) {
  QString texto = u"("_s;
  for (size_t i = 0; i < chave.size(); ++i) {
    if (i > 0) texto += u", "_s;
    texto += chave[i];
  }
  return texto + u')';
}

QString chaveDobrada(const std::array<QStringView, 4>& chave) {
  QString dobrada;
  chaveDobrada(chave, dobrada);
  return dobrada;
}

void chaveDobrada(const std::array<QStringView, 4>& chave, QString& dobrada) {
  dobrarCampos(chave, dobrada);
}

}  // namespace produtos
