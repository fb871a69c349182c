#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "TabelaAberta.h"
#include "database/DBEngine.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/SqliteEngine.h"
#include "produtos/GravarProduto.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PontosDeRestauracaoTest : public ::testing::Test {
 protected:
  PontosDeRestauracaoTest() { pasta_.criarBanco(); }

  void gravar(const QString& codigo) {
    pGravarProduto(*TabelaAberta::abrir().tabela,
                   {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
  }

  DBEngine::Ponto criar(int manter = 10) {
    auto banco = motor_.OpenDatabase(false, false, DBEngine::kEsperaPadrao);
    return motor_.criarPonto(*banco, u"PRODUTOS"_s, manter);
  }

  DBEngine::Restauracao restaurar(const QString& nome = {}) {
    return motor_.restaurarPonto(nome, u"PRODUTOS"_s, 10, eventos_);
  }

  std::vector<DBEngine::Ponto> listar() { return motor_.listarPontos(u"PRODUTOS"_s); }

  PastaDeTrabalho pasta_;
  sqlite::SqliteEngine motor_{u"Paletra.mdb"_s};
  SemEventos eventos_;
};

TEST_F(PontosDeRestauracaoTest, CriadosAoLadoDoBancoMaisNovosPrimeiro) {
  gravar(u"A1"_s);
  const DBEngine::Ponto primeiro = criar();
  gravar(u"A2"_s);
  const DBEngine::Ponto segundo = criar();
  EXPECT_EQ(sqlite::pontos::pastaDosPontos(u"Paletra.mdb"_s), u"Paletra.pontos"_s);
  const std::vector<DBEngine::Ponto> todos = listar();
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].nome, segundo.nome);
  EXPECT_EQ(todos[1].nome, primeiro.nome);
  EXPECT_EQ(todos[0].linhas, 2);
  EXPECT_EQ(todos[1].linhas, 1);
  // Each point is one self-contained file: reading it leaves nothing beside it.
  EXPECT_EQ(QDir(u"Paletra.pontos"_s).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PontosDeRestauracaoTest, SoOsMaisNovosFicamESobrasDeUmaMorteSaoLimpas) {
  // What a run killed while copying leaves: a partial point of a process that is gone.
  QDir().mkdir(u"Paletra.pontos"_s);
  pasta_.escrever(u"Paletra.pontos/.ponto-999999.parcial"_s, "metade");
  for (int i = 0; i < 4; ++i) criar(2);
  EXPECT_EQ(listar().size(), 2u);
  EXPECT_FALSE(QFile::exists(u"Paletra.pontos/.ponto-999999.parcial"_s));
}

TEST_F(PontosDeRestauracaoTest, RestaurarEDesfazer) {
  gravar(u"A1"_s);
  const DBEngine::Ponto comUm = criar();
  gravar(u"A2"_s);
  gravar(u"A3"_s);

  const DBEngine::Restauracao feita = restaurar(comUm.nome);
  EXPECT_EQ(feita.restaurado.nome, comUm.nome);
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-restauracao"_s));
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-wal"_s)) << "the old file's log is left";
  EXPECT_EQ(linhasDeProdutos().size(), 1);
  // The restored file takes rows again, in WAL mode like every database of ours.
  gravar(u"A4"_s);
  EXPECT_EQ(linhasDeProdutos().size(), 2);

  // The state it replaced is a point of its own: restoring it undoes the restore.
  restaurar(feita.anterior.nome);
  EXPECT_EQ(linhasDeProdutos().size(), 3);
  // With no name, the newest point: the one the last restore made.
  restaurar();
  EXPECT_EQ(linhasDeProdutos().size(), 2);
}

TEST_F(PontosDeRestauracaoTest, RecusasDeixamOBancoComoEstava) {
  gravar(u"A1"_s);
  EXPECT_EQ(numeroDoErro([&] { restaurar(); }), 3024) << "no point yet";
  const DBEngine::Ponto ponto = criar();
  gravar(u"A2"_s);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2001-01-01_00-00-00"_s); }), 3024);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"../Paletra"_s); }), 3024);
  {
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, false, false, DBEngine::kEsperaPadrao);
      aguardar();
    });
    EXPECT_EQ(numeroDoErro([&] { restaurar(ponto.nome); }), 3045);
  }
  EXPECT_EQ(linhasDeProdutos().size(), 2);
  EXPECT_EQ(listar().size(), 1u) << "nothing was made";
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-restauracao"_s));

  // A point that is no database is refused before anything is replaced.
  pasta_.escrever(u"Paletra.pontos/2030-01-01_00-00-00.mdb"_s, QByteArray(4096, 'x'));
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2030-01-01_00-00-00"_s); }), 3343);
  EXPECT_EQ(linhasDeProdutos().size(), 2);
}

}  // namespace
