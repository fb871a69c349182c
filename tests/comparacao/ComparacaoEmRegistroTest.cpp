// The comparison over its scratch file: what it ranks, sums by finish, filters and groups in
// the histogram, with the figures the reports then show.
#include "ComparacaoFalsa.h"
#include "comparacao/ComparacaoEmRegistro.h"
#include "comparacao/formatos/Formatacao.h"
#include "comparacao/formatos/HistogramaSvg.h"
#include "produtos/ChaveDoProduto.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

using Lado = RegistroDeComparacao::Lado;

struct Produto {
  QString acabamento, codigo;
  const char* antes;   // nullptr: only in the lists
  const char* depois;  // nullptr: only in the table
};

// A comparison of lists against a table (without --zerar) holding `produtos`.
std::unique_ptr<ComparacaoEmRegistro> comparar(const std::vector<Produto>& produtos) {
  auto comparacao = std::make_unique<ComparacaoEmRegistro>(Cabecalho{}, Tipo::Ausente);
  for (const Produto& produto : produtos) {
    const CamposDaChave<QStringView> chave{produto.acabamento, produto.codigo, u"BRANCO", u"GL"};
    if (produto.antes)
      comparacao->registro().registrar(Lado::Antes, produtos::chaveDobrada(chave), chave,
                                       preco(produto.antes));
    if (produto.depois)
      comparacao->registro().registrar(Lado::Depois, produtos::chaveDobrada(chave), chave,
                                       preco(produto.depois));
  }
  return comparacao;
}

QStringList codigos(const std::vector<Mudanca>& mudancas) {
  QStringList lista;
  for (const Mudanca& mudanca : mudancas) lista << mudanca.codigo;
  return lista;
}

// A list where the cheap items' cents are the largest percentages: in reais, the dear item's
// rise comes first, and the deepest fall in reais is not the deepest in percent.
TEST(ComparacaoEmRegistro, MaioresEmPercentualEEmReais) {
  const auto comparacao = comparar({
      {u"E"_s, u"BARATO1"_s, "1.00", "1.26"},
      {u"E"_s, u"BARATO2"_s, "1.00", "1.25"},
      {u"E"_s, u"CARO"_s, "500", "525"},
      {u"E"_s, u"MEDIO"_s, "100", "110"},
      {u"E"_s, u"QUEDA1"_s, "2.00", "1.50"},
      {u"E"_s, u"QUEDA2"_s, "800", "760"},
  });
  EXPECT_EQ(codigos(comparacao->primeiras(Tipo::Sobe, 10, Ordem::Percentual)),
            (QStringList{u"BARATO1"_s, u"BARATO2"_s, u"MEDIO"_s, u"CARO"_s}));
  EXPECT_EQ(codigos(comparacao->primeiras(Tipo::Sobe, 2, Ordem::Reais)),
            (QStringList{u"CARO"_s, u"MEDIO"_s}));
  EXPECT_EQ(codigos(comparacao->primeiras(Tipo::Desce, 10, Ordem::Percentual)),
            (QStringList{u"QUEDA1"_s, u"QUEDA2"_s}));
  EXPECT_EQ(codigos(comparacao->primeiras(Tipo::Desce, 10, Ordem::Reais)),
            (QStringList{u"QUEDA2"_s, u"QUEDA1"_s}));
}

// Each finish's six counts and mean rise and fall; one finish whatever the case of its name;
// the largest mean change (up or down) first, then by name; a finish of equal ones last.
TEST(ComparacaoEmRegistro, PorAcabamento) {
  const auto comparacao = comparar({
      {u"ESMALTE"_s, u"1"_s, "10", "11"},    // +10 %
      {u"Esmalte"_s, u"2"_s, "10", "10.5"},  // +5 %
      {u"esmalte"_s, u"3"_s, "10", "9"},     // -10 %
      {u"esmalte"_s, u"4"_s, nullptr, "9"},
      {u"LÁTEX"_s, u"1"_s, "10", "8"},  // -20 %
      {u"LÁTEX"_s, u"2"_s, "10", nullptr},
      {u"ACRÍLICO"_s, u"1"_s, "10", "10"},
      {u"VERNIZ"_s, u"1"_s, "10", "10.2"},  // +2 %
  });
  EXPECT_EQ(comparacao->acabamentos(), 4);
  std::vector<ResumoDoAcabamento> lidos;
  comparacao->porAcabamento(-1, [&](const ResumoDoAcabamento& a) { lidos.push_back(a); });
  ASSERT_EQ(lidos.size(), 4u);
  EXPECT_EQ(lidos[0].acabamento, u"LÁTEX"_s);
  EXPECT_EQ(lidos[1].acabamento, u"ESMALTE"_s);  // the smallest of its three spellings
  EXPECT_EQ(lidos[2].acabamento, u"VERNIZ"_s);
  EXPECT_EQ(lidos[3].acabamento, u"ACRÍLICO"_s);
  const Resumo& esmalte = lidos[1].resumo;
  EXPECT_EQ(esmalte.de(Tipo::Sobe), 2);
  EXPECT_EQ(esmalte.de(Tipo::Desce), 1);
  EXPECT_EQ(esmalte.de(Tipo::Novo), 1);
  EXPECT_DOUBLE_EQ(esmalte.mediaDaAlta, 7.5);
  EXPECT_DOUBLE_EQ(esmalte.mediaDaQueda, -10);
  EXPECT_EQ(lidos[0].resumo.de(Tipo::Ausente), 1);
  EXPECT_DOUBLE_EQ(lidos[0].resumo.mediaDaQueda, -20);
  EXPECT_EQ(lidos[3].resumo.de(Tipo::Igual), 1);
  std::vector<QString> dois;
  comparacao->porAcabamento(2, [&](const ResumoDoAcabamento& a) { dois.push_back(a.acabamento); });
  EXPECT_EQ(dois, (std::vector<QString>{u"LÁTEX"_s, u"ESMALTE"_s}));
}

// Every query sees only what the filter leaves: the kind, the change as shown (4.96 % is
// "+5,0 %", and passes 5 % or more; 4.94 % is "+4,9 %"), the finish and the code's start
// ignoring case.
TEST(ComparacaoEmRegistro, Filtros) {
  const std::vector<Produto> produtos = {
      {u"ESMALTE BRILHANTE"_s, u"EB0300"_s, "100", "104.96"},
      {u"ESMALTE BRILHANTE"_s, u"EB0301"_s, "100", "104.94"},
      {u"ESMALTE BRILHANTE"_s, u"EB0400"_s, "100", "94.96"},
      {u"ESMALTE BRILHANTE"_s, u"XB0100"_s, "100", "130"},
      {u"ESMALTE BRILHANTE"_s, u"EB0500"_s, "100", "100"},
      {u"ESMALTE BRILHANTE"_s, u"EB0600"_s, nullptr, "50"},
      {u"LÁTEX"_s, u"EB0700"_s, "100", "150"},
  };
  struct Caso {
    const char* nome;
    Filtro filtro;
    QStringList esperados;  // every listed product's code, by kind and then by key
    int64_t iguais;
  };
  const Caso casos[] = {
      {"nenhum",
       {},
       {u"EB0600"_s, u"EB0300"_s, u"EB0301"_s, u"XB0100"_s, u"EB0700"_s, u"EB0400"_s},
       1},
      {"só altas",
       {Tipo::Sobe, {}, {}, {}},
       {u"EB0300"_s, u"EB0301"_s, u"XB0100"_s, u"EB0700"_s},
       0},
      {"só quedas", {Tipo::Desce, {}, {}, {}}, {u"EB0400"_s}, 0},
      {"5 % ou mais", {{}, 5.0, {}, {}}, {u"EB0300"_s, u"XB0100"_s, u"EB0700"_s, u"EB0400"_s}, 0},
      {"acabamento",
       {{}, {}, u"esmalte brilhante"_s, {}},
       {u"EB0600"_s, u"EB0300"_s, u"EB0301"_s, u"XB0100"_s, u"EB0400"_s},
       1},
      {"código", {{}, {}, {}, u"eb03"_s}, {u"EB0300"_s, u"EB0301"_s}, 0},
      {"juntos", {Tipo::Sobe, 5.0, u"ESMALTE BRILHANTE"_s, u"EB"_s}, {u"EB0300"_s}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto comparacao = comparar(produtos);
    comparacao->filtrar(caso.filtro);
    QStringList lidos;
    comparacao->percorrer([&](const Mudanca& mudanca) { lidos << mudanca.codigo; });
    EXPECT_EQ(lidos, caso.esperados);
    const Resumo resumo = comparacao->resumo();
    int64_t listados = 0;
    for (const Tipo tipo : {Tipo::Novo, Tipo::Sobe, Tipo::Desce, Tipo::Ausente, Tipo::Removido})
      listados += resumo.de(tipo);
    EXPECT_EQ(listados, caso.esperados.size());
    EXPECT_EQ(resumo.de(Tipo::Igual), caso.iguais);
    int64_t porAcabamento = 0;
    comparacao->porAcabamento(-1, [&](const ResumoDoAcabamento& acabamento) {
      for (int i = 0; i < kTipos; ++i) porAcabamento += acabamento.resumo.de(static_cast<Tipo>(i));
    });
    EXPECT_EQ(porAcabamento, listados + caso.iguais);
    const std::vector<int64_t> barras = comparacao->histograma(faixasDoHistograma().limites);
    EXPECT_EQ(std::accumulate(barras.begin(), barras.end(), int64_t{0}),
              resumo.de(Tipo::Sobe) + resumo.de(Tipo::Desce));
    EXPECT_EQ(comparacao->cabecalho().filtro.vazio(), caso.filtro.vazio());
  }
}

// A change is in the bar its shown figure names: "+5,0 %" in "5 a 10", "-2,0 %" in "-2 a 0",
// "-2,1 %" in "-5 a -2", and a fall too small to show ("-0,0 %") among the falls.
TEST(ComparacaoEmRegistro, HistogramaPeloValorMostrado) {
  struct Caso {
    const char* depois;
    const char* texto;
    const char16_t* faixa;
  };
  const Caso casos[] = {
      {"104.96", "+5,0 %", u"5 a 10"}, {"104.94", "+4,9 %", u"2 a 5"},
      {"97.96", "-2,0 %", u"-2 a 0"},  {"97.94", "-2,1 %", u"-5 a -2"},
      {"99.99", "-0,0 %", u"-2 a 0"},  {"100.01", "+0,0 %", u"0 a 2"},
      {"119.96", "+20,0 %", u"≥ 20"},  {"80.04", "-20,0 %", u"-20 a -10"},
  };
  const FaixasDoHistograma& faixas = faixasDoHistograma();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.depois);
    const auto comparacao = comparar({{u"E"_s, u"1"_s, "100", caso.depois}});
    const std::vector<Mudanca> mudancas = comparacao->primeiras(
        preco(caso.depois) > preco("100") ? Tipo::Sobe : Tipo::Desce, 1, Ordem::Percentual);
    ASSERT_EQ(mudancas.size(), 1u);
    EXPECT_EQ(emPorcento(*mudancas[0].percentual()), QString::fromUtf8(caso.texto));
    const std::vector<int64_t> barras = comparacao->histograma(faixas.limites);
    const auto cheia = std::find(barras.begin(), barras.end(), 1);
    ASSERT_NE(cheia, barras.end());
    EXPECT_EQ(faixas.rotulos[static_cast<size_t>(cheia - barras.begin())],
              QString::fromUtf16(caso.faixa));
  }
}

}  // namespace
