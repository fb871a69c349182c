/*
 * Builds the Qt strings and the table definition from the header's product constants.
 * Function-local statics build each one on first use and share it afterwards.
 */
#include "produtos/Produtos.h"

namespace produtos {

namespace {

QString q(const char16_t* texto) { return QString::fromUtf16(texto); }

}  // namespace

QString tabela() { return q(kTabela); }

QString indice() { return q(kIndice); }

const DefinicaoDeTabela& definicao() {
  static const DefinicaoDeTabela tabelaDeProdutos{
      q(kTabela),
      {{q(kAcabamento), kTamanhoAcabamento},
       {q(kCodigo), kTamanhoCodigo},
       {q(kCor), kTamanhoCor},
       {q(kEmbalagem), kTamanhoEmbalagem},
       {q(kPreco), std::nullopt}},
      q(kIndice),
      {q(kAcabamento), q(kCodigo), q(kCor), q(kEmbalagem)}};
  return tabelaDeProdutos;
}

const QString& preco() {
  static const QString nome = q(kPreco);
  return nome;
}

const QStringList& camposGravados() {
  static const QStringList nomes = [] {
    QStringList campos;
    // Follows the definition's field order, so the four keys come first in index order and Preco
    // comes last.
    for (const DefinicaoDeTabela::Campo& campo : definicao().campos) campos << campo.nome;
    return campos;
  }();
  return nomes;
}

}  // namespace produtos
