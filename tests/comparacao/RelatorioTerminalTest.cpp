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

// A key's control characters reach the terminal as spaces: an escape would run a terminal
// command, a direction mark reorder what the line shows. Each mark of both kinds, in a key and
// in the heading's names.
TEST(RelatorioTerminal, ControlesDaChaveViramEspacos) {
  const char16_t controles[] = {0x1b,   0x9b,   0x061c, 0x200e, 0x200f, 0x202a, 0x202b,
                                0x202c, 0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069};
  for (const char16_t controle : controles) {
    SCOPED_TRACE(static_cast<int>(controle));
    const QString marca(QChar{controle});
    Mudanca nova;
    nova.acabamento = u"FOSCO"_s;
    nova.codigo = u"A1"_s + marca + u"9"_s;
    nova.cor = marca + u"AZUL"_s;
    nova.embalagem = u"GL"_s;
    nova.depois = preco("10");
    Cabecalho cabecalho;
    cabecalho.listas = {u"lista"_s + marca + u".txt"_s};
    const ComparacaoFalsa comparacao({nova}, 0, cabecalho);
    const QString texto = linhasDoTerminal(comparacao, 100).join(u'\n');
    EXPECT_FALSE(texto.contains(marca));
    EXPECT_TRUE(texto.contains(u"FOSCO · A1 9 ·  AZUL · GL"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"lista .txt"_s)) << texto.toStdString();
  }
}

// diferencas names its point, when it was made and before what; when the last import made no
// point, a note says so and which point stands in for it, in lines of the terminal's width.
TEST(RelatorioTerminal, PontoEUltimaImportacaoSemPonto) {
  for (const bool mudou : {false, true}) {
    SCOPED_TRACE(mudou);
    const ComparacaoFalsa comparacao({}, 3, cabecalhoComUltimaSemPonto(mudou));
    const QStringList linhas = linhasDoTerminal(comparacao, 60);
    for (const QString& linha : linhas) EXPECT_LE(linha.size(), 60) << linha.toStdString();
    const QString texto = linhas.join(u' ');
    for (const QString& esperado :
         {u"Ponto: 0007_2026-03-09_17-05-00Z, de 09/03/2026 14:05"_s,
          u"Feito antes da: importação das listas a.txt, b.txt"_s,
          u"A última importação (10/03/2026 09:12, lista c.txt) "_s +
              (mudou ? u"mudou a tabela sem fazer ponto de restauração"_s : u"não mudou nada"_s) +
              u"; comparando com o ponto de 09/03/2026 14:05, feito antes da importação das "
              u"listas a.txt, b.txt."_s}) {
      EXPECT_TRUE(texto.contains(esperado)) << texto.toStdString();
    }
    EXPECT_FALSE(texto.contains(u"…"_s)) << texto.toStdString();
  }
}

// Between two points the heading names both, with their dates; between two lists, both lists,
// and neither a database nor --zerar.
TEST(RelatorioTerminal, EntrePontosEEntreListas) {
  const struct {
    const char* nome;
    Cabecalho cabecalho;
    QStringList esperadas;
    QStringList ausentes;
  } casos[] = {
      {"pontos",
       cabecalhoEntrePontos(),
       {u"Diferenças entre pontos de restauração"_s,
        u"Ponto antes: 0007_2026-03-09_17-05-00Z, de 09/03/2026 14:05"_s,
        u"Feito antes da: importação das listas a.txt, b.txt"_s,
        u"Ponto depois: 0009_depois, de 10/03/2026 14:05"_s},
       {u"desde o ponto"_s}},
      {"listas",
       cabecalhoEntreListas(),
       {u"Comparação entre listas"_s, u"Antes: maio.txt"_s, u"Depois: junho.txt"_s},
       {u"Banco"_s, u"--zerar"_s, u"Listas"_s}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each line from its start.
    const QString texto =
        u'\n' + linhasDoTerminal(ComparacaoFalsa({}, 3, caso.cabecalho), 80).join(u'\n');
    for (const QString& esperada : caso.esperadas)
      EXPECT_TRUE(texto.contains(u'\n' + esperada)) << esperada.toStdString();
    for (const QString& ausente : caso.ausentes)
      EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString();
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
        u"Maiores altas"_s, u"Maiores quedas"_s, u"Novos\n"_s, u"Não alcançados"_s,
        u"Removidos\n"_s, u"+8,0 %"_s, u"+5,0 % R$ 1.234,50 → R$ 1.296,2250"_s, u"R$ 89,90"_s,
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

// A long comparison: counts with thousands apart, the figures by finish with a heading, the
// largest rises in reais beside those in percent (the cheap item's cents first in percent,
// the dear item's reais first in reais), and the filter named.
TEST(RelatorioTerminal, AcabamentosReaisEMilhares) {
  std::vector<Mudanca> mudancas;
  for (int i = 0; i < 1'234; ++i) {
    mudancas.push_back(Mudanca{Tipo::Sobe, u"LÁTEX"_s, u"L%1"_s.arg(i, 4, 10, QChar(u'0')), u"C"_s,
                               u"GL"_s, preco("1"), preco("1.26")});
  }
  mudancas.push_back(
      Mudanca{Tipo::Sobe, u"ESMALTE"_s, u"CARO"_s, u"C"_s, u"GL"_s, preco("900"), preco("990")});
  mudancas.push_back(
      Mudanca{Tipo::Desce, u"ESMALTE"_s, u"QUEDA"_s, u"C"_s, u"GL"_s, preco("10"), preco("9")});
  Cabecalho cabecalho;
  cabecalho.filtro.prefixoDoCodigo = u"L"_s;
  const ComparacaoFalsa comparacao(mudancas, 12'345, cabecalho);
  const QStringList linhas = linhasDoTerminal(comparacao, 100);
  const QString texto = linhas.join(u'\n');
  for (const QString& esperado :
       {u"Sobem      1.235  média +26,0 %"_s, u"Iguais    12.345"_s,
        u"Filtro: código começando por L"_s,
        u"Por acabamento (alta e queda: as médias), a maior primeiro"_s,
        u"Maiores altas em % (10 de 1.235)"_s, u"Maiores altas em R$ (10 de 1.235)"_s,
        u"Maiores quedas em %"_s}) {
    EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
  }
  // The heading of the columns, then each finish: counts, the mean rise and fall, its name.
  const qsizetype titulo =
      linhas.indexOf(u"Por acabamento (alta e queda: as médias), a maior primeiro"_s);
  ASSERT_GE(titulo, 0);
  EXPECT_EQ(linhas[titulo + 1].simplified(), u"novos sobem descem iguais alta queda acabamento"_s);
  EXPECT_EQ(linhas[titulo + 2].simplified(), u"0 1.234 0 0 +26,0 % — LÁTEX"_s);
  EXPECT_EQ(linhas[titulo + 3].simplified(), u"0 1 1 0 +10,0 % -10,0 % ESMALTE"_s);
  // Only one section lists a falls' list shown whole: no second one in reais.
  EXPECT_FALSE(texto.contains(u"Maiores quedas em R$"_s));
  const qsizetype reais = linhas.indexOf(u"Maiores altas em R$ (10 de 1.235)"_s);
  ASSERT_GE(reais, 0);
  EXPECT_TRUE(linhas[reais + 1].contains(u"ESMALTE · CARO"_s)) << linhas[reais + 1].toStdString();
  const qsizetype percentual = linhas.indexOf(u"Maiores altas em % (10 de 1.235)"_s);
  ASSERT_GE(percentual, 0);
  EXPECT_TRUE(linhas[percentual + 1].contains(u"LÁTEX · L0000"_s));
}

// The kinds a filter leaves out are not counted as if they could be there, and after a line
// that would stop the import the table's products no list brought are named as not reached.
TEST(RelatorioTerminal, FiltroENaoAlcancados) {
  Cabecalho cabecalho;
  cabecalho.filtro.tipo = Tipo::Sobe;
  const ComparacaoFalsa soAltas(
      {Mudanca{Tipo::Sobe, u"E"_s, u"1"_s, u"C"_s, u"GL"_s, preco("1"), preco("2")}}, 0, cabecalho);
  const QString texto = linhasDoTerminal(soAltas, 80).join(u'\n');
  EXPECT_TRUE(texto.contains(u"Filtro: só altas"_s)) << texto.toStdString();
  for (const QString& fora : {u"Novos"_s, u"Descem"_s, u"Iguais"_s})
    EXPECT_FALSE(texto.contains(fora)) << fora.toStdString();

  const ComparacaoFalsa parada(
      {Mudanca{Tipo::Ausente, u"E"_s, u"1"_s, u"C"_s, u"GL"_s, preco("1"), preco("1")}}, 0, {},
      Interrupcao{13, u"Ocorreu o erro 13 - Tipos incompatíveis"_s, u"a.txt"_s, 9});
  const QString interrompido = linhasDoTerminal(parada, 80).join(u'\n');
  EXPECT_TRUE(interrompido.contains(u"Não alcançados 1"_s)) << interrompido.toStdString();
  EXPECT_TRUE(interrompido.contains(u"Não alcançados (ficam)"_s));
  EXPECT_FALSE(interrompido.contains(u"Ausentes"_s));
}

}  // namespace
