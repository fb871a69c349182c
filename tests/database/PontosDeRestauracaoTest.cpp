#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "TesteComBanco.h"
#include "database/DBEngine.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/SqliteEngine.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PontosDeRestauracaoTest : public TesteComBanco {
 protected:
  void gravar(const QString& codigo) {
    auto banco = motor().OpenDatabase(false, false);
    auto tabela = banco->OpenRecordset(produtos::tabela());
    tabela->setIndex(produtos::indice());
    pGravarProduto(*tabela, {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
    tabela->Close();
  }

  DBEngine::Ponto criar(int manter = 10) {
    auto banco = motor().OpenDatabase(false, false, DBEngine::kEsperaPadrao);
    return motor().criarPonto(*banco, u"PRODUTOS"_s, manter);
  }

  DBEngine::Restauracao restaurar(const QString& nome = {}) {
    return motor().restaurarPonto(nome, u"PRODUTOS"_s, 10, eventos_);
  }

  std::vector<DBEngine::Ponto> listar() { return motor().listarPontos(u"PRODUTOS"_s); }

  SemEventos eventos_;
};

TEST_P(PontosDeRestauracaoTest, CriadosMaisNovosPrimeiroComAsLinhasDeCada) {
  gravar(u"A1"_s);
  const DBEngine::Ponto primeiro = criar();
  gravar(u"A2"_s);
  const DBEngine::Ponto segundo = criar();
  EXPECT_EQ(primeiro.linhas, 1);
  EXPECT_EQ(segundo.linhas, 2);
  const std::vector<DBEngine::Ponto> todos = listar();
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].nome, segundo.nome);
  EXPECT_EQ(todos[1].nome, primeiro.nome);
  EXPECT_EQ(todos[0].linhas, 2);
  EXPECT_EQ(todos[1].linhas, 1);
  EXPECT_GE(todos[0].quando, todos[1].quando);
  if (!noServidor()) {
    EXPECT_EQ(sqlite::pontos::pastaDosPontos(u"Paletra.mdb"_s), u"Paletra.pontos"_s);
    // Each point is one self-contained file: reading it leaves nothing beside it.
    EXPECT_EQ(QDir(u"Paletra.pontos"_s).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }
}

// Points made faster than one a second, as a test makes them: those of one second are told
// apart by their sequence number, and the newest are still the ones kept.
TEST_P(PontosDeRestauracaoTest, SoOsMaisNovosFicam) {
  std::vector<QString> feitos;
  const auto fazer = [&] {
    gravar(u"A%1"_s.arg(feitos.size()));
    feitos.push_back(criar(2).nome);
    const std::vector<DBEngine::Ponto> todos = listar();
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].nome, feitos.back());
    EXPECT_EQ(todos[1].nome, feitos[feitos.size() - 2]);
    // The first point holds the empty table, each later one a row more.
    EXPECT_EQ(todos[0].linhas, static_cast<int64_t>(feitos.size() - 1));
    EXPECT_EQ(todos[1].linhas, static_cast<int64_t>(feitos.size() - 2));
  };
  feitos.push_back(criar(2).nome);  // of the empty table
  fazer();
  fazer();
  fazer();
  fazer();
}

TEST_P(PontosDeRestauracaoTest, RestaurarEDesfazer) {
  gravar(u"A1"_s);
  const DBEngine::Ponto comUm = criar();
  gravar(u"A2"_s);
  gravar(u"A3"_s);

  const DBEngine::Restauracao feita = restaurar(comUm.nome);
  EXPECT_EQ(feita.restaurado.nome, comUm.nome);
  EXPECT_EQ(feita.restaurado.linhas, 1);
  EXPECT_EQ(feita.anterior.linhas, 3);
  if (!noServidor()) {
    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-restauracao"_s));
    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-wal"_s)) << "the old file's log is left";
  }
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
  // The restored table takes rows again (the file in WAL mode like every database of ours).
  gravar(u"A4"_s);
  EXPECT_EQ(linhas().size(), 2);

  // The state it replaced is a point of its own: restoring it undoes the restore.
  restaurar(feita.anterior.nome);
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s, u"FOSCO|A2|AZUL|GL|1"_s,
                                   u"FOSCO|A3|AZUL|GL|1"_s}));
  // With no name, the newest point: the one the last restore made.
  restaurar();
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s, u"FOSCO|A4|AZUL|GL|1"_s}));
}

TEST_P(PontosDeRestauracaoTest, RecusasDeixamOBancoComoEstava) {
  gravar(u"A1"_s);
  EXPECT_EQ(numeroDoErro([&] { restaurar(); }), 3024) << "no point yet";
  const DBEngine::Ponto ponto = criar();
  gravar(u"A2"_s);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2001-01-01_00-00-00"_s); }), 3024);
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"../Paletra"_s); }), 3024);
  {
    // An import of another process holds its reservation.
    OutroProcesso outro([&](const OutroProcesso::Aguardar& aguardar) {
      auto reserva = motor().reservar(DBEngine::ModoDeReserva::Compartilhada);
      aguardar();
    });
    EXPECT_EQ(numeroDoErro([&] { restaurar(ponto.nome); }), 3045);
  }
  EXPECT_EQ(linhas().size(), 2);
  EXPECT_EQ(listar().size(), 1u) << "nothing was made";
}

// What only restore points in files have.
class PontosEmArquivosTest : public PontosDeRestauracaoTest {
 protected:
  QString qualMotor() const override { return u"sqlite"_s; }
};

TEST_F(PontosEmArquivosTest, SobrasDeUmaMorteSaoLimpas) {
  // What a run killed while copying leaves: a partial point of a process that is gone.
  QDir().mkdir(u"Paletra.pontos"_s);
  pasta().escrever(u"Paletra.pontos/.ponto-999999.parcial"_s, "metade");
  for (int i = 0; i < 4; ++i) criar(2);
  EXPECT_EQ(listar().size(), 2u);
  EXPECT_FALSE(QFile::exists(u"Paletra.pontos/.ponto-999999.parcial"_s));
}

TEST_F(PontosEmArquivosTest, RecusasDeixamOArquivoComoEstava) {
  gravar(u"A1"_s);
  const DBEngine::Ponto ponto = criar();
  gravar(u"A2"_s);
  {
    // Another program merely holds the file open.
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
  pasta().escrever(u"Paletra.pontos/2030-01-01_00-00-00.mdb"_s, QByteArray(4096, 'x'));
  EXPECT_EQ(numeroDoErro([&] { restaurar(u"2030-01-01_00-00-00"_s); }), 3343);
  EXPECT_EQ(linhasDeProdutos().size(), 2);
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-restauracao"_s));
}

INSTANTIATE_TEST_SUITE_P(Motores, PontosDeRestauracaoTest, ::testing::ValuesIn(kMotores),
                         nomeDoMotor);

}  // namespace
