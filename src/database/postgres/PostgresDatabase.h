#pragma once

#include "database/Database.h"
#include "database/postgres/Postgres.h"

#include <QString>

#include <functional>
#include <memory>

namespace postgres {

// An open connection to the server's database. It owns its connection.
class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(Conexao conexao, QString nome);
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  std::unique_ptr<Recordset> OpenRecordset(const QString& tabela) override;
  void Execute(const QString& sql) override;
  void definirInterrupcao(std::function<bool()> parar) override { parar_ = std::move(parar); }
  void Close() override;
  const QString& nome() const override { return nome_; }

  // For the engine's own operations; throws 3420 once closed.
  PGconn* conexao() const;
  // What long waits ask before they cancel a statement (empty: never).
  const std::function<bool()>* parar() const { return parar_ ? &parar_ : nullptr; }

 private:
  Conexao conexao_;
  QString nome_;
  std::function<bool()> parar_;
};

// `banco` as a database of this engine; throws 5 for one of another engine.
PostgresDatabase& daqui(Database& banco);

}  // namespace postgres
