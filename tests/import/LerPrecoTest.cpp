#include "NumeroDoErro.h"
#include "base/Erro.h"
#include "import/LerPreco.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct Leitura {
  const char16_t* texto;
  int64_t dezMilesimos;
};

TEST(LerPreco, TextosValidos) {
  const Leitura casos[] = {
      {u"123.45", 1'234'500},
      {u"123,45", 1'234'500},
      {u"+123.45", 1'234'500},
      {u"-2.5", -25'000},
      {u"0", 0},
      {u"007", 70'000},
      {u".5", 5'000},
      {u"5.", 50'000},
      {u"1.2345", 12'345},
      {u"0.00005", 0},     // half to even: 0.0000|5 rounds down to 0
      {u"0.00015", 2},     // 0.0001|5 rounds up to 0.0002
      {u"0.000051", 1},    // above half
      {u"0.00025000", 2},  // trailing zeros keep it a tie
      {u"-0.00015", -2},
      {u"922337203685477.5807", std::numeric_limits<int64_t>::max()},
      {u"-922337203685477.5808", std::numeric_limits<int64_t>::min()},
      {u"0000000000000000000000001", 10'000},
  };
  for (const Leitura& caso : casos) {
    const QString texto = QString::fromUtf16(caso.texto);
    EXPECT_EQ(lerPreco(texto).dezMilesimos(), caso.dezMilesimos) << texto.toStdString();
  }
}

// The text the export writes and the server receives: a point, four decimals, and the sign
// of the smallest amount too.
TEST(LerPreco, TextoDoValor) {
  const Leitura casos[] = {
      {u"0.0000", 0},
      {u"12.5000", 125'000},
      {u"-0.0001", -1},
      {u"-2.5000", -25'000},
      {u"922337203685477.5807", std::numeric_limits<int64_t>::max()},
      {u"-922337203685477.5808", std::numeric_limits<int64_t>::min()},
  };
  for (const Leitura& caso : casos) {
    EXPECT_EQ(Moeda::deDezMilesimos(caso.dezMilesimos).paraTexto(), QString::fromUtf16(caso.texto));
  }
}

TEST(LerPreco, Erros) {
  const std::pair<const char16_t*, int> casos[] = {
      {u"1,234.50", 13},  // two separators once "." counts as ","
      {u"1.234.50", 13},
      {u"12 50", 13},
      {u"abc", 13},
      {u"R$ 10", 13},
      {u"1e5", 13},
      {u"10-", 13},
      {u"+", 13},
      {u".", 13},
      {u"--1", 13},
      {u"１２", 13},  // full-width digits are not digits here
      {u"922337203685477.5808", 6},
      {u"-922337203685477.5809", 6},
      {u"99999999999999999999999999", 6},
      {u"922337203685477.58075", 6},  // rounds up past the top
  };
  for (const auto& [texto, numero] : casos) {
    EXPECT_EQ(numeroDoErro([&] { lerPreco(QString::fromUtf16(texto)); }), numero)
        << QString::fromUtf16(texto).toStdString();
  }
}

// What the message shows after "Tipos incompatíveis": the field and the text found, so that a
// letter O among the digits is seen without opening the list.
TEST(LerPreco, OErroNomeiaOCampoEOTexto) {
  try {
    lerPreco(u"143.9O");
    ADD_FAILURE() << "no error";
  } catch (const Erro& erro) {
    EXPECT_EQ(erro.numero(), 13);
    EXPECT_EQ(erro.descricao(), u"Tipos incompatíveis: Preco \"143.9O\""_s);
  }
}

}  // namespace
