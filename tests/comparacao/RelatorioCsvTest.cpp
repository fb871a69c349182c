#include "CapturarSaida.h"
#include "ComparacaoFalsa.h"
#include "comparacao/formatos/RelatorioCsv.h"

#include <gtest/gtest.h>

using namespace comparacao;

namespace {

// Byte for byte: the quoting and line ends of the table's export, prices as it writes them,
// empty cells where a kind has no price, and no row for the equal products.
TEST(RelatorioCsv, ArquivoExato) {
  const QByteArray esperado =
      "tipo,Acabamento,Codigo,Cor,Embalagem,antes,depois,diferenca,percentual\r\n"
      "novo,ESMALTE SINT\xc3\x89TICO,ES0100,AZUL FRAN\xc3\x87"
      "A,GL,,89.9000,,\r\n"
      "sobe,ESMALTE BRILHANTE,EB0300,BRANCO,GL,50.0000,54.0000,4.0000,8.00\r\n"
      "sobe,\"L\xc3\x81TEX \"\"PREMIUM\"\", <b>FOSCO</b>\",\"LP,01\",CINZA\tCLARO,QT,"
      "1234.5000,1296.2250,61.7250,5.00\r\n"
      "desce,SELADOR,SE0001,INCOLOR,LT,40.0000,38.7000,-1.3000,-3.25\r\n"
      "ausente,VERNIZ,VN0002,MOGNO,GL,120.0000,120.0000,0.0000,0.00\r\n"
      "removido,PRIMER,PR0009,CINZA,GL,75.1000,,,\r\n";
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(false);
  EXPECT_EQ(capturarSaida([&](std::FILE* saida) { escreverCsv(comparacao, saida); }), esperado);
}

// A line break in a key (a table written by another program may hold one) stays inside its
// quoted field, and a lone CR too.
TEST(RelatorioCsv, QuebraDeLinhaNaChave) {
  using namespace Qt::StringLiterals;
  Mudanca mudanca{Tipo::Novo, u"A\nB"_s, u"C\rD"_s, u"E"_s, u"F"_s, std::nullopt, preco("1")};
  const ComparacaoFalsa comparacao({mudanca}, 0, {});
  const QByteArray csv = capturarSaida([&](std::FILE* saida) { escreverCsv(comparacao, saida); });
  EXPECT_TRUE(csv.endsWith("\r\nnovo,\"A\nB\",\"C\rD\",E,F,,1.0000,,\r\n")) << csv.constData();
}

}  // namespace
