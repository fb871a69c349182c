#pragma once

#include "PastaDeTrabalho.h"
#include "ServidorPostgres.h"
#include "database/DBEngine.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The engines a test of the engine interface runs on: GoogleTest's parameters, and the suffix
// of each instance's name ("…/sqlite", "…/postgres"; CMake runs the second kind together, on
// one server per test program).
inline constexpr const char* kMotores[] = {"sqlite", "postgres"};
std::string nomeDoMotor(const ::testing::TestParamInfo<const char*>& info);

// The rows of `motor`'s PRODUTOS read through the engine, in the order of ID_PRODUTO: one
// "Acabamento|Codigo|Cor|Embalagem|Preco" text each, prices in ten-thousandths.
QStringList linhasDoMotor(DBEngine& motor);

// A test on a fresh database of the engine its parameter names, holding the empty product
// table as criarBancoProdutos makes it, in a fresh temporary folder that is the current
// directory ("sqlite": Paletra.mdb in that folder; "postgres": a new database on the test
// program's server). Without a server here the postgres instances are skipped. A fixture
// deriving from it does its own set-up in SetUp, after this one's, unless IsSkipped().
class TesteComBanco : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override;

  // The engine under test: the parameter, unless a fixture of one engine says otherwise.
  virtual QString qualMotor() const { return QString::fromLatin1(GetParam()); }
  bool noServidor() const { return bancoNoServidor_ != nullptr; }
  template <typename T>
  T porMotor(T sqlite, T postgres) const {
    return noServidor() ? postgres : sqlite;
  }

  DBEngine& motor() { return *motor_; }
  // The database as --banco names it.
  const QString& destino() const { return destino_; }
  PastaDeTrabalho& pasta() { return *pasta_; }
  ServidorPostgres& servidor() { return AmbientePostgres::servidor(); }
  const ServidorPostgres::Banco& bancoNoServidor() const { return *bancoNoServidor_; }

  QStringList linhas() { return linhasDoMotor(*motor_); }

  // The product table as the import opens it, on a connection of its own: the database and a
  // recordset with its index set, declared in that order so that the recordset closes first.
  struct TabelaDoMotor {
    std::unique_ptr<Database> banco;
    std::unique_ptr<Recordset> tabela;
  };
  TabelaDoMotor abrirTabela();

  // Runs `sql` as another program would: on a connection of its own, with that program's
  // settings rather than the tool's (for the file, SQLite's defaults: no defensive mode,
  // the schema trusted). The file is created when missing.
  void executarComoOutroPrograma(const QString& sql);
  // The same, the connection kept open (and what `sql` began with it: a transaction, its
  // locks) until `enquanto` returns.
  void executarComoOutroPrograma(const QString& sql, const std::function<void()>& enquanto);
  // Leaves the database without any table, for a test that shapes PRODUTOS itself.
  void esvaziarBanco();

 private:
  // Destroyed in reverse: the engine, the server's database, then the folder.
  std::unique_ptr<PastaDeTrabalho> pasta_;
  std::unique_ptr<ServidorPostgres::Banco> bancoNoServidor_;
  QString destino_;
  std::unique_ptr<DBEngine> motor_;
};

// A test of the product table of each engine, opened as the import opens it (abrirTabela).
class TesteComTabela : public TesteComBanco {
 protected:
  void SetUp() override;

  std::unique_ptr<Database> banco_;
  std::unique_ptr<Recordset> tabela_;
};

// A test of one engine on the same set-up: the file engine, for what only a file has.
class TesteComArquivo : public TesteComBanco {
 protected:
  QString qualMotor() const override { return QStringLiteral("sqlite"); }
};
