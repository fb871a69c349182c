#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "TesteComBanco.h"
#include "database/DBEngine.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/Sqlite.h"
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
    auto banco = motor().OpenDatabase(DBEngine::Acesso::Escrita);
    auto tabela = banco->OpenRecordset(produtos::tabela());
    tabela->setIndex(produtos::indice());
    pGravarProduto(*tabela, {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
    tabela->Close();
  }

  DBEngine::Ponto criar(int manter = 10) {
    auto banco = motor().OpenDatabase(DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
    return banco->criarPonto(u"PRODUTOS"_s, manter);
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

// A run refused because another holds the database says what that other one does: an import,
// or a restore of a point (the window's undo among them), whether the one refused restores or
// imports.
TEST_P(PontosDeRestauracaoTest, RecusaDizOQueEstaEmAndamento) {
  gravar(u"A1"_s);
  const DBEngine::Ponto ponto = criar();
  // A restore stopped at its turn for the window, its reservation held; it goes no further.
  class RestauracaoParada final : public Yielder {
   public:
    explicit RestauracaoParada(const OutroProcesso::Aguardar& aguardar) : aguardar_(aguardar) {}
    void yieldToEvents() override {
      if (++turnos_ < 2) return;
      aguardar_();
      throw ProgramaEncerrado{};
    }

   private:
    const OutroProcesso::Aguardar& aguardar_;
    int turnos_ = 0;
  };
  struct Caso {
    const char* quem;
    std::function<void(const OutroProcesso::Aguardar&)> segurar;
    QString dito;
    QString naoDito;
  };
  const Caso casos[] = {
      {"importação",
       [&](const OutroProcesso::Aguardar& aguardar) {
         auto reserva = motor().reservar(DBEngine::ModoDeReserva::Compartilhada);
         aguardar();
       },
       u"Outra importação está em andamento"_s, u"restauração"_s},
      {"restauração",
       [&](const OutroProcesso::Aguardar& aguardar) {
         RestauracaoParada parada(aguardar);
         motor().restaurarPonto(ponto.nome, u"PRODUTOS"_s, 10, parada);
       },
       u"Uma restauração de ponto está em andamento"_s, u"importação"_s},
  };
  const auto recusa = [](const std::function<void()>& operacao) {
    try {
      operacao();
    } catch (const Erro& erro) {
      return u"%1 %2"_s.arg(erro.numero()).arg(erro.descricao());
    }
    return QString();
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.quem);
    const OutroProcesso outro(caso.segurar);
    for (const QString& texto : {recusa([&] { restaurar(ponto.nome); }), recusa([&] {
                                   motor().reservar(DBEngine::ModoDeReserva::Exclusiva);
                                 })}) {
      EXPECT_TRUE(texto.startsWith(u"3045 "_s)) << texto.toStdString();
      EXPECT_TRUE(texto.contains(caso.dito)) << texto.toStdString();
      EXPECT_FALSE(texto.contains(caso.naoDito)) << texto.toStdString();
    }
  }
  EXPECT_EQ(linhas().size(), 1);
  EXPECT_EQ(listar().size(), 1u) << "nothing was made";
}

// What only restore points in files have.
class PontosEmArquivosTest : public PontosDeRestauracaoTest {
 protected:
  QString qualMotor() const override { return u"sqlite"_s; }
};

TEST_F(PontosEmArquivosTest, SobrasDeUmaMorteSaoLimpas) {
  // What a run killed while copying leaves: a partial point of a process that is gone, and
  // the journal SQLite wrote beside it.
  QDir().mkdir(u"Paletra.pontos"_s);
  const QStringList sobras{u"Paletra.pontos/.ponto-999999.parcial"_s,
                           u"Paletra.pontos/.ponto-999999.parcial-journal"_s};
  for (const QString& sobra : sobras) pasta().escrever(sobra, "metade");
  for (int i = 0; i < 4; ++i) criar(2);
  EXPECT_EQ(listar().size(), 2u);
  for (const QString& sobra : sobras) EXPECT_FALSE(QFile::exists(sobra)) << sobra.toStdString();
}

TEST_F(PontosEmArquivosTest, RecusasDeixamOArquivoComoEstava) {
  gravar(u"A1"_s);
  const DBEngine::Ponto ponto = criar();
  gravar(u"A2"_s);
  {
    // Another program merely holds the file open.
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita,
                                        DBEngine::kEsperaPadrao);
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

// Points are ranked by the order they were made in, never by the time in their names: a run
// under a clock set back (or in another time zone) keeps its own point and restores from it.
TEST_F(PontosEmArquivosTest, OrdemDeCriacaoNaoORelogio) {
  gravar(u"A1"_s);
  criar();
  // Points of a clock that ran ahead, in both forms of name.
  QDir().mkdir(u"Paletra.pontos"_s);
  const QString feito = listar().front().nome;
  QFile::copy(u"Paletra.pontos/"_s + feito + u".mdb"_s,
              u"Paletra.pontos/2031-01-01_00-00-00.mdb"_s);
  const QString adiantado = u"0002_2031-01-01_00-00-00Z"_s;
  QFile::copy(u"Paletra.pontos/"_s + feito + u".mdb"_s,
              u"Paletra.pontos/"_s + adiantado + u".mdb"_s);
  gravar(u"A2"_s);

  const DBEngine::Ponto novo = criar(2);
  const std::vector<DBEngine::Ponto> todos = listar();
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].nome, novo.nome) << "the point just made must survive its rotation";
  EXPECT_EQ(todos[1].nome, adiantado);
  EXPECT_TRUE(novo.nome.startsWith(u"0003_"_s)) << novo.nome.toStdString();
  EXPECT_TRUE(novo.nome.endsWith(u'Z')) << novo.nome.toStdString();
  EXPECT_EQ(novo.linhas, 2);

  // With no name, the newest is the last made; a point can be named by its order alone.
  gravar(u"A3"_s);
  const DBEngine::Restauracao feita = restaurar();
  EXPECT_EQ(feita.restaurado.nome, novo.nome);
  EXPECT_EQ(linhas().size(), 2);
  EXPECT_TRUE(QFile::exists(u"Paletra.pontos/"_s + feita.anterior.nome + u".mdb"_s))
      << "the undo point of a restore is never rotated away";
  restaurar(u"2"_s);
  EXPECT_EQ(linhas().size(), 1);
}

// A file may hold other programs' tables: a restore puts back the product table alone, by
// field name, in one transaction.
TEST_F(PontosEmArquivosTest, RestauraSoATabelaPorNomeDeCampo) {
  executarComoOutroPrograma(
      u"CREATE TABLE CLIENTES (nome TEXT); INSERT INTO CLIENTES VALUES ('Ana');"_s);
  gravar(u"A1"_s);
  const DBEngine::Ponto ponto = criar();
  // Another program rebuilds the table with its fields in another order, and adds a client.
  executarComoOutroPrograma(
      u"CREATE TABLE NOVA (Preco CURRENCY NOT NULL DEFAULT 0, Embalagem TEXT(12) NOT NULL "
      u"DEFAULT '' COLLATE NOCASE, Cor TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE, Codigo "
      u"TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE, Acabamento TEXT(50) NOT NULL DEFAULT '' "
      u"COLLATE NOCASE);"
      u"INSERT INTO NOVA (Acabamento, Codigo, Cor, Embalagem, Preco) SELECT Acabamento, Codigo, "
      u"Cor, Embalagem, Preco FROM PRODUTOS; DROP TABLE PRODUTOS; ALTER TABLE NOVA RENAME TO "
      u"PRODUTOS; CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);"
      u"INSERT INTO CLIENTES VALUES ('Bia');"_s);
  gravar(u"A2"_s);

  restaurar(ponto.nome);
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
  auto banco =
      sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Leitura, DBEngine::kEsperaPadrao);
  sqlite::Instrucao contar =
      sqlite::preparar(banco->conexao(), u"SELECT count(*) FROM CLIENTES"_s, {});
  ASSERT_EQ(sqlite3_step(contar.get()), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(contar.get(), 0), 2) << "another program's rows were rolled back";
}

// A point that cannot give every field or unique index back is refused before anything
// changes; with no points kept, a restore still makes its undo point and removes none.
TEST_F(PontosEmArquivosTest, PontoIncompletoRecusadoENenhumApagadoSemRotacao) {
  gravar(u"A1"_s);
  const DBEngine::Ponto ponto = criar();
  const QString arquivoDoPonto = u"Paletra.pontos/"_s + ponto.nome + u".mdb"_s;
  const struct {
    const char16_t* nome;
    const char16_t* mudanca;
    int erro;
  } casos[] = {
      {u"0100_2020-01-01_00-00-00Z", u"ALTER TABLE PRODUTOS DROP COLUMN Preco", 3265},
      {u"0101_2020-01-01_00-00-00Z", u"DROP INDEX ID_PRODUTO", 3800},
      {u"0102_2020-01-01_00-00-00Z", u"DROP TABLE PRODUTOS", 3078},
  };
  for (const auto& caso : casos) {
    const QString nome = QString::fromUtf16(caso.nome);
    const QString copia = u"Paletra.pontos/"_s + nome + u".mdb"_s;
    ASSERT_TRUE(QFile::copy(arquivoDoPonto, copia));
    {
      auto banco = sqlite::abrirArquivo(copia, DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
      sqlite::executar(banco->conexao(), QString::fromUtf16(caso.mudanca), {});
    }
    gravar(u"A2"_s);
    EXPECT_EQ(numeroDoErro([&] { restaurar(nome); }), caso.erro) << nome.toStdString();
    EXPECT_EQ(linhas().size(), 2);
    QFile::remove(copia);
  }
  EXPECT_EQ(listar().size(), 1u) << "a refused restore makes no point";

  const size_t antes = listar().size();
  motor().restaurarPonto(ponto.nome, u"PRODUTOS"_s, 0, eventos_);
  EXPECT_EQ(listar().size(), antes + 1);
  EXPECT_EQ(linhas().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, PontosDeRestauracaoTest, ::testing::ValuesIn(kMotores),
                         nomeDoMotor);

}  // namespace
