#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "TesteComBanco.h"
#include "base/Erro.h"
#include "database/DBEngine.h"
#include "database/motores/Motores.h"
#include "produtos/CriarBanco.h"
#include "produtos/Produtos.h"

#include <QDir>
#include <QFile>

#include "database/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The product table of a fresh database of each engine, opened as the import opens it.
class EngineTest : public TesteComTabela {};

// One entry by key, committed.
void gravar(Recordset& tabela, QStringView codigo, int64_t preco = 0) {
  tabela.GravarPorChave({u"", codigo, u"", u""}, produtos::preco(), Moeda::deDezMilesimos(preco),
                        0);
  tabela.confirmar();
}

TEST_P(EngineTest, ErrosDeUso) {
  Recordset& t = *tabela_;
  EXPECT_EQ(numeroDoErro([&] { t.setIndex(u"NAO_EXISTE"_s); }), 3800);
  EXPECT_EQ(numeroDoErro(
                [&] { t.GravarPorChave({u"A"}, produtos::preco(), Moeda::deDezMilesimos(1), 0); }),
            3001)
      << "keys that do not match the index";
  EXPECT_EQ(numeroDoErro([&] {
              t.GravarPorChave({u"", u"A1", u"", u""}, u"NaoExiste"_s, Moeda::deDezMilesimos(1), 0);
              t.confirmar();
            }),
            3265)
      << "a field the table lacks";
  EXPECT_EQ(numeroDoErro([&] { banco_->OpenRecordset(u"NAO_EXISTE"_s); }), 3078);
  t.Close();
  EXPECT_EQ(numeroDoErro([&] { gravar(t, u"A1"); }), 3420);
}

// Another program's unique index over other fields than the key: an entry it refuses is the
// engine's duplicate error, and nothing of it is stored.
TEST_P(EngineTest, IndiceUnicoAlheioRecusaValorDuplicado) {
  gravar(*tabela_, u"A1", 10);
  const QStringList antes = linhas();
  executarComoOutroPrograma(
      porMotor(u"CREATE UNIQUE INDEX preco_unico ON PRODUTOS (Preco)"_s,
               u"CREATE UNIQUE INDEX preco_unico ON \"PRODUTOS\" (\"Preco\")"_s));
  EXPECT_EQ(numeroDoErro([&] { gravar(*tabela_, u"A2", 10); }), 3022);
  EXPECT_EQ(linhas(), antes);
  gravar(*tabela_, u"A2", 20);
  EXPECT_EQ(linhas().size(), 2);
}

TEST_P(EngineTest, EsvaziarApagaTodasAsLinhasDaTabelaNomeada) {
  gravar(*tabela_, u"A1");
  EXPECT_EQ(numeroDoErro([&] { banco_->esvaziar(u"NAO_EXISTE"_s); }), 3078);
  EXPECT_EQ(linhas().size(), 1);
  banco_->esvaziar(u"PRODUTOS"_s);
  EXPECT_TRUE(linhas().isEmpty());
}

TEST_P(EngineTest, CriarBancoNuncaSobrescreve) {
  gravar(*tabela_, u"A1");
  EXPECT_EQ(numeroDoErro([&] { criarBancoProdutos(motor()); }), 3204);
  EXPECT_EQ(linhas().size(), 1);
}

TEST_P(EngineTest, EscritaBloqueadaPorOutroProcessoDaErroDeBloqueio) {
  // What holds the table's write lock in each engine, for as long as its transaction is open.
  const QString travar =
      porMotor(u"BEGIN IMMEDIATE"_s, u"BEGIN; LOCK TABLE \"PRODUTOS\" IN EXCLUSIVE MODE"_s);
  OutroProcesso outro([&](const OutroProcesso::Aguardar& aguardar) {
    executarComoOutroPrograma(travar, aguardar);
  });
  auto banco = motor().OpenDatabase(DBEngine::Acesso::Escrita, std::chrono::milliseconds(50));
  auto tabela = banco->OpenRecordset(u"PRODUTOS"_s);
  tabela->setIndex(produtos::indice());
  const int numero = numeroDoErro([&] { gravar(*tabela, u"A1"); });
  EXPECT_EQ(numero, 3218);
}

// Runs that may change the table: imports side by side, a clearing or a restore alone.
TEST_P(EngineTest, ReservaExclusivaNaoConviveComOutra) {
  using Modo = DBEngine::ModoDeReserva;
  struct Caso {
    Modo tomada;
    Modo pedida;
    bool recusada;
  };
  const Caso casos[] = {
      {Modo::Compartilhada, Modo::Compartilhada, false},
      {Modo::Compartilhada, Modo::Exclusiva, true},
      {Modo::Exclusiva, Modo::Compartilhada, true},
      {Modo::Exclusiva, Modo::Exclusiva, true},
  };
  for (const Caso& caso : casos) {
    const auto nome = [](Modo modo) { return modo == Modo::Exclusiva ? "exclusive" : "shared"; };
    SCOPED_TRACE(std::string(nome(caso.tomada)) + " held, " + nome(caso.pedida) + " asked");
    auto tomada = motor().reservar(caso.tomada);
    EXPECT_EQ(numeroDoErro([&] { motor().reservar(caso.pedida); }), caso.recusada ? 3045 : 0);
    // Once the first is given back, the same request is granted.
    tomada.reset();
    EXPECT_NE(motor().reservar(caso.pedida), nullptr);
  }
}

// A database is missing only where the engine knows it is not there: a file that does not
// exist, a server that answers that it has no such database. One without the table is there,
// and so is one whose server does not answer: opening it tells why.
TEST_P(EngineTest, ExisteSoOQueEstaLa) {
  struct Caso {
    const char* como;
    QString destino;
    bool existe;
  };
  std::vector<Caso> casos = {{"this database", destino(), true}};
  if (noServidor()) {
    casos.push_back({"no such database", servidor().destino(u"nao_existe"_s), false});
    casos.push_back({"no server on the port",
                     u"host=127.0.0.1 port=1 dbname=precos connect_timeout=5"_s, true});
  } else {
    casos.push_back({"no such file", u"nao-existe.mdb"_s, false});
  }
  SemEventos eventos;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    EXPECT_EQ(motorPara(caso.destino)->existe(eventos), caso.existe);
  }
  executarComoOutroPrograma(porMotor(u"DROP TABLE PRODUTOS"_s, u"DROP TABLE \"PRODUTOS\""_s));
  EXPECT_TRUE(motor().existe(eventos)) << "without the table";
}

// What only a database file has.
class EngineArquivoTest : public TesteComArquivo {};

TEST_F(EngineArquivoTest, AberturaFalha) {
  QDir().mkdir(u"pasta.mdb"_s);
  pasta().escrever(u"lixo.mdb"_s, QByteArray(8192, '\x5a'));
  pasta().escrever(u"vazio.mdb"_s, QByteArray());
  const std::pair<const char16_t*, int> casos[] = {
      {u"nao-existe.mdb", 3024},
      {u"pasta.mdb", 3024},
      {u"lixo.mdb", 3343},
      {u"vazio.mdb", 3343},
  };
  for (const auto& [nome, numero] : casos) {
    EXPECT_EQ(numeroDoErro([&] {
                sqlite::abrirArquivo(QString::fromUtf16(nome), DBEngine::Acesso::Escrita,
                                     DBEngine::kEsperaPadrao);
              }),
              numero)
        << QString::fromUtf16(nome).toStdString();
  }
  EXPECT_EQ(QFile(u"lixo.mdb"_s).size(), 8192) << "a file that is no database is never written";
}

INSTANTIATE_TEST_SUITE_P(Motores, EngineTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace
