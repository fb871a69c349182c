/*
 * Tests the xlsx report writer by writing a fake comparison into a temporary folder, reading the
 * workbook back with the test reader, and checking the per-finish sheet. escreverELer writes and
 * reads the same path, so each test sees exactly the bytes the writer produced. mudanca builds
 * changes that differ only in kind, finish and prices, while texto and inteiro build the cell
 * shapes expected for a finish name and for a count. One test checks sheet order, frozen header,
 * filter range, row order and means, and the other checks which count columns appear for each kind
 * of comparison header.
 */
#include "ComparacaoFalsa.h"
#include "LerXlsx.h"
#include "comparacao/formatos/RelatorioXlsx.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

class RelatorioXlsx : public ::testing::Test {
 protected:
  // The file sits in the fixture's temporary folder, which goes away with the fixture, so no test
  // sees another's workbook.
  std::vector<FolhaLida> escreverELer(const Comparacao& comparacao) {
    const QString caminho = pasta_.filePath(u"comparacao.xlsx"_s);
    escreverXlsx(comparacao, caminho);
    return lerXlsx(caminho);
  }
  QTemporaryDir pasta_;
};

// A null price becomes an empty optional, so a new product can have no price before it.
Mudanca mudanca(Tipo tipo, const QString& acabamento, const char* antes, const char* depois) {
  return {tipo,
          acabamento,
          u"C1"_s,
          u"BRANCO"_s,
          u"GL"_s,
          antes ? std::optional(preco(antes)) : std::nullopt,
          depois ? std::optional(preco(depois)) : std::nullopt};
}

// Text cells are expected as inline strings in the "@" format, so names such as "00123" or "=1+1"
// are kept as written rather than read as a number or a formula.
CelulaLida texto(const QString& valor) { return {u"inlineStr"_s, valor, u"@"_s}; }
// Counts have no cell type, which makes them plain numbers, and use the thousands format.
CelulaLida inteiro(const char* valor) { return {{}, QString::fromLatin1(valor), u"#,##0"_s}; }

// The sheet of the finishes sits between the summary and the changes, one row per finish, the
// largest mean change first: its name a text even when it looks like a number or a formula,
// the counts numbers, the means fractions shown as percentages, and no mean of no product.
TEST_F(RelatorioXlsx, FolhaPorAcabamento) {
  Cabecalho cabecalho;
  cabecalho.listas = {u"nova.txt"_s};
  // Worked means: "=1+1" rises 100 to 110 (0.10) and falls 50 to 46 (-0.08), "00123" rises 10 to
  // 12.5 (0.25), and VERNIZ has only a new and an absent product, so it has neither mean.
  const ComparacaoFalsa comparacao(
      {mudanca(Tipo::Novo, u"VERNIZ"_s, nullptr, "30"),
       mudanca(Tipo::Sobe, u"=1+1"_s, "100", "110"), mudanca(Tipo::Sobe, u"00123"_s, "10", "12.5"),
       mudanca(Tipo::Desce, u"=1+1"_s, "50", "46"),
       mudanca(Tipo::Ausente, u"VERNIZ"_s, "20", "20")},
      4, cabecalho);
  const std::vector<FolhaLida> folhas = escreverELer(comparacao);
  QStringList nomes;
  for (const FolhaLida& folha : folhas) nomes << folha.nome;
  ASSERT_EQ(nomes, (QStringList{u"Resumo"_s, u"Por acabamento"_s, u"Mudanças"_s}));
  const FolhaLida& folha = folhas[1];
  EXPECT_TRUE(folha.cabecalhoFixo);
  // The filter spans the header plus three finish rows across eight columns.
  EXPECT_EQ(folha.filtro, u"A1:H4"_s);
  ASSERT_EQ(folha.linhas.size(), 4u);
  std::vector<CelulaLida> cabecalhos;
  for (const QString& titulo : {u"Acabamento"_s, u"Novos"_s, u"Sobem"_s, u"Descem"_s, u"Iguais"_s,
                                u"Ausentes"_s, u"Média da alta"_s, u"Média da queda"_s})
    cabecalhos.push_back({u"inlineStr"_s, titulo, u"General"_s});
  EXPECT_EQ(folha.linhas[0], cabecalhos);

  struct Esperada {
    std::vector<CelulaLida> contagens;  // the finish and its counts
    std::optional<double> alta, queda;  // fractions
  };
  const Esperada esperadas[] = {
      {{texto(u"00123"_s), inteiro("0"), inteiro("1"), inteiro("0"), inteiro("0"), inteiro("0")},
       0.25,
       std::nullopt},
      {{texto(u"=1+1"_s), inteiro("0"), inteiro("1"), inteiro("1"), inteiro("0"), inteiro("0")},
       0.10,
       -0.08},
      {{texto(u"VERNIZ"_s), inteiro("1"), inteiro("0"), inteiro("0"), inteiro("0"), inteiro("1")},
       std::nullopt,
       std::nullopt},
  };
  for (size_t i = 0; i < std::size(esperadas); ++i) {
    SCOPED_TRACE(i);
    // The row is copied because it is padded below.
    std::vector<CelulaLida> linha = folha.linhas[i + 1];
    linha.resize(8);  // empty cells at the end are not written
    const std::vector<CelulaLida> contagens(linha.begin(), linha.begin() + 6);
    EXPECT_EQ(contagens, esperadas[i].contagens);
    const std::optional<double> medias[] = {esperadas[i].alta, esperadas[i].queda};
    for (size_t j = 0; j < 2; ++j) {
      const CelulaLida& media = linha[6 + j];
      // A mean is always a numeric cell with no type, whether or not it holds a value.
      EXPECT_TRUE(media.tipo.isEmpty()) << media.tipo.toStdString();
      if (!medias[j]) {
        EXPECT_TRUE(media.valor.isEmpty()) << media.valor.toStdString();
        continue;
      }
      EXPECT_EQ(media.formato, u"0.0%"_s);
      // A tolerance is used because the fraction comes back as decimal text.
      EXPECT_NEAR(media.valor.toDouble(), *medias[j], 1e-9);
    }
  }
}

// The counts are of the kinds the comparison can hold, named as the other reports name them.
TEST_F(RelatorioXlsx, ColunasPorAcabamento) {
  Cabecalho comZerar;
  comZerar.listas = {u"nova.txt"_s};
  comZerar.zerar = true;
  Cabecalho soAltas;
  soAltas.listas = {u"nova.txt"_s};
  soAltas.filtro.tipo = Tipo::Sobe;
  // Only the fifth count column changes with the header and the interruption, and a filter on one
  // kind leaves only that kind's column.
  const struct {
    const char* caso;
    Cabecalho cabecalho;
    bool interrompida;
    QStringList contagens;
  } casos[] = {
      {"comparar", {}, false, {u"Novos"_s, u"Sobem"_s, u"Descem"_s, u"Iguais"_s, u"Ausentes"_s}},
      {"comparar interrompido",
       {},
       true,
       {u"Novos"_s, u"Sobem"_s, u"Descem"_s, u"Iguais"_s, u"Não alcançados"_s}},
      {"comparar --zerar",
       comZerar,
       false,
       {u"Novos"_s, u"Sobem"_s, u"Descem"_s, u"Iguais"_s, u"Removidos"_s}},
      {"diferencas entre pontos",
       cabecalhoEntrePontos(),
       false,
       {u"Novos"_s, u"Sobem"_s, u"Descem"_s, u"Iguais"_s, u"Removidos"_s}},
      {"só altas", soAltas, false, {u"Sobem"_s}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    std::optional<Interrupcao> interrupcao;
    if (caso.interrompida) interrupcao = Interrupcao{13, u"Ocorreu o erro 13"_s, u"a.txt"_s, 20};
    // One rising change is enough, since the titles do not depend on the data.
    const ComparacaoFalsa comparacao({mudanca(Tipo::Sobe, u"ESMALTE"_s, "10", "11")}, 0,
                                     caso.cabecalho, interrupcao);
    const std::vector<FolhaLida> folhas = escreverELer(comparacao);
    // The three sheets are always written, so the second is always the per-finish one.
    ASSERT_EQ(folhas.size(), 3u);
    ASSERT_FALSE(folhas[1].linhas.empty());
    QStringList titulos;
    for (const CelulaLida& celula : folhas[1].linhas[0]) titulos << celula.valor;
    const QStringList esperados = QStringList{u"Acabamento"_s} + caso.contagens +
                                  QStringList{u"Média da alta"_s, u"Média da queda"_s};
    EXPECT_EQ(titulos, esperados);
  }
}

}  // namespace
