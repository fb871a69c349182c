/*
 * Tests finding and restoring saved points of the products table on each engine in kMotores. The
 * fixture's helper writes one product, then makes a point of the table, so each point holds the
 * rows written so far. The first test looks points up by name, by no name and by an unknown name.
 * The second restores the first point and checks the table and the last entry of the run record.
 */
#include "TesteComBanco.h"
#include "database/RegistroDeExecucoes.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"
#include "produtos/RestauracaoDePonto.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RestauracaoDePontoTest : public TesteComBanco {
 protected:
  // One more product, then a point of the table as it is.
  DBEngine::Ponto gravarEGuardar(const QString& codigo) {
    auto banco = motor().OpenDatabase(DBEngine::Acesso::Escrita);
    {
      auto tabela = banco->OpenRecordset(produtos::tabela());
      tabela->setIndex(produtos::indice());
      pGravarProduto(*tabela, {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
      tabela->Close();
    }
    // The recordset is closed before the point is made, so the point holds the row just written.
    return banco->criarPonto(produtos::tabela(), 10);
  }

  static QStringList nomes(const std::vector<DBEngine::Ponto>& pontos) {
    QStringList todos;
    for (const DBEngine::Ponto& ponto : pontos) todos << ponto.nome;
    return todos;
  }
};

// A caller about to put a point back learns what else that undoes: the points made after it.
TEST_P(RestauracaoDePontoTest, AchaOPontoEOsFeitosDepoisDele) {
  const DBEngine::Ponto primeiro = gravarEGuardar(u"A1"_s);
  const DBEngine::Ponto segundo = gravarEGuardar(u"A2"_s);
  const DBEngine::Ponto terceiro = gravarEGuardar(u"A3"_s);

  const std::optional<restauracao::PontoAchado> achado =
      restauracao::procurar(motor(), primeiro.nome);
  ASSERT_TRUE(achado);
  EXPECT_EQ(achado->ponto.nome, primeiro.nome);
  EXPECT_EQ(achado->ponto.linhas, 1);
  // Points made later come newest first: the third before the second.
  EXPECT_EQ(nomes(achado->posteriores), QStringList({terceiro.nome, segundo.nome}));

  // An empty name picks the newest point, and nothing comes after it.
  const std::optional<restauracao::PontoAchado> maisNovo = restauracao::procurar(motor(), {});
  ASSERT_TRUE(maisNovo);
  EXPECT_EQ(maisNovo->ponto.nome, terceiro.nome);
  EXPECT_TRUE(maisNovo->posteriores.empty());

  // A name no saved point has gives no result.
  EXPECT_FALSE(restauracao::procurar(motor(), u"0099_2020-01-01_00-00-00Z"_s));
}

// The restore is in the record of runs, which `diferencas` reads to name what it compares with.
TEST_P(RestauracaoDePontoTest, RestaurarFicaNoRegistro) {
  const DBEngine::Ponto primeiro = gravarEGuardar(u"A1"_s);
  gravarEGuardar(u"A2"_s);
  SemEventos eventos;

  const DBEngine::Restauracao feita = restauracao::restaurar(motor(), primeiro.nome, 10, eventos);

  EXPECT_EQ(feita.restaurado.nome, primeiro.nome);
  // Only the row written before the first point remains.
  EXPECT_EQ(linhas().size(), 1);
  const std::vector<Execucao> registro = execucoes::ler(motor(), produtos::tabela());
  ASSERT_FALSE(registro.empty());
  EXPECT_EQ(registro.back().tipo, Execucao::Tipo::Restauracao);
  EXPECT_EQ(registro.back().restaurado, primeiro.nome);
  // The record's ponto must be feita.anterior, not the restored point.
  EXPECT_EQ(registro.back().ponto, feita.anterior.nome);
}

}  // namespace

// Each test runs once per engine in kMotores, named by nomeDoMotor.
INSTANTIATE_TEST_SUITE_P(Motores, RestauracaoDePontoTest, ::testing::ValuesIn(kMotores),
                         nomeDoMotor);
