/*
 * Tests pGravarProduto, which writes one product row keyed by finish, code, colour and package
 * into an open table, and pZerarProdutos, which empties that table. Each test gets a fresh folder
 * and database from the fixture and reads rows back with linhasDeProdutos as
 * "finish|code|colour|package|price" strings. After each write, NoMatch tells how the key was
 * handled: true means the row was inserted as new, false means an existing row's price was
 * updated.
 */
#include "PastaDeTrabalho.h"
#include "TabelaAberta.h"
#include "database/DBEngine.h"
#include "produtos/GravarProduto.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GravarProdutoTest : public ::testing::Test {
 protected:
  // The price is in ten-thousandths, so 10'000 is stored and read back as 10000.
  void gravar(const QString& acabamento, const QString& codigo, const QString& cor,
              const QString& embalagem, int64_t preco) {
    pGravarProduto(*tabela_, {acabamento, codigo, cor, embalagem, Moeda::deDezMilesimos(preco)});
  }

  // Declared before aberta_ because members initialise in declaration order: the folder must exist
  // before the comma expression creates the database in it and then opens the table.
  PastaDeTrabalho pasta_;
  // In this order: the folder, a database in it, then the table opened on it.
  TabelaAberta aberta_ = (pasta_.criarBanco(), TabelaAberta::abrir());
  // Borrowed from aberta_, which owns both objects for the whole test.
  Database* banco_ = aberta_.banco.get();
  Recordset* tabela_ = aberta_.tabela.get();
};

TEST_F(GravarProdutoTest, ChaveNovaIncluiChaveConhecidaAtualizaOPreco) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  EXPECT_TRUE(tabela_->NoMatch());
  gravar(u"FOSCO"_s, u"A1"_s, u"VERDE"_s, u"GL"_s, 20'000);
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 15'000);
  EXPECT_FALSE(tabela_->NoMatch());
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"FOSCO|A1|AZUL|GL|15000"_s, u"FOSCO|A1|VERDE|GL|20000"_s}));
}

TEST_F(GravarProdutoTest, AcabamentoVazioEhUmaChave) {
  gravar(QString(), u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  gravar(QString(), u"A1"_s, u"AZUL"_s, u"GL"_s, 11'000);
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 12'000);
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"|A1|AZUL|GL|11000"_s, u"FOSCO|A1|AZUL|GL|12000"_s}));
}

// The finish is 60 characters and the field takes 50; the code is 25 and the field takes 20. The
// second write matches the already cut key, so NoMatch is false and only one row remains, with the
// newer price.
TEST_F(GravarProdutoTest, ChavesLongasSaoCortadasEEncontradasDeNovo) {
  const QString cor = u"VERDE MUSGO ESCURO INTENSO"_s;  // 26 characters, the field takes 20
  const QString embalagem = u"BALDE 18 LITROS"_s;       // 15, the field takes 12
  gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 10'000);
  gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 30'000);
  EXPECT_FALSE(tabela_->NoMatch());
  EXPECT_EQ(linhasDeProdutos(), QStringList({QString(50, u'A') + u'|' + u"C"_s.repeated(20) +
                                             u"|VERDE MUSGO ESCURO I|BALDE 18 LIT|30000"_s}));
}

// After clearing, the same key counts as new again, so NoMatch is back to true.
TEST_F(GravarProdutoTest, ZerarEsvaziaATabela) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  pZerarProdutos(*banco_);
  EXPECT_TRUE(linhasDeProdutos().isEmpty());
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  EXPECT_TRUE(tabela_->NoMatch());
}

TEST_F(GravarProdutoTest, ChavesComparadasSemDistinguirMaiusculas) {
  gravar(u"Fosco"_s, u"a1"_s, u"Azul"_s, u"gl"_s, 10'000);
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 20'000);
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"Fosco|a1|Azul|gl|20000"_s}));
}

TEST_F(GravarProdutoTest, CaixaDeQualquerLetraIgnoradaAcentosNao) {
  struct Caso {
    QString gravada;  // the finish stored first
    QString outra;    // the finish of the second entry
    bool mesmaLinha;
  };
  const Caso casos[] = {
      {u"AÇAFRÃO"_s, u"açafrão"_s, true},
      {u"AÇAFRÃO"_s, u"Açafrão"_s, true},
      {u"esmalte sintético"_s, u"ESMALTE SINTÉTICO"_s, true},
      {u"ÁÀÂÃÉÊÍÓÔÕÚÜÇ"_s, u"áàâãéêíóôõúüç"_s, true},  // 8,192 spellings: the slow path
      {u"ΣΊΓΜΑ"_s, u"σίγμα"_s, true},
      {u"STRAẞE"_s, u"straße"_s, true},
      {u"AÇAFRÃO"_s, u"ACAFRAO"_s, false},  // accents stay significant
      {u"AÇAFRÃO"_s, u"AÇAFRÁO"_s, false},
      {u"época"_s, u"EPOCA"_s, false},
  };
  // The table is cleared before each case so that only the two writes of that case are counted.
  // One row means the second write found the first one's key.
  for (const Caso& caso : casos) {
    pZerarProdutos(*banco_);
    gravar(caso.gravada, u"A1"_s, u"Azul"_s, u"gl"_s, 10'000);
    gravar(caso.outra, u"a1"_s, u"AZUL"_s, u"GL"_s, 20'000);
    EXPECT_EQ(tabela_->NoMatch(), !caso.mesmaLinha) << caso.outra.toStdString();
    EXPECT_EQ(linhasDeProdutos().size(), caso.mesmaLinha ? 1 : 2) << caso.outra.toStdString();
  }
}

TEST_F(GravarProdutoTest, CaixaIgnoradaEmTodasAsChaves) {
  gravar(u"Ação"_s, u"Ç1"_s, u"CORAÇÃO"_s, u"GALÃO"_s, 10'000);
  gravar(u"AÇÃO"_s, u"ç1"_s, u"coração"_s, u"galão"_s, 20'000);
  EXPECT_FALSE(tabela_->NoMatch());
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"Ação|Ç1|CORAÇÃO|GALÃO|20000"_s}));
}

TEST_F(GravarProdutoTest, CadaLinhaFicaGravadaSemTransacao) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  // Another connection sees the row at once: it was committed on its own.
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|10000"_s}));
}

}  // namespace
