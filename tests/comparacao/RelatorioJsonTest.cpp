/*
 * Checks the JSON report by capturing what escreverJson writes, parsing it with QJsonDocument and
 * reading the fields back. The lerJson helper does the capture and parse for every test. The tests
 * cover the per-kind counts, the order and content of the changes, absent prices, the interruption
 * object, and the escaping of hard texts.
 */
#include "CapturarSaida.h"
#include "ComparacaoFalsa.h"
#include "comparacao/formatos/RelatorioJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

// On a parse error the failure shows the offset and the whole text. The test then goes on with the
// object that was read, or an empty one when the text is not an object.
QJsonObject lerJson(const Comparacao& comparacao) {
  const QByteArray texto =
      capturarSaida([&](std::FILE* saida) { escreverJson(comparacao, saida); });
  QJsonParseError erro;
  const QJsonDocument documento = QJsonDocument::fromJson(texto, &erro);
  EXPECT_EQ(erro.error, QJsonParseError::NoError)
      << erro.errorString().toStdString() << " at " << erro.offset << ":\n"
      << texto.constData();
  EXPECT_TRUE(documento.isObject());
  return documento.object();
}

TEST(RelatorioJson, ResumoEMudancas) {
  const QJsonObject json = lerJson(comparacaoDeExemplo(false));
  // keys() comes back sorted, so this checks that exactly these four members exist, whatever their
  // order in the text.
  EXPECT_EQ(json.keys(), (QStringList{u"acabamentos"_s, u"erro"_s, u"mudancas"_s, u"resumo"_s}));
  const QJsonObject resumo = json[u"resumo"_s].toObject();
  const std::pair<QString, int> contagens[] = {{u"novo"_s, 1},    {u"sobe"_s, 2},
                                               {u"desce"_s, 1},   {u"igual"_s, 7},
                                               {u"ausente"_s, 1}, {u"removido"_s, 1}};
  EXPECT_EQ(resumo.size(), 6);
  for (const auto& [tipo, quantos] : contagens) {
    // QJsonValue holds every JSON number as a double, so this checks that each count is written as
    // a number and not as a string.
    ASSERT_TRUE(resumo[tipo].isDouble()) << tipo.toStdString();
    EXPECT_EQ(resumo[tipo].toInt(), quantos) << tipo.toStdString();
  }
  EXPECT_TRUE(json[u"erro"_s].isNull());

  const QJsonArray mudancas = json[u"mudancas"_s].toArray();
  // The example has 13 products, 7 of them equal, so 6 entries remain.
  ASSERT_EQ(mudancas.size(), 6);  // every change but the equal ones
  QStringList tipos;
  for (const QJsonValue& mudanca : mudancas) tipos << mudanca[u"tipo"_s].toString();
  EXPECT_EQ(tipos, (QStringList{u"novo"_s, u"sobe"_s, u"sobe"_s, u"desce"_s, u"ausente"_s,
                                u"removido"_s}));

  // The key with quotes, a comma, "<b>" and a tab comes back as it was; prices as texts.
  const QJsonObject latex = mudancas[2].toObject();
  // Index 2 is the second "sobe" in the order checked above, the LÁTEX row.
  EXPECT_EQ(latex[u"acabamento"_s].toString(), u"LÁTEX \"PREMIUM\", <b>FOSCO</b>"_s);
  EXPECT_EQ(latex[u"codigo"_s].toString(), u"LP,01"_s);
  EXPECT_EQ(latex[u"cor"_s].toString(), u"CINZA\tCLARO"_s);
  EXPECT_EQ(latex[u"embalagem"_s].toString(), u"QT"_s);
  // Prices keep four decimals as text, as in the CSV.
  EXPECT_EQ(latex[u"antes"_s].toString(), u"1234.5000"_s);
  EXPECT_EQ(latex[u"depois"_s].toString(), u"1296.2250"_s);
  EXPECT_EQ(mudancas[0][u"cor"_s].toString(), u"AZUL FRANÇA"_s);

  // A price that is not there is null, not an empty text.
  EXPECT_TRUE(mudancas[0][u"antes"_s].isNull());
  EXPECT_EQ(mudancas[0][u"depois"_s].toString(), u"89.9000"_s);
  EXPECT_TRUE(mudancas[5][u"depois"_s].isNull());
}

TEST(RelatorioJson, Interrupcao) {
  const QJsonObject erro = lerJson(comparacaoDeExemplo(true))[u"erro"_s].toObject();
  EXPECT_EQ(erro[u"numero"_s].toInt(), 13);
  EXPECT_EQ(erro[u"arquivo"_s].toString(), u"complemento.csv"_s);
  EXPECT_EQ(erro[u"linha"_s].toInt(), 42);
}

// Every control character, the backslash and text beyond the BMP survive the escaping; an
// empty comparison is still one valid object.
TEST(RelatorioJson, TextosDificeisEComparacaoVazia) {
  QString controles;
  // Starts at 1, so every control character except NUL is included.
  for (char16_t c = 1; c < 0x20; ++c) controles += QChar(c);
  // Adds the backslash, the quote, the slash, DEL, U+2028 and an emoji outside the BMP, which
  // QString holds as a surrogate pair.
  const QString chave = controles + u"\\ \"/ \u007f \u2028 🎨"_s;
  const ComparacaoFalsa comparacao(
      {Mudanca{Tipo::Novo, chave, u""_s, u"x"_s, u"y"_s, std::nullopt, preco("1")}}, 0, {});
  const QJsonArray mudancas = lerJson(comparacao)[u"mudancas"_s].toArray();
  ASSERT_EQ(mudancas.size(), 1);
  EXPECT_EQ(mudancas[0][u"acabamento"_s].toString(), chave);
  EXPECT_EQ(mudancas[0][u"codigo"_s].toString(), u""_s);

  const QJsonObject vazia = lerJson(ComparacaoFalsa({}, 0, {}));
  EXPECT_TRUE(vazia[u"mudancas"_s].toArray().isEmpty());
  // Even with no changes, all six kinds appear in the summary.
  EXPECT_EQ(vazia[u"resumo"_s].toObject().size(), 6);
}

}  // namespace
