/*
 * Tests fInterpretarLinha, which sorts one line of a price list by its number and content. Early
 * header lines are ignored, a column title sets the field widths, separators and blank text are
 * skipped, short text becomes the finish title, and data lines fill code, colour, package and
 * price. The table-driven test starts every case from the same finish and widths and checks what
 * one call changes. The separate tests chain calls on one tpProduto and tpColunas, so a column
 * title read earlier governs the data lines after it, and data read with no usable title raises
 * numbered errors.
 */
#include "NumeroDoErro.h"
#include "PastaDeTrabalho.h"
#include "base/Erro.h"
#include "import/InterpretarLinha.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Widths every table case starts from, and the widths expected back from every case that is not a
// column title.
constexpr tpColunas kPadrao{12, 22, 9};
// Sentinel finish: a case that expects it back proves the call left the finish untouched.
const QString kAcabamentoAnterior = u"ANTERIOR"_s;

// One table row: the line and its number in, the return value and the state of product and widths
// expected out.
struct Caso {
  const char* nome;
  QString linha;
  int32_t numero;
  bool resposta;
  QString acabamento;                      // after the call
  tpColunas colunas;                       // after the call
  std::optional<QStringList> campos = {};  // Codigo, Cor, Embalagem, when a data line
  int64_t preco = 0;                       // ten-thousandths, when a data line
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

QString repetir(QChar c, int n) { return QString(n, c); }

// Price "143.93" is stored as 143.93 × 10,000 = 1,439,300 ten-thousandths, the value the "dados"
// case expects.
const QString kDados = linhaDeDados(u"AF0100"_s, u"BRANCO NEVE"_s, u"3,6 L"_s, u"143.93"_s);
// 31 to 49 characters and a price: first a finish title, then an entry.
const QString kDadosCurta =
    u"AB12"_s.leftJustified(12) + u"AZUL"_s.leftJustified(22) + u"GL"_s.leftJustified(9) + u"9.5"_s;
// 24 characters, so with " - " after it the finish text starts at column 28, the start of the
// slice the long-word cases read.
const QString kPalavra = u"PALETRA PREMIUN X-TONALE"_s;

class FInterpretarLinhaTabela : public ::testing::TestWithParam<Caso> {};

TEST_P(FInterpretarLinhaTabela, TiposDeLinha) {
  const Caso& caso = GetParam();
  // A fresh product per case, holding only the sentinel finish, so any field a call fills shows
  // up.
  tpProduto produto{kAcabamentoAnterior, {}, {}, {}, {}};
  tpColunas colunas = kPadrao;
  EXPECT_EQ(fInterpretarLinha(caso.linha, caso.numero, produto, colunas), caso.resposta);
  EXPECT_EQ(produto.Acabamento, caso.acabamento);
  EXPECT_EQ(colunas.LarguraCodigo, caso.colunas.LarguraCodigo);
  EXPECT_EQ(colunas.LarguraCor, caso.colunas.LarguraCor);
  EXPECT_EQ(colunas.LarguraEmbalagem, caso.colunas.LarguraEmbalagem);
  if (caso.campos) {
    EXPECT_EQ(QStringList({produto.Codigo, produto.Cor, produto.Embalagem}), *caso.campos);
    EXPECT_EQ(produto.Preco.dezMilesimos(), caso.preco);
  } else {
    // Lines that are not data must leave the code empty, even when they change the finish or the
    // widths.
    EXPECT_TRUE(produto.Codigo.isEmpty()) << "no data line expected";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, FInterpretarLinhaTabela,
    ::testing::Values(
        Caso{"cabecalho_ignora_titulo_de_colunas", colunasPadrao(), 13, false, kAcabamentoAnterior,
             kPadrao},
        Caso{"cabecalho_ignora_dados", kDados, 1, false, kAcabamentoAnterior, kPadrao},
        Caso{"vazia", QString(), 20, false, kAcabamentoAnterior, kPadrao},
        Caso{"so_brancos", repetir(u' ', 60), 20, false, kAcabamentoAnterior, kPadrao},
        Caso{"dez_caracteres_nao_e_titulo", u"   ABCDEFGHIJ   "_s, 20, false, kAcabamentoAnterior,
             kPadrao},
        Caso{"titulo_curto_aparado", u"  ACRÍLICO FOSCO  "_s, 20, false, u"ACRÍLICO FOSCO"_s,
             kPadrao},
        Caso{"titulo_mantem_tabulacao", u"\tESMALTE FOSCO "_s, 20, false, u"\tESMALTE FOSCO"_s,
             kPadrao},
        Caso{"separador_ignora_tudo", u"ACRÍLICO ------ FOSCO"_s, 20, false, kAcabamentoAnterior,
             kPadrao},
        Caso{"separador_em_dados", kDados + u" ------"_s, 20, false, kAcabamentoAnterior, kPadrao},
        Caso{"titulo_de_colunas", u"KEY 1    KEY 2     EMBALAGEM    PRECO"_s, 20, false,
             kAcabamentoAnterior, tpColunas{9, 10, 9}},
        Caso{"titulo_de_colunas_minusculas", u"key 1    Key 2     embalagem    preco"_s, 20, false,
             kAcabamentoAnterior, tpColunas{9, 10, 9}},
        Caso{"titulo_de_colunas_curto_demais", u"KEY 1 KEY 2 EMBALAGEM PRECO"_s, 20, false,
             kAcabamentoAnterior, kPadrao},
        Caso{"uma_palavra_de_coluna_nao_e_nada", u"EMBALAGEM 1234567890123456789012345 9.99"_s, 20,
             false, kAcabamentoAnterior, kPadrao},
        Caso{"palavra_de_produto_curta_e_titulo_inteiro", u"  paletra premiun x-tonale  "_s, 20,
             false, u"paletra premiun x-tonale"_s, kPadrao},
        Caso{"palavra_de_produto_longa_colunas_28_a_77",
             kPalavra + u" - FOSCO AVELUDADO"_s + repetir(u' ', 40) + u"FIM"_s, 20, false,
             u"FOSCO AVELUDADO"_s, kPadrao},
        Caso{"palavra_de_produto_com_colunas_28_a_77_em_branco",
             kPalavra + repetir(u' ', 60) + u"X"_s, 20, false, QString(), kPadrao},
        Caso{"dados", kDados, 20, true, kAcabamentoAnterior, kPadrao,
             QStringList{u"AF0100"_s, u"BRANCO NEVE"_s, u"3,6 L"_s}, 1'439'300},
        Caso{"dados_curtos_tambem_sao_titulo", kDadosCurta, 20, true, kDadosCurta, kPadrao,
             QStringList{u"AB12"_s, u"AZUL"_s, u"GL"_s}, 95'000},
        Caso{"dados_curtos_sem_preco_so_titulo", kDadosCurta.left(40), 20, false,
             kDadosCurta.left(40).trimmed(), kPadrao},
        // Too short to be anything but a finish title.
        Caso{"linha_que_acaba_antes_do_preco", kDados.left(43) + repetir(u' ', 10), 20, false,
             kDados.left(43).trimmed(), kPadrao},
        Caso{"apostrofo_removido_depois_de_aparar",
             linhaDeDados(u" 'ABC "_s, u"' ABC"_s, u"A'B"_s, u"1"_s), 20, true, kAcabamentoAnterior,
             kPadrao, QStringList{u"ABC"_s, u" ABC"_s, u"AB"_s}, 10'000},
        Caso{"preco_zero_responde_falso", linhaDeDados(u"X1"_s, u"AZUL"_s, u"GL"_s, u"0.00"_s), 20,
             false, kAcabamentoAnterior, kPadrao, QStringList{u"X1"_s, u"AZUL"_s, u"GL"_s}, 0},
        Caso{"preco_negativo_responde_falso", linhaDeDados(u"X1"_s, u"AZUL"_s, u"GL"_s, u"-3,5"_s),
             20, false, kAcabamentoAnterior, kPadrao, QStringList{u"X1"_s, u"AZUL"_s, u"GL"_s},
             -35'000}),
    [](const ::testing::TestParamInfo<Caso>& parametro) {
      // The case name becomes the test name, so it may hold only letters, digits and underscores
      // and must be unique.
      return std::string(parametro.param.nome);
    });

TEST(FInterpretarLinha, SegundoTituloDeColunasSubstituiLarguras) {
  tpProduto produto;
  tpColunas colunas;
  ASSERT_FALSE(fInterpretarLinha(colunasPadrao(), 14, produto, colunas));
  ASSERT_TRUE(fInterpretarLinha(kDados, 15, produto, colunas));
  EXPECT_EQ(produto.Cor, u"BRANCO NEVE");

  // Narrower columns: code 6, colour 10.
  ASSERT_FALSE(
      fInterpretarLinha(u"KEY 1 KEY 2     EMBALAGEM   PRECO UNITARIO"_s, 16, produto, colunas));
  // The code width is the distance from KEY 1 to KEY 2: "KEY 1 " is 6 characters.
  EXPECT_EQ(colunas.LarguraCodigo, 6);
  // The colour width is the distance from KEY 2 to EMBALAGEM: "KEY 2     " is 10 characters.
  EXPECT_EQ(colunas.LarguraCor, 10);
  // The data line is laid out on the new widths, so AB12 and VERDE are cut from 6 and 10 columns,
  // and "12.5" gives 125,000.
  ASSERT_TRUE(fInterpretarLinha(u"AB12  VERDE     GL            12.5      "_s + QString(10, u' '),
                                17, produto, colunas));
  EXPECT_EQ(produto.Codigo, u"AB12");
  EXPECT_EQ(produto.Cor, u"VERDE");
  EXPECT_EQ(produto.Embalagem, u"GL");
  EXPECT_EQ(produto.Preco.dezMilesimos(), 125'000);
}

// The widths are default-constructed and no column title came first, so reading data raises error
// 13.
TEST(FInterpretarLinha, DadosAntesDeTituloDeColunasSaoErroDeConversao) {
  tpProduto produto;
  tpColunas colunas;
  EXPECT_EQ(numeroDoErro([&] { fInterpretarLinha(kDados, 14, produto, colunas); }), 13);
}

// EMBALAGEM at index 8 comes before KEY 2 at index 20, which gives the colour a width of 8 − 20 =
// −12.
TEST(FInterpretarLinha, EmbalagemAntesDaCorFalhaNoCorteDaCor) {
  tpProduto produto{u"TITULO"_s, {}, {}, {}, {}};
  tpColunas colunas;
  ASSERT_FALSE(fInterpretarLinha(u"KEY 1   EMBALAGEM   KEY 2      PRECO"_s, 14, produto, colunas));
  EXPECT_LT(colunas.LarguraCor, 0);
  // The data line fails with error 5 while its colour is being cut to the negative width.
  EXPECT_EQ(numeroDoErro([&] { fInterpretarLinha(kDados, 15, produto, colunas); }), 5);
  // The code was cut before the colour failed; it stays assigned.
  EXPECT_FALSE(produto.Codigo.isEmpty());
  EXPECT_EQ(produto.Acabamento, u"TITULO");
}

}  // namespace
