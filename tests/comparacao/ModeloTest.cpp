/*
 * Unit tests of the comparison model and its number formatting. They check the names of the kinds
 * and how a change derives its difference and percentage, up to the edges of the money range. They
 * check the Brazilian-style text of amounts, percentages and integers. They also check that
 * ComparacaoFalsa keeps the ordering and counts that the report tests rely on.
 */
#include "ComparacaoFalsa.h"
#include "comparacao/Comparacao.h"
#include "comparacao/formatos/Formatacao.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

// The names are what CSV and JSON readers match on: one per kind, none twice.
TEST(Modelo, NomesDosTipos) {
  const QString esperados[kTipos] = {u"novo"_s,  u"sobe"_s,    u"desce"_s,
                                     u"igual"_s, u"ausente"_s, u"removido"_s};
  // The index into esperados is the enum's value, so the names must follow the enum's order.
  for (int i = 0; i < kTipos; ++i) EXPECT_EQ(nomeDoTipo(static_cast<Tipo>(i)), esperados[i]);
}

TEST(Modelo, DiferencaEPercentual) {
  // dez builds a Moeda from raw ten-thousandths, to reach the int64 limits that a price written as
  // text could not.
  const auto dez = [](int64_t valor) { return Moeda::deDezMilesimos(valor); };
  constexpr int64_t kMinimo = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMaximo = std::numeric_limits<int64_t>::max();
  struct Caso {
    std::optional<Moeda> antes, depois;
    std::optional<int64_t> diferenca;
    std::optional<double> percentual;
  };
  // Differences are in ten-thousandths. For example, 50 to 54 is 4.0000, which is 40'000, and 4 /
  // 50 is 8%. For max to min the integer difference overflows, but the percentage, computed in
  // double, is about (min - max) / max × 100 = -200.
  const Caso casos[] = {
      {preco("50"), preco("54"), 40'000, 8.0},
      {preco("40"), preco("38.7"), -13'000, -3.25},
      {preco("120"), preco("120"), 0, 0.0},
      {std::nullopt, preco("89.9"), std::nullopt, std::nullopt},
      {preco("75.1"), std::nullopt, std::nullopt, std::nullopt},
      // No percentage of a price that was 0 or below it.
      {preco("0"), preco("5"), 50'000, std::nullopt},
      {preco("-2"), preco("1"), 30'000, std::nullopt},
      // Both ends of the range: the difference does not fit, the percentage does.
      {dez(kMinimo), dez(kMaximo), std::nullopt, std::nullopt},
      {dez(kMaximo), dez(kMinimo), std::nullopt, -200.0},
  };
  for (const Caso& caso : casos) {
    const Mudanca mudanca{Tipo::Sobe, {}, {}, {}, {}, caso.antes, caso.depois};
    // The trace labels each case by its prices, so a failure shows which case it was.
    SCOPED_TRACE((caso.antes ? caso.antes->paraTexto() : u"-"_s).toStdString() + " -> " +
                 (caso.depois ? caso.depois->paraTexto() : u"-"_s).toStdString());
    const std::optional<Moeda> diferenca = mudanca.diferenca();
    // ASSERT ends the case before an empty optional would be dereferenced.
    ASSERT_EQ(diferenca.has_value(), caso.diferenca.has_value());
    if (diferenca) {
      EXPECT_EQ(diferenca->dezMilesimos(), *caso.diferenca);
    }
    const std::optional<double> percentual = mudanca.percentual();
    ASSERT_EQ(percentual.has_value(), caso.percentual.has_value());
    if (percentual) {
      EXPECT_DOUBLE_EQ(*percentual, *caso.percentual);
    }
  }
}

TEST(Formatacao, Reais) {
  struct Caso {
    int64_t dezMilesimos;
    bool comSinal;
    const char16_t* esperado;
  };
  const Caso casos[] = {
      {0, false, u"R$ 0,00"},
      {0, true, u"R$ 0,00"},
      {125'000, false, u"R$ 12,50"},
      {1'000'000, false, u"R$ 100,00"},
      {10'000'000, false, u"R$ 1.000,00"},
      {12'345'000, false, u"R$ 1.234,50"},
      {12'962'250, false, u"R$ 1.296,2250"},  // ten-thousandths shown, never rounded away
      {1, false, u"R$ 0,0001"},
      {-32'500, false, u"-R$ 3,25"},
      {32'500, true, u"+R$ 3,25"},
      {-32'500, true, u"-R$ 3,25"},
      {12'345'678'910'000, false, u"R$ 1.234.567.891,00"},
      {std::numeric_limits<int64_t>::min(), false, u"-R$ 922.337.203.685.477,5808"},
  };
  for (const Caso& caso : casos) {
    // comSinal adds + only to positive amounts, so zero gets no sign either way. The smallest
    // int64 is still formatted in full.
    EXPECT_EQ(emReais(Moeda::deDezMilesimos(caso.dezMilesimos), caso.comSinal),
              QString::fromUtf16(caso.esperado))
        << caso.dezMilesimos;
  }
}

TEST(Formatacao, PorcentoEInteiros) {
  struct Caso {
    double percentual;
    const char16_t* esperado;
  };
  const Caso casos[] = {
      {8.0, u"+8,0 %"},  {-3.25, u"-3,3 %"},         {0.0, u"0,0 %"},
      {0.04, u"+0,0 %"}, {12345.67, u"+12.345,7 %"}, {-100.0, u"-100,0 %"},
  };
  // Percentages show one decimal: -3.25 becomes -3,3. 0.04 becomes +0,0, because the sign follows
  // the value before rounding.
  for (const Caso& caso : casos)
    EXPECT_EQ(emPorcento(caso.percentual), QString::fromUtf16(caso.esperado)) << caso.percentual;
  EXPECT_EQ(emInteiro(0), u"0"_s);
  EXPECT_EQ(emInteiro(999), u"999"_s);
  EXPECT_EQ(emInteiro(1'000), u"1.000"_s);
  EXPECT_EQ(emInteiro(-1'234'567), u"-1.234.567"_s);
}

// The fake the reports are tested on must agree with the model's contract, or their tests
// prove nothing.
TEST(Modelo, ComparacaoFalsaSegueOContrato) {
  // The sample has two rises (8% and 5%), one fall and seven equal rows.
  const ComparacaoFalsa falsa = comparacaoDeExemplo(false);
  std::vector<Tipo> tipos;
  falsa.percorrer([&tipos](const Mudanca& mudanca) { tipos.push_back(mudanca.tipo); });
  EXPECT_TRUE(std::is_sorted(tipos.begin(), tipos.end()));
  const std::vector<Mudanca> altas = falsa.primeiras(Tipo::Sobe, 10, Ordem::Percentual);
  ASSERT_EQ(altas.size(), 2u);
  EXPECT_GT(*altas[0].percentual(), *altas[1].percentual());
  const Resumo resumo = falsa.resumo();
  // Bounds -1000, 0 and 1000 make one bin below zero and one above, so their counts must equal the
  // falls and rises in the summary.
  const std::vector<int64_t> barras = falsa.histograma({-1000, 0, 1000});
  EXPECT_EQ(barras, (std::vector<int64_t>{resumo.de(Tipo::Desce), resumo.de(Tipo::Sobe)}));
}

}  // namespace
