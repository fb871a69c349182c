// Databases that other programs changed in ways that would make a careless engine report rows
// stored that are not, change rows it was not asked to, or never stop.
#include "NumeroDoErro.h"
#include "PastaDeTrabalho.h"
#include "TabelaAberta.h"
#include "TesteComBanco.h"
#include "database/DBEngine.h"
#include "database/sqlite/Sqlite.h"
#include "produtos/ExportarCsv.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"

#include <QDir>
#include <QFile>

#include "database/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void executar(const QString& sql) {
  sqlite::Conexao c = sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // The foreign program works with its own, default settings.
  sqlite3_db_config(c.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
  sqlite3_db_config(c.get(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  sqlite::executar(c.get(), sql, {});
}

tpProduto produto(const QString& codigo, int64_t preco) {
  return {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(preco)};
}

class BancoHostilTest : public ::testing::Test {
 protected:
  PastaDeTrabalho pasta_;
};

TEST_F(BancoHostilTest, ColunaChamadaRowidNaoDesviaAAtualizacao) {
  struct Caso {
    // Before the product fields; every row holds 2 in each, the row id of the row updated, so
    // that an update addressed through one of them reaches every row.
    const char* colunas;
    int extras;
    bool aceita;
  };
  const Caso casos[] = {
      {"rowid", 1, true},
      {"oid", 1, true},
      {"_rowid_", 1, true},
      {"rowid, oid", 2, true},
      // No name left for the row id: refused before anything is written.
      {"rowid, oid, _rowid_", 3, false},
  };
  for (const Caso& caso : casos) {
    QFile::remove(u"Paletra.mdb"_s);
    QStringList uns;
    for (int i = 0; i < caso.extras; ++i) uns << u"%1"_s;
    const QString valores = uns.join(u", "_s) + u", "_s;
    executar(
        u"CREATE TABLE PRODUTOS (%1, Acabamento, Codigo, Cor, Embalagem, Preco);"
        u"CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);"_s.arg(
            QString::fromLatin1(caso.colunas)) +
        u"INSERT INTO PRODUTOS VALUES ("_s + QString(valores).replace(u"%1"_s, u"2"_s) +
        u"'FOSCO', 'A1', 'AZUL', 'GL', 10), ("_s + QString(valores).replace(u"%1"_s, u"2"_s) +
        u"'FOSCO', 'A2', 'AZUL', 'GL', 20), ("_s + QString(valores).replace(u"%1"_s, u"2"_s) +
        u"'FOSCO', 'A3', 'AZUL', 'GL', 30)"_s);
    const int numero =
        numeroDoErro([] { pGravarProduto(*TabelaAberta::abrir().tabela, produto(u"A2"_s, 99)); });
    EXPECT_EQ(numero, caso.aceita ? 0 : 3000) << caso.colunas;
    EXPECT_EQ(linhasDeProdutos(),
              QStringList({u"FOSCO|A1|AZUL|GL|10"_s,
                           caso.aceita ? u"FOSCO|A2|AZUL|GL|99"_s : u"FOSCO|A2|AZUL|GL|20"_s,
                           u"FOSCO|A3|AZUL|GL|30"_s}))
        << caso.colunas;
  }
}

TEST_F(BancoHostilTest, EntradaRecusadaNaoDeixaOBancoPreso) {
  // An entry the table refuses is undone alone and ends its group at once: otherwise every
  // other writer would wait on the group's lock until the run ends.
  executar(
      u"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco);"
      u"CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);"
      u"CREATE TRIGGER recusa BEFORE INSERT ON PRODUTOS WHEN NEW.Codigo = 'RUIM' BEGIN "
      u"SELECT RAISE(ABORT, 'recusado'); END;"
      u"CREATE TRIGGER recusa_alteracao BEFORE UPDATE ON PRODUTOS WHEN NEW.Preco = 666 BEGIN "
      u"SELECT RAISE(ABORT, 'recusado'); END;"_s);
  TabelaAberta aberta = TabelaAberta::abrir();
  pGravarProduto(*aberta.tabela, produto(u"A1"_s, 10));
  EXPECT_EQ(numeroDoErro([&] { pGravarProduto(*aberta.tabela, produto(u"RUIM"_s, 20)); }), 3000);
  EXPECT_EQ(numeroDoErro([&] { pGravarProduto(*aberta.tabela, produto(u"A1"_s, 666)); }), 3000);
  // Another program writes without waiting, and the next entry is stored.
  executar(u"INSERT INTO PRODUTOS VALUES ('FOSCO', 'OUTRO', 'AZUL', 'GL', 30)"_s);
  pGravarProduto(*aberta.tabela, produto(u"A2"_s, 40));
  aberta.tabela->confirmar();
  EXPECT_EQ(aberta.tabela->contagem().incluidos, 2);
  EXPECT_EQ(aberta.tabela->contagem().atualizados, 0);
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|10"_s, u"FOSCO|A2|AZUL|GL|40"_s,
                                             u"FOSCO|OUTRO|AZUL|GL|30"_s}));
}

// Triggers another program put on the table, in each engine's own terms.
class GatilhoAlheioTest : public TesteComBanco {
 protected:
  // The table as the import opens it; each call a connection of its own.
  std::pair<std::unique_ptr<Database>, std::unique_ptr<Recordset>> abrir() {
    auto [banco, tabela] = abrirTabela();
    return {std::move(banco), std::move(tabela)};
  }
  // One entry, confirmed: an engine that sends rows ahead has stored it, or failed, on return.
  static void gravar(Recordset& tabela, const tpProduto& entrada) {
    pGravarProduto(tabela, entrada);
    tabela.confirmar();
  }
};

TEST_P(GatilhoAlheioTest, GatilhoQueDescartaAGravacaoEhErro) {
  gravar(*abrir().second, produto(u"A1"_s, 10));
  executarComoOutroPrograma(
      porMotor(u"CREATE TRIGGER descarta_inclusao BEFORE INSERT ON PRODUTOS BEGIN "
               u"SELECT RAISE(IGNORE); END;"
               u"CREATE TRIGGER descarta_alteracao BEFORE UPDATE ON PRODUTOS BEGIN "
               u"SELECT RAISE(IGNORE); END;"_s,
               u"CREATE FUNCTION descarta() RETURNS trigger LANGUAGE plpgsql AS "
               u"'BEGIN RETURN NULL; END';"
               u"CREATE TRIGGER descarta_inclusao BEFORE INSERT ON \"PRODUTOS\" "
               u"FOR EACH ROW EXECUTE FUNCTION descarta();"
               u"CREATE TRIGGER descarta_alteracao BEFORE UPDATE ON \"PRODUTOS\" "
               u"FOR EACH ROW EXECUTE FUNCTION descarta();"_s));
  auto [banco, tabela] = abrir();
  try {
    gravar(*tabela, produto(u"A2"_s, 20));
    FAIL() << "an insert that stored nothing passed";
  } catch (const Erro& erro) {
    EXPECT_EQ(erro.numero(), 3000);
    EXPECT_TRUE(erro.descricao().contains(u"FOSCO, A2, AZUL, GL"_s))
        << erro.descricao().toStdString();
  }
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|10"_s}));
  try {
    gravar(*tabela, produto(u"A1"_s, 30));
    FAIL() << "an update that stored nothing passed";
  } catch (const Erro& erro) {
    // The server writes an entry with one statement, which cannot tell an update a trigger
    // discarded from an insert: the engine error of the contract for that case.
    EXPECT_EQ(erro.numero(), noServidor() ? 3000 : 3167);
    EXPECT_TRUE(erro.descricao().contains(u"FOSCO, A1, AZUL, GL"_s))
        << erro.descricao().toStdString();
  }
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|10"_s}));
}

TEST_P(GatilhoAlheioTest, GatilhoSemFimPodeSerInterrompido) {
  gravar(*abrir().second, produto(u"A1"_s, 10));
  executarComoOutroPrograma(porMotor(
      u"CREATE TRIGGER sem_fim BEFORE INSERT ON PRODUTOS BEGIN SELECT count(*) FROM "
      u"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); "
      u"END;"_s,
      u"CREATE FUNCTION sem_fim() RETURNS trigger LANGUAGE plpgsql AS "
      u"'BEGIN PERFORM pg_sleep(3600); RETURN NEW; END';"
      u"CREATE TRIGGER sem_fim BEFORE INSERT ON \"PRODUTOS\" "
      u"FOR EACH ROW EXECUTE FUNCTION sem_fim();"_s));
  auto [banco, tabela] = abrir();
  // The file engine asks from inside SQLite's virtual machine, the server engine while it
  // waits for the answer, every 50 ms: a few asks are enough there.
  const int ate = porMotor(100, 3);
  int perguntas = 0;
  // Asked no more once it said yes; and a statement that would hang after it is stopped too.
  banco->definirInterrupcao([&] { return ++perguntas >= ate; });
  EXPECT_EQ(numeroDoErro([&] { gravar(*tabela, produto(u"A2"_s, 20)); }), 3059);
  EXPECT_EQ(perguntas, ate);
  // The statement was undone; the connection goes on and rows before it stay. The server's
  // upsert of a known key proposes an insert first, which runs the trigger: it goes there.
  if (noServidor()) executarComoOutroPrograma(u"DROP TRIGGER sem_fim ON \"PRODUTOS\""_s);
  gravar(*tabela, produto(u"A1"_s, 11));
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|11"_s}));
}

// A restore that a trigger keeps from putting every row of the point back is undone whole, on
// either engine: the table is never left short of the point's rows.
TEST_P(GatilhoAlheioTest, RestauracaoQueUmGatilhoEncurtaEhDesfeita) {
  gravar(*abrir().second, produto(u"A1"_s, 10));
  const DBEngine::Ponto ponto =
      motor().OpenDatabase(DBEngine::Acesso::Escrita)->criarPonto(produtos::tabela(), 10);
  gravar(*abrir().second, produto(u"A2"_s, 20));
  executarComoOutroPrograma(
      porMotor(u"CREATE TRIGGER descarta BEFORE INSERT ON PRODUTOS BEGIN "
               u"SELECT RAISE(IGNORE); END;"_s,
               u"CREATE FUNCTION descarta() RETURNS trigger LANGUAGE plpgsql AS "
               u"'BEGIN RETURN NULL; END';"
               u"CREATE TRIGGER descarta BEFORE INSERT ON \"PRODUTOS\" "
               u"FOR EACH ROW EXECUTE FUNCTION descarta();"_s));
  SemEventos eventos;
  try {
    motor().restaurarPonto(ponto.nome, produtos::tabela(), 10, eventos);
    FAIL() << "a restore that put no row back passed";
  } catch (const Erro& erro) {
    EXPECT_EQ(erro.numero(), 3000);
    EXPECT_TRUE(erro.descricao().contains(u"pôs 0 das 1 linhas"_s))
        << erro.descricao().toStdString();
  }
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|10"_s, u"FOSCO|A2|AZUL|GL|20"_s}));
}

// Clearing the table stops when asked, as any long statement does, and deletes nothing.
TEST_P(GatilhoAlheioTest, EsvaziarComGatilhoSemFimPodeSerInterrompido) {
  gravar(*abrir().second, produto(u"A1"_s, 10));
  executarComoOutroPrograma(porMotor(
      u"CREATE TRIGGER sem_fim BEFORE DELETE ON PRODUTOS BEGIN SELECT count(*) FROM "
      u"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); "
      u"END;"_s,
      u"CREATE FUNCTION sem_fim() RETURNS trigger LANGUAGE plpgsql AS "
      u"'BEGIN PERFORM pg_sleep(3600); RETURN OLD; END';"
      u"CREATE TRIGGER sem_fim BEFORE DELETE ON \"PRODUTOS\" "
      u"FOR EACH ROW EXECUTE FUNCTION sem_fim();"_s));
  auto banco = motor().OpenDatabase(DBEngine::Acesso::Escrita);
  banco->definirInterrupcao([] { return true; });
  EXPECT_EQ(numeroDoErro([&] { banco->esvaziar(produtos::tabela()); }), 3059);
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|10"_s}));
}

TEST_F(BancoHostilTest, ConexoesNaoConfiamNoEsquemaAlheio) {
  pasta_.criarBanco();
  TabelaAberta aberta = TabelaAberta::abrir();
  sqlite3* db = aberta.banco->conexao();
  int defensivo = -1;
  int confiavel = -1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensivo);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &confiavel);
  EXPECT_EQ(defensivo, 1);
  EXPECT_EQ(confiavel, 0);
  // A view of another program that calls a function with side effects does not run it for us.
  executar(u"CREATE VIEW v AS SELECT load_extension('x') AS y"_s);
  EXPECT_NE(numeroDoErro([&] { sqlite::executar(db, u"SELECT * FROM v"_s, {}); }), 0);
}

QByteArray exportar() {
  std::FILE* saida = std::tmpfile();
  sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
  exportarProdutos(motor, saida, FormatoDeExportacao::Csv);
  std::rewind(saida);
  QByteArray texto;
  char bloco[4096];
  size_t lidos;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, saida)) > 0) texto.append(bloco, lidos);
  std::fclose(saida);
  return texto;
}

TEST_F(BancoHostilTest, PrecoDeOutroTipoNuncaViraOutroNumero) {
  struct Caso {
    const char* preco;
    const char* exportado;  // nullptr: an error naming the row
  };
  const Caso casos[] = {
      {"125000", "12.5000"}, {"12.5", "12.5000"},  {"12.34", "12.3400"}, {"-0.0001", "-0.0001"},
      {"1e3", "1000.0000"},  {"0.00001", nullptr}, {"'12,50'", nullptr}, {"'125000'", nullptr},
      {"x'00'", nullptr},    {"NULL", nullptr},    {"1e300", nullptr},
  };
  for (const Caso& caso : casos) {
    QFile::remove(u"Paletra.mdb"_s);
    executar(
        u"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco);"
        u"CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);"
        u"INSERT INTO PRODUTOS VALUES ('FOSCO', 'A1', 'AZUL', 'GL', %1)"_s.arg(
            QString::fromLatin1(caso.preco)));
    if (caso.exportado) {
      EXPECT_TRUE(exportar().endsWith(QByteArray("FOSCO,A1,AZUL,GL,") + caso.exportado + "\r\n"))
          << caso.preco;
    } else {
      try {
        exportar();
        ADD_FAILURE() << caso.preco << " was exported";
      } catch (const Erro& erro) {
        EXPECT_EQ(erro.numero(), 13) << caso.preco;
        EXPECT_TRUE(erro.descricao().contains(u"(FOSCO, A1, AZUL, GL)"_s))
            << erro.descricao().toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Motores, GatilhoAlheioTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace

namespace {

QByteArray conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database file replaced at its path (a `mv` over it) or removed while a run has it open:
// nothing more is committed, the group under way (or the run's end, when the file goes after
// its last commit) fails with 3043 saying so, and the file now at the path is left as it came,
// with no log of the old one beside it for SQLite to replay into it.
TEST_F(BancoHostilTest, ArquivoTrocadoDuranteOUsoFicaComoVeio) {
  struct Caso {
    const char* nome;
    bool removido;
    bool depoisDaUltimaConfirmacao;
  };
  const Caso casos[] = {
      {"replaced between two groups", false, false},
      {"replaced after the last commit", false, true},
      {"removed between two groups", true, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : QDir().entryList(QDir::Files | QDir::Hidden)) QFile::remove(nome);
    pasta_.criarBanco();
    // The new file: a database of its own, in WAL mode as every one of ours, with its own row.
    pasta_.criarBanco(u"novo.mdb"_s);
    {
      sqlite::Conexao c = sqlite::abrir(u"novo.mdb"_s, SQLITE_OPEN_READWRITE);
      sqlite::executar(c.get(), u"INSERT INTO PRODUTOS VALUES ('NOVO', 'N1', 'COR', 'GL', 7)"_s,
                       {});
    }
    const QByteArray novo = conteudo(u"novo.mdb"_s);
    ASSERT_FALSE(novo.isEmpty());
    const auto trocar = [&] {
      ASSERT_EQ(caso.removido ? ::unlink("Paletra.mdb") : ::rename("novo.mdb", "Paletra.mdb"), 0);
    };

    TabelaAberta aberta = TabelaAberta::abrir();
    pGravarProduto(*aberta.tabela, produto(u"A1"_s, 1), 1);
    aberta.tabela->confirmar();  // the old file's log holds a group now
    if (!caso.depoisDaUltimaConfirmacao) trocar();
    pGravarProduto(*aberta.tabela, produto(u"A2"_s, 2), 2);
    if (caso.depoisDaUltimaConfirmacao) {
      aberta.tabela->confirmar();
      trocar();
    }
    try {
      aberta.tabela->confirmarDuravel();
      ADD_FAILURE() << "no error";
    } catch (const Erro& erro) {
      EXPECT_EQ(erro.numero(), 3043);
      EXPECT_TRUE(erro.descricao().contains(u"não é mais o que foi aberto"_s))
          << erro.descricao().toStdString();
      EXPECT_EQ(erro.referencia(),
                caso.depoisDaUltimaConfirmacao ? std::nullopt : std::optional<int64_t>(2));
    }
    aberta.tabela->Close();
    aberta.banco->Close();

    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-wal"_s)) << "the old file's log is left beside";
    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-shm"_s));
    if (caso.removido) {
      EXPECT_FALSE(QFile::exists(u"Paletra.mdb"_s));
    } else {
      EXPECT_EQ(conteudo(u"Paletra.mdb"_s), novo) << "the new file changed";
      EXPECT_EQ(linhasDeProdutos(), QStringList{u"NOVO|N1|COR|GL|7"_s});
    }
  }
}

}  // namespace
