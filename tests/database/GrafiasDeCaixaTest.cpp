#include "database/sqlite/GrafiasDeCaixa.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Letras = LetrasQueDobramParaAscii;

std::vector<std::string> emUtf8(const std::vector<QString>& textos) {
  std::vector<std::string> convertidos;
  for (const QString& texto : textos) convertidos.push_back(texto.toStdString());
  return convertidos;
}

// The spellings a seek tries: the text as written first, then, letter by letter from the left,
// the other members of each letter's class in the order of their code points; the case of
// ASCII letters is left to the engine, and with Incluir the letters outside ASCII that fold
// into an ASCII one are spellings too. Past the limit, none.
TEST(GrafiasDeCaixaTest, CadaGrafiaNaOrdemDasLetras) {
  const struct {
    const char* nome;
    QString texto;
    size_t limite;
    Letras letras;
    std::vector<QString> grafias;
  } casos[] = {
      {"ascii", u"AZUL 900 ML"_s, 64, Letras::Ignorar, {u"AZUL 900 ML"_s}},
      {"ascii com s e k, sem as letras que dobram", u"SKU"_s, 64, Letras::Ignorar, {u"SKU"_s}},
      {"um acento no meio", u"AZUL CÉU"_s, 64, Letras::Ignorar, {u"AZUL CÉU"_s, u"AZUL CéU"_s}},
      {"dois acentos e texto depois",
       u"MAÇÃ VERDE"_s,
       64,
       Letras::Ignorar,
       {u"MAÇÃ VERDE"_s, u"MAçÃ VERDE"_s, u"MAÇã VERDE"_s, u"MAçã VERDE"_s}},
      {"minúscula escrita", u"pérola"_s, 64, Letras::Ignorar, {u"pérola"_s, u"pÉrola"_s}},
      // Classes that leave Latin-1: the sharp s, the micro sign, y with diaeresis.
      {"ß", u"ß"_s, 64, Letras::Ignorar, {u"ß"_s, u"\u1E9E"_s}},
      {"µ", u"µ"_s, 64, Letras::Ignorar, {u"µ"_s, u"\u039C"_s, u"\u03BC"_s}},
      {"ÿ", u"ÿ"_s, 64, Letras::Ignorar, {u"ÿ"_s, u"\u0178"_s}},
      // A letter outside the Basic Multilingual Plane, two code units each spelling.
      {"surrogates",
       u"A\U00010400B"_s,
       64,
       Letras::Ignorar,
       {u"A\U00010400B"_s, u"A\U00010428B"_s}},
      {"s longo e kelvin", u"SUL"_s, 64, Letras::Incluir, {u"SUL"_s, u"\u017FUL"_s}},
      {"kelvin e acento",
       u"KÉ"_s,
       64,
       Letras::Incluir,
       {u"KÉ"_s, u"\u212AÉ"_s, u"Ké"_s, u"\u212Aé"_s}},
      {"no limite", u"ÁÉ"_s, 4, Letras::Ignorar, {u"ÁÉ"_s, u"áÉ"_s, u"Áé"_s, u"áé"_s}},
      {"além do limite", u"ÁÉÍ"_s, 4, Letras::Ignorar, {}},
      {"limite zero", u"AZUL"_s, 0, Letras::Ignorar, {}},
      {"vazio", QString(), 64, Letras::Ignorar, {QString()}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(emUtf8(grafiasDeCaixa(caso.texto, caso.limite, caso.letras)), emUtf8(caso.grafias));
    if (!caso.grafias.empty()) {
      EXPECT_EQ(temOutrasGrafias(caso.texto, caso.letras), caso.grafias.size() > 1);
    }
  }
}

// The letters outside ASCII that fold into an ASCII one, which a table must hold for a key of
// ASCII to have other spellings: the long s and the Kelvin sign.
TEST(GrafiasDeCaixaTest, LetrasQueDobramParaAscii) {
  EXPECT_EQ(emUtf8(letrasQueDobramParaAscii()), emUtf8({u"\u017F"_s, u"\u212A"_s}));
  EXPECT_TRUE(temLetraQueOutrasDobram(u"kaki"_s));
  EXPECT_TRUE(temLetraQueOutrasDobram(u"SUL"_s));
  EXPECT_FALSE(temLetraQueOutrasDobram(u"AZUL CÉU"_s));
}

}  // namespace
