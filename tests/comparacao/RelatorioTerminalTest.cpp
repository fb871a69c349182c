#include "CapturarSaida.h"
#include "ComparacaoFalsa.h"
#include "comparacao/formatos/RelatorioTerminal.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

QStringList linhasDoTerminal(const Comparacao& comparacao, int largura) {
  const QByteArray texto = capturarSaida(
      [&](std::FILE* saida) { escreverResumoNoTerminal(comparacao, saida, largura); });
  EXPECT_TRUE(texto.endsWith('\n'));
  QStringList linhas = QString::fromUtf8(texto).split(u'\n');
  linhas.removeLast();
  return linhas;
}

// No line is wider than the terminal, at any width, and none holds a character that would move
// the cursor (the tab in a key).
TEST(RelatorioTerminal, NenhumaLinhaPassaDaLargura) {
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(true);
  for (const int largura : {20, 40, 60, 100}) {
    SCOPED_TRACE(largura);
    const QStringList linhas = linhasDoTerminal(comparacao, largura);
    ASSERT_GT(linhas.size(), 10);
    for (const QString& linha : linhas) {
      EXPECT_LE(linha.toUcs4().size(), largura) << linha.toStdString();
      EXPECT_FALSE(linha.contains(u'\t') || linha.contains(u'\r')) << linha.toStdString();
    }
  }
}

TEST(RelatorioTerminal, Conteudo) {
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(true);
  const QString largo = linhasDoTerminal(comparacao, 100).join(u'\n');
  const QString estreito = linhasDoTerminal(comparacao, 40).join(u'\n');
  // Each kind's count with its name; the mean rise (8 % and 5 %) and the fall.
  const QString inteiro = linhasDoTerminal(comparacaoDeExemplo(false), 100).join(u'\n');
  for (const QString& esperado :
       {u"Novos     1"_s, u"Sobem     2  média +6,5 %"_s, u"Descem    1  média -3,3 %"_s,
        u"Iguais    7"_s, u"Ausentes  1"_s, u"Removidos 1"_s}) {
    EXPECT_TRUE(inteiro.contains(esperado)) << esperado.toStdString() << "\n"
                                            << inteiro.toStdString();
  }
  for (const QString& esperado :
       {// The sections, the figures in the Brazilian way, the whole keys when there is room.
        u"Maiores altas"_s, u"Maiores quedas"_s, u"Novos\n"_s, u"Não alcançados"_s, u"Removidos\n"_s,
        u"+8,0 %"_s, u"+5,0 % R$ 1.234,50 → R$ 1.296,2250"_s, u"R$ 89,90"_s,
        u"ESMALTE BRILHANTE · EB0300 · BRANCO · GL"_s, u"AZUL FRANÇA"_s,
        u"LÁTEX \"PREMIUM\", <b>FOSCO</b> · LP,01 · CINZA CLARO · QT"_s,
        // Where the import would stop, and the heading.
        u"complemento.csv:42"_s, u"Ocorreu o erro 13 - Tipos incompatíveis"_s,
        u"09/03/2026 14:05"_s, u"tabela-março.txt, complemento.csv"_s, u"precos.mdb"_s,
        u"--zerar"_s}) {
    EXPECT_TRUE(largo.contains(esperado)) << esperado.toStdString() << "\n" << largo.toStdString();
  }
  // At 40 columns a long key is cut, and the figures still show whole on a line of their own.
  EXPECT_TRUE(estreito.contains(u"…"_s)) << estreito.toStdString();
  EXPECT_TRUE(estreito.contains(u"R$ 1.234,50 → R$ 1.296,2250"_s)) << estreito.toStdString();
  EXPECT_FALSE(largo.contains(u"…"_s)) << largo.toStdString();
}

// Kinds with none are left out of the counts (but for the four always there), and no section
// is titled for them; a comparison with nothing still says so.
TEST(RelatorioTerminal, TiposSemNenhum) {
  Cabecalho cabecalho;
  cabecalho.ponto = u"0007_antes-da-lista"_s;
  const ComparacaoFalsa comparacao({}, 3, cabecalho);
  const QString texto = linhasDoTerminal(comparacao, 80).join(u'\n');
  EXPECT_TRUE(texto.contains(u"0007_antes-da-lista"_s));
  EXPECT_TRUE(texto.contains(u"Iguais    3"_s));
  EXPECT_TRUE(texto.contains(u"Sobem     0"_s));
  for (const QString& ausente :
       {u"Ausentes"_s, u"Removidos"_s, u"média"_s, u"Maiores"_s, u"Atenção"_s, u"--zerar"_s})
    EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString();
}

}  // namespace
