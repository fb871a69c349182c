#include "import/InterpretarLinha.h"

#include "base/Aparar.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "import/LerPreco.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t kUltimaLinhaDoCabecalho = 13;
constexpr QStringView kSeparador = u"------";
constexpr QStringView kChave1 = u"KEY 1";
constexpr QStringView kChave2 = u"KEY 2";
constexpr QStringView kEmbalagem = u"EMBALAGEM";
constexpr QStringView kLinhaDeProduto = u"PALETRA PREMIUN X-TONALE";
constexpr qsizetype kColunaDoAcabamento = 28;
// The finish in a title line of the second form takes as many columns as its field holds.
constexpr qsizetype kLarguraDoAcabamento = produtos::kTamanhoAcabamento;

// Upper case one character for one, so that a position in the upper-cased line is the same
// position in the line; ASCII, the common case, without a table lookup.
char16_t maiuscula(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  return static_cast<char16_t>(QChar::toUpper(c));
}

// Whether the line upper-cased holds `palavra` (upper case) at position `i`.
bool temEm(QStringView linha, qsizetype i, QStringView palavra) {
  if (linha.size() - i < palavra.size()) return false;
  for (qsizetype j = 0; j < palavra.size(); ++j) {
    if (maiuscula(linha[i + j].unicode()) != palavra[j].unicode()) return false;
  }
  return true;
}

// The first positions (0-based, -1 when absent) of the words that tell the kinds of line
// apart, found in one pass over the line compared in upper case.
struct Marcas {
  qsizetype chave1 = -1;
  qsizetype chave2 = -1;
  qsizetype embalagem = -1;
  bool produto = false;
};

Marcas localizarMarcas(QStringView linha) {
  Marcas marcas;
  for (qsizetype i = 0; i < linha.size(); ++i) {
    switch (maiuscula(linha[i].unicode())) {
      case u'K':
        if (marcas.chave1 < 0 && temEm(linha, i, kChave1)) marcas.chave1 = i;
        if (marcas.chave2 < 0 && temEm(linha, i, kChave2)) marcas.chave2 = i;
        break;
      case u'E':
        if (marcas.embalagem < 0 && temEm(linha, i, kEmbalagem)) marcas.embalagem = i;
        break;
      case u'P':
        if (!marcas.produto) marcas.produto = temEm(linha, i, kLinhaDeProduto);
        break;
      default:
        break;
    }
  }
  return marcas;
}

// Cuts with the original run time's rules: a negative width or a position below 1 is an
// invalid argument; cuts past the end give what there is.
QStringView esquerda(QStringView texto, qsizetype largura) {
  if (largura < 0) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return texto.first(std::min(largura, texto.size()));
}

QStringView meio(QStringView texto, qsizetype posicao, qsizetype largura) {
  if (posicao < 1 || largura < 0) throw Erro::doCatalogo(erros::kChamadaInvalida);
  if (posicao > texto.size()) return {};
  return texto.sliced(posicao - 1).first(std::min(largura, texto.size() - posicao + 1));
}

QStringView apartirDe(QStringView texto, qsizetype posicao) {
  if (posicao < 1) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return posicao > texto.size() ? QStringView() : texto.sliced(posicao - 1);
}

// A field of a data line: trimmed first, then every apostrophe removed, so a blank behind an
// apostrophe stays.
QString campo(QStringView bruto) {
  QString texto = aparar(bruto).toString();
  if (texto.contains(u'\'')) texto.remove(u'\'');
  return texto;
}

}  // namespace

bool fInterpretarLinha(const QString& Linha, int32_t NumeroLinha, tpProduto& Produto,
                       tpColunas& Colunas) {
  const QStringView aparada = aparar(Linha);
  const qsizetype n = aparada.size();
  if (n == 0 || NumeroLinha <= kUltimaLinhaDoCabecalho) return false;
  // Every test below asks for more than 10 characters and no separator.
  if (n <= 10 || Linha.contains(kSeparador)) return false;

  const Marcas marcas = localizarMarcas(Linha);
  const qsizetype posChave1 = marcas.chave1;
  const qsizetype posChave2 = marcas.chave2;
  const qsizetype posEmbalagem = marcas.embalagem;
  const bool temProduto = marcas.produto;
  const bool algumaPalavraDeColuna = posChave1 >= 0 || posChave2 >= 0 || posEmbalagem >= 0;
  const bool todasPalavrasDeColuna = posChave1 >= 0 && posChave2 >= 0 && posEmbalagem >= 0;

  // Finish title.
  if (!algumaPalavraDeColuna && (n < 50 || (temProduto && n > 30))) {
    if (temProduto && n > 30) {
      Produto.Acabamento =
          aparar(meio(Linha, kColunaDoAcabamento, kLarguraDoAcabamento)).toString();
    } else {
      Produto.Acabamento = aparada.toString();
    }
  }

  // Column title. The position of "KEY 1" is not used; only its presence counts.
  if (n > 30 && todasPalavrasDeColuna) {
    Colunas.LarguraCodigo = static_cast<int32_t>(posChave2);  // 1-based position minus 1
    Colunas.LarguraCor = static_cast<int32_t>(posEmbalagem) - Colunas.LarguraCodigo;
    Colunas.LarguraEmbalagem = static_cast<int32_t>(kEmbalagem.size());
  }

  // Data line.
  if (n > 30 && !algumaPalavraDeColuna && !temProduto) {
    const qsizetype inicioPreco = static_cast<qsizetype>(Colunas.LarguraCodigo) +
                                  Colunas.LarguraCor + Colunas.LarguraEmbalagem + 1;
    const QStringView textoPreco = aparar(apartirDe(Linha, inicioPreco));
    if (!textoPreco.isEmpty()) {
      Produto.Codigo = campo(esquerda(Linha, Colunas.LarguraCodigo));
      Produto.Cor = campo(meio(Linha, Colunas.LarguraCodigo + 1, Colunas.LarguraCor));
      Produto.Embalagem =
          campo(meio(Linha, static_cast<qsizetype>(Colunas.LarguraCodigo) + Colunas.LarguraCor + 1,
                     Colunas.LarguraEmbalagem));
      Produto.Preco = lerPreco(textoPreco);
      return Produto.Preco > Moeda();
    }
  }
  return false;
}
