#include "InterpretarLinha.h"

#include "Erro.h"
#include "Erros.h"
#include "LerPreco.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int32_t kUltimaLinhaDoCabecalho = 13;
constexpr QStringView kSeparador = u"------";
constexpr QStringView kChave1 = u"KEY 1";
constexpr QStringView kChave2 = u"KEY 2";
constexpr QStringView kEmbalagem = u"EMBALAGEM";
constexpr QStringView kLinhaDeProduto = u"PALETRA PREMIUN X-TONALE";
constexpr qsizetype kColunaDoAcabamento = 28;
constexpr qsizetype kLarguraDoAcabamento = 50;

// Only the space character is a blank; tabs stay.
QStringView aparar(QStringView texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto[inicio] == u' ') ++inicio;
  while (fim > inicio && texto[fim - 1] == u' ') --fim;
  return texto.sliced(inicio, fim - inicio);
}

// Upper case one character for one, so that every position in the result is the same
// position in the line.
QString maiusculas(const QString& linha) {
  QString resultado = linha;
  for (QChar& c : resultado) c = c.toUpper();
  return resultado;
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
  texto.remove(u'\'');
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

  const QString u = maiusculas(Linha);
  const qsizetype posChave1 = u.indexOf(kChave1);
  const qsizetype posChave2 = u.indexOf(kChave2);
  const qsizetype posEmbalagem = u.indexOf(kEmbalagem);
  const bool temProduto = u.contains(kLinhaDeProduto);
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
      Produto.Embalagem = campo(meio(
          Linha, static_cast<qsizetype>(Colunas.LarguraCodigo) + Colunas.LarguraCor + 1,
          Colunas.LarguraEmbalagem));
      Produto.Preco = lerPreco(textoPreco);
      return Produto.Preco > Moeda();
    }
  }
  return false;
}
