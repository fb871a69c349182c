#include "DBEngine.h"
#include "GravarProduto.h"
#include "PastaDeTrabalho.h"
#include "TabelaAberta.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GravarProdutoTest : public ::testing::Test {
 protected:
  void gravar(const QString& acabamento, const QString& codigo, const QString& cor,
              const QString& embalagem, int64_t preco) {
    pGravarProduto(*tabela_, {acabamento, codigo, cor, embalagem, Moeda::deDezMilesimos(preco)});
  }

  PastaDeTrabalho pasta_;
  // In this order: the folder, a database in it, then the table opened on it.
  TabelaAberta aberta_ = (pasta_.criarBanco(), TabelaAberta::abrir());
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

TEST_F(GravarProdutoTest, ChavesLongasSaoCortadasEEncontradasDeNovo) {
  const QString cor = u"VERDE MUSGO ESCURO INTENSO"_s;  // 26 characters, the field takes 20
  const QString embalagem = u"BALDE 18 LITROS"_s;       // 15, the field takes 12
  gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 10'000);
  gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 30'000);
  EXPECT_FALSE(tabela_->NoMatch());
  EXPECT_EQ(linhasDeProdutos(), QStringList({QString(50, u'A') + u'|' + u"C"_s.repeated(20) +
                                             u"|VERDE MUSGO ESCURO I|BALDE 18 LIT|30000"_s}));
}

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

TEST_F(GravarProdutoTest, CadaLinhaFicaGravadaSemTransacao) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  // Another connection sees the row at once: it was committed on its own.
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|10000"_s}));
}

}  // namespace
