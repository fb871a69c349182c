#include "produtos/ChaveDoProduto.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The key folded anew and folded over a string that held a longer key before, as the run
// folds one key per entry: both the same.
TEST(ChaveDoProduto, ChaveDobrada) {
  struct Caso {
    CamposDaChave<const char16_t*> campos;
    const char16_t* dobrada;
  };
  const Caso casos[] = {
      {{u"ESMALTE Brilhante", u"P0001", u"AZUL", u"GL"},
       u"esmalte brilhante\x1fp0001\x1f"
       u"azul\x1fgl\x1f"},
      {{u"@AZ[`az{", u"", u"", u""}, u"@az[`az{\x1f\x1f\x1f\x1f"},  // the edges of A-Z
      {{u"ACR\u00cdLICO", u"a\u00c9b", u"P\u00c9ROLA", u"3,6 L"},
       u"acr\u00edlico\x1f"
       u"a\u00e9b\x1fp\u00e9rola\x1f"
       u"3,6 l\x1f"},
      {{u"\u03a3\u0391\u039b", u"STRA\u1e9eE", u"\u00df", u""},  // simple folding: ß stays
       u"\u03c3\u03b1\u03bb\x1fstra\u00dfe\x1f\u00df\x1f\x1f"},
      {{u"\U00010400x", u"\xd801Z", u"", u""},  // a surrogate pair, a high surrogate alone
       u"\U00010428x\x1f\xd801z\x1f\x1f\x1f"},
      {{u"", u"", u"", u""}, u"\x1f\x1f\x1f\x1f"},
  };
  QString reusada = u"uma chave anterior, mais longa que todas as dos casos"_s;
  for (const Caso& caso : casos) {
    const CamposDaChave<QStringView> chave{caso.campos[0], caso.campos[1], caso.campos[2],
                                           caso.campos[3]};
    const QString esperada = QString::fromUtf16(caso.dobrada);
    EXPECT_EQ(produtos::chaveDobrada(chave), esperada);
    produtos::chaveDobrada(chave, reusada);
    EXPECT_EQ(reusada, esperada);
  }
}

}  // namespace
