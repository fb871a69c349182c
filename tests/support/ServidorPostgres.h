#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <memory>
#include <optional>
#include <stdexcept>

// The server's programs are not installed here: the tests that need a server are skipped.
class ServidorIndisponivel : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A throw-away PostgreSQL cluster of its own: made and started in a new temporary folder by
// servidor-postgres.sh, listening only on a Unix socket in that folder, its superuser "tarvo"
// trusted there. Destroyed, it is stopped at once and the folder removed.
class ServidorPostgres {
 public:
  // Throws ServidorIndisponivel when the server's programs are missing, std::runtime_error
  // when the cluster cannot be made or started.
  ServidorPostgres();
  ~ServidorPostgres();
  ServidorPostgres(const ServidorPostgres&) = delete;
  ServidorPostgres& operator=(const ServidorPostgres&) = delete;

  const QString& pasta() const { return pasta_; }
  // The connection string of database `banco` as `usuario` (the superuser by default), in the
  // keyword form the tool takes as a destination.
  QString destino(const QString& banco, const QString& usuario = QStringLiteral("tarvo")) const;

  // Runs `sql` as the superuser on `banco`, on a connection of its own; throws
  // std::runtime_error with the server's message when it fails.
  void executar(const QString& sql, const QString& banco = QStringLiteral("postgres")) const;
  // The first field of the first row `sql` returns; empty when no row.
  QString consultar(const QString& sql, const QString& banco = QStringLiteral("postgres")) const;

  // Stops the server at once, as a crash would (the data stays), and starts it again.
  void derrubar();
  void iniciar();

  // A new empty database on this server, dropped when destroyed (its connections ended).
  class Banco {
   public:
    Banco(const ServidorPostgres& servidor, QString nome);
    ~Banco();
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;

    const QString& nome() const { return nome_; }
    QString destino() const { return servidor_.destino(nome_); }

   private:
    const ServidorPostgres& servidor_;
    QString nome_;
  };
  std::unique_ptr<Banco> novoBanco();

 private:
  int script(const QString& acao, QByteArray* saida = nullptr) const;

  QString pasta_;
  pid_t dono_;  // a forked copy of this object never stops the cluster
  int bancos_ = 0;
};

// A pgbouncer of its own in front of `servidor`, in pool mode `modo` ("session" or
// "transaction"), made and started by servidor-postgres.sh in a new temporary folder and
// listening only on a Unix socket there. Destroyed (or once the test program is gone, however
// it ended) it is stopped and the folder removed. Throws ServidorIndisponivel when pgbouncer
// is not installed.
class PoolerPostgres {
 public:
  PoolerPostgres(const ServidorPostgres& servidor, const QString& modo);
  ~PoolerPostgres();
  PoolerPostgres(const PoolerPostgres&) = delete;
  PoolerPostgres& operator=(const PoolerPostgres&) = delete;

  // The connection string of database `banco` through the pooler.
  QString destino(const QString& banco) const;

 private:
  QString pasta_;
  pid_t dono_;
};

// The cluster of one test program, as a GoogleTest global environment: started when a test
// first asks for it, so that a run of only file-engine tests starts none, and stopped after
// the last test.
class AmbientePostgres final : public ::testing::Environment {
 public:
  void TearDown() override;

  // The cluster; throws ServidorIndisponivel (every time, with the reason) when it cannot run
  // here, std::runtime_error when it failed to start.
  static ServidorPostgres& servidor();

 private:
  std::unique_ptr<ServidorPostgres> servidor_;
  std::optional<ServidorIndisponivel> indisponivel_;
  std::optional<std::runtime_error> falha_;
};
