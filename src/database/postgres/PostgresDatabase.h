#pragma once

#include "database/Database.h"
#include "database/postgres/Postgres.h"

#include <QString>

#include <functional>
#include <memory>

namespace postgres {

// The session of a live reservation: the connection whose advisory lock keeps other runs out,
// on which the run's database then works, so that the lock and the run's writes end together
// (a session the server closes takes both: no write goes on without the lock).
struct SessaoReservada {
  explicit SessaoReservada(Conexao conexaoDada)
      : conexao(std::move(conexaoDada)), marca(conexao.get()) {}

  Conexao conexao;
  MarcaDeReserva marca;   // gone before the connection
  bool comBanco = false;  // a database works on it now
};

// An open connection to the server's database: its own, or the one of the reservation it was
// opened under.
class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(Conexao conexao, QString nome);
  PostgresDatabase(std::shared_ptr<SessaoReservada> reservada, QString nome);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  std::unique_ptr<Recordset> OpenRecordset(const QString& tabela) override;
  void esvaziar(const QString& tabela) override;
  PontoDeRestauracao criarPonto(const QString& tabela, int manter) override;
  void definirInterrupcao(std::function<bool()> parar) override { parar_ = std::move(parar); }
  void Close() override;
  const QString& nome() const override { return nome_; }

  // For the engine's own operations; throws 3420 once closed.
  PGconn* conexao() const;
  // What long waits ask before they cancel a statement (empty: never).
  const std::function<bool()>* parar() const { return parar_ ? &parar_ : nullptr; }

 private:
  Conexao propria_;
  std::shared_ptr<SessaoReservada> reservada_;
  PGconn* conexao_ = nullptr;
  QString nome_;
  std::function<bool()> parar_;
};

}  // namespace postgres
