#include "DBEngine.h"
#include "GravarProduto.h"
#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "PontosDeRestauracao.h"
#include "TabelaAberta.h"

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

  pontos::Ponto criar(int manter = 10) {
    auto banco = DBEngine::OpenDatabase(u"Paletra.mdb"_s, false, false);
    return pontos::criarPonto(*banco, manter);
  }

  pontos::Restauracao restaurar(const QString& nome = {}) {
    return pontos::restaurarPonto(u"Paletra.mdb"_s, nome, u"PRODUTOS"_s, 10, eventos_);
  }

  PastaDeTrabalho pasta_;
  SemEventos eventos_;
};

TEST_F(PontosDeRestauracaoTest, CriadosAoLadoDoBancoMaisNovosPrimeiro) {
  gravar(u"A1"_s);
  const pontos::Ponto primeiro = criar();
  gravar(u"A2"_s);
  const pontos::Ponto segundo = criar();
  EXPECT_EQ(pontos::pastaDosPontos(u"Paletra.mdb"_s), u"Paletra.pontos"_s);
  const std::vector<pontos::Ponto> todos = pontos::listarPontos(u"Paletra.mdb"_s);
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].nome, segundo.nome);
  EXPECT_EQ(todos[1].nome, primeiro.nome);
  EXPECT_EQ(pontos::linhasDoPonto(todos[0], u"PRODUTOS"_s), 2);
  EXPECT_EQ(pontos::linhasDoPonto(todos[1], u"PRODUTOS"_s), 1);
  // Each point is one self-contained file: reading it leaves nothing beside it.
  EXPECT_EQ(QDir(u"Paletra.pontos"_s).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PontosDeRestauracaoTest, SoOsMaisNovosFicamESobrasDeUmaMorteSaoLimpas) {
  // What a run killed while copying leaves: a partial point of a process that is gone.
  QDir().mkdir(u"Paletra.pontos"_s);
  pasta_.escrever(u"Paletra.pontos/.ponto-999999.parcial"_s, "metade");
  for (int i = 0; i < 4; ++i) criar(2);
  EXPECT_EQ(pontos::listarPontos(u"Paletra.mdb"_s).size(), 2u);
  EXPECT_FALSE(QFile::exists(u"Paletra.pontos/.ponto-999999.parcial"_s));
}

TEST_F(PontosDeRestauracaoTest, RestaurarEDesfazer) {
  gravar(u"A1"_s);
  const pontos::Ponto comUm = criar();
  gravar(u"A2"_s);
  gravar(u"A3"_s);

  const pontos::Restauracao feita = restaurar(comUm.nome);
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
  const pontos::Ponto ponto = criar();
  gravar(u"A2"_s);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2001-01-01_00-00-00"_s); }), 3024);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"../Paletra"_s); }), 3024);
  {
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      auto banco = DBEngine::OpenDatabase(u"Paletra.mdb"_s, false, false);
      aguardar();
    });
    EXPECT_EQ(numeroDoErro([&] { restaurar(ponto.nome); }), 3045);
  }
  EXPECT_EQ(linhasDeProdutos().size(), 2);
  EXPECT_EQ(pontos::listarPontos(u"Paletra.mdb"_s).size(), 1u) << "nothing was made";
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-restauracao"_s));

  // A point that is no database is refused before anything is replaced.
  pasta_.escrever(u"Paletra.pontos/2030-01-01_00-00-00.mdb"_s, QByteArray(4096, 'x'));
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2030-01-01_00-00-00"_s); }), 3343);
  EXPECT_EQ(linhasDeProdutos().size(), 2);
}

}  // namespace
