#pragma once

#include "database/DBEngine.h"

#include <QString>

#include <memory>

namespace postgres {

struct SessaoReservada;

// The engine over a PostgreSQL server, for a price table that several stations share. The
// table's unique index is over its key fields folded by the server's copy of the tool's key
// comparison (postgres::dobra), so that keys equal ignoring the case of every letter, and
// nothing else, are one row, as on the file engine; amounts are numeric(19,4).
// Restore points are copies of the table's rows kept in two tables beside it
// (<table>_PONTOS and <table>_PONTOS_LINHAS); reservations are advisory locks, held by the
// session the run then writes through.
class PostgresEngine final : public DBEngine {
 public:
  // `destino`: a libpq URI or keyword string. It may hold a password: it is never shown.
  // Throws 3001, naming what libpq objects to, for a destination libpq cannot read.
  explicit PostgresEngine(QString destino);

  QString nome() const override { return nome_; }
  bool existe(Yielder& eventos) override;
  std::unique_ptr<Database> OpenDatabase(Acesso acesso, std::chrono::milliseconds espera) override;
  void criar(const DefinicaoDeTabela& tabela) override;
  // A table whose keys compare by an ICU collation (earlier versions made them so) gets its key
  // fields in collation "C" and its unique index over them folded (postgres::dobra).
  bool atualizar(const DefinicaoDeTabela& tabela) override;
  std::unique_ptr<Reserva> reservar(ModoDeReserva modo) override;
  void compactar(const QString& tabela, Yielder& eventos, Clock& relogio) override;
  std::vector<Ponto> listarPontos(const QString& tabela) override;
  Restauracao restaurarPonto(const QString& nome, const QString& tabela, int manter,
                             Yielder& eventos) override;
  Ponto lerPonto(const QString& nome, const QString& tabela, const QString& indice,
                 const QString& campoDoPreco,
                 const std::function<void(const QStringList&, Moeda)>& cadaLinha) override;
  QByteArray lerRegistroDeExecucoes(const QString& tabela) override;
  void gravarRegistroDeExecucoes(
      const QString& tabela, const std::function<QByteArray(const QByteArray&)>& mudar) override;

 private:
  // `restauracao`: for a restore, which a run refused then names.
  std::shared_ptr<SessaoReservada> reservarSessao(ModoDeReserva modo, bool restauracao);

  QString destino_;
  QString nome_;
  // The session of the reservation made last, while it lives: the database opened for
  // writing under it works on it.
  std::weak_ptr<SessaoReservada> reservada_;
};

}  // namespace postgres
