/*
 * Set-up and helpers for tests run on each engine. SetUp makes a working folder and picks either
 * the file or a fresh server database by qualMotor. It then builds the engine and the empty
 * product table. The other helpers read rows through the engine, open the table as the import
 * does, run SQL on a separate connection and empty the database.
 */
#include "TesteComBanco.h"

#include "database/Recordset.h"
#include "database/postgres/Postgres.h"
#include "database/postgres/PostgresEngine.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "produtos/CriarBanco.h"
#include "produtos/Produtos.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The parameter text becomes each instance's name suffix.
std::string nomeDoMotor(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

QStringList linhasDoMotor(DBEngine& motor) {
  std::unique_ptr<Database> banco = motor.OpenDatabase(DBEngine::Acesso::Leitura);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(produtos::tabela());
  tabela->setIndex(produtos::indice());
  // Each row's text is these index values in order, followed by the price.
  const QStringList& chaves = produtos::definicao().camposDoIndice;
  QStringList linhas;
  for (tabela->MoveFirst(); !tabela->Eof(); tabela->MoveNext()) {
    QStringList valores;
    for (const QString& chave : chaves) valores << tabela->texto(chave);
    // Example: keys A, 100, AZUL, 1L and price 12.5 give "A|100|AZUL|1L|125000".
    linhas << valores.join(u'|') + u'|' +
                  QString::number(tabela->moeda(produtos::preco(), valores).dezMilesimos());
  }
  // The recordset is closed before its database.
  tabela->Close();
  banco->Close();
  return linhas;
}

void TesteComBanco::SetUp() {
  // The folder comes first, so the relative "Paletra.mdb" is made inside it.
  pasta_ = std::make_unique<PastaDeTrabalho>();
  const QString nome = qualMotor();
  if (nome == u"postgres") {
    try {
      bancoNoServidor_ = servidor().novoBanco();
    } catch (const ServidorIndisponivel& erro) {
      // GTEST_SKIP returns from SetUp, leaving motor_ null.
      GTEST_SKIP() << erro.what();
    }
    destino_ = bancoNoServidor_->destino();
    motor_ = std::make_unique<postgres::PostgresEngine>(destino_);
  } else {
    // ASSERT_EQ returns from SetUp on any other name, before an engine is made.
    ASSERT_EQ(nome, u"sqlite");
    destino_ = u"Paletra.mdb"_s;
    motor_ = std::make_unique<sqlite::SqliteEngine>(destino_);
  }
  criarBancoProdutos(*motor_);
}

void TesteComBanco::executarComoOutroPrograma(const QString& sql) {
  // On the server, SQL runs as the superuser on a connection of its own.
  if (noServidor()) {
    servidor().executar(sql, bancoNoServidor_->nome());
    return;
  }
  // On the file, the empty callback closes the connection right after the SQL.
  executarComoOutroPrograma(sql, [] {});
}

void TesteComBanco::executarComoOutroPrograma(const QString& sql,
                                              const std::function<void()>& enquanto) {
  if (noServidor()) {
    postgres::Conexao c = postgres::conectar(destino_, bancoNoServidor_->nome());
    postgres::executar(c.get(), sql, {});
    enquanto();
    return;
  }
  sqlite::Conexao c = sqlite::abrir(destino_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // Trusted schema on and defensive mode off, SQLite's defaults rather than the tool's.
  sqlite3_db_config(c.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
  sqlite3_db_config(c.get(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  // c stays open until enquanto returns, keeping any transaction and locks that `sql` began.
  sqlite::executar(c.get(), sql, {});
  enquanto();
}

void TesteComBanco::esvaziarBanco() {
  if (noServidor()) {
    // The tool's collation lives in the schema too: nothing of ours is left.
    executarComoOutroPrograma(
        u"DROP SCHEMA public CASCADE; CREATE SCHEMA public AUTHORIZATION pg_database_owner; "
        u"GRANT USAGE ON SCHEMA public TO PUBLIC"_s);
    return;
  }
  // Removing the sidecar files too means the next open finds no leftover WAL to replay.
  for (const QString& sufixo : {u""_s, u"-wal"_s, u"-shm"_s}) QFile::remove(destino_ + sufixo);
}

TesteComBanco::TabelaDoMotor TesteComBanco::abrirTabela() {
  TabelaDoMotor aberta;
  aberta.banco = motor().OpenDatabase(DBEngine::Acesso::Escrita);
  aberta.tabela = aberta.banco->OpenRecordset(produtos::tabela());
  aberta.tabela->setIndex(produtos::indice());
  return aberta;
}

void TesteComTabela::SetUp() {
  TesteComBanco::SetUp();
  // A skipped base has no engine, so opening the table would dereference a null motor_.
  if (IsSkipped()) return;
  auto [banco, tabela] = abrirTabela();
  banco_ = std::move(banco);
  tabela_ = std::move(tabela);
}
