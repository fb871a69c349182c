#pragma once

#include "base/Clock.h"
#include "base/Moeda.h"
#include "base/Yielder.h"
#include "database/Database.h"
#include "database/DefinicaoDeTabela.h"
#include "database/HistoricoDePrecos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One database of the engine (a file, or a table on a server) and what the tool does with it as
// a whole: open it, create it, keep runs from meeting, compact it, keep restore points. The
// import, the clearing, the export and the restore commands work through this interface only;
// each engine (src/database/sqlite, src/database/postgres) implements it.
class DBEngine {
 public:
  // How long a write waits for another process's lock before it fails with 3218.
  static constexpr std::chrono::milliseconds kEsperaPadrao{5000};

  virtual ~DBEngine() = default;

  // How messages name the database: the file's path, or host:port/dbname (never a password).
  virtual QString nome() const = 0;

  // Whether the database is there: false when it is known to be missing (no readable file of
  // that name; a server that answers that it has no database of that name), true otherwise. A
  // database without the table is there, as is one on a server that does not answer or
  // refuses the login: opening it says why. Gives the window system one turn; never throws.
  virtual bool existe(Yielder& eventos) = 0;

  // Whether an open database may be written, or only read.
  enum class Acesso { Leitura, Escrita };

  // Opens the database, shared with other processes. Throws 3024 when it is missing, 3343 when
  // it is no database of the engine, 3051 when it cannot be opened (for writing, when asked).
  virtual std::unique_ptr<Database> OpenDatabase(
      Acesso acesso, std::chrono::milliseconds espera = kEsperaPadrao) = 0;

  // Creates the database with the empty table `tabela`; never touches an existing one (3204).
  virtual void criar(const DefinicaoDeTabela& tabela) = 0;

  // Brings the table `tabela` made by an earlier version to the way this one compares its keys,
  // keeping every row; false when it needed nothing. Throws 3078 when the table is missing, and
  // as criar for a server that lacks what the table needs.
  virtual bool atualizar(const DefinicaoDeTabela& tabela) = 0;

  // Held by a run for as long as it may change the table: any number of shared ones side by
  // side, an exclusive one (a run that clears the table) alone. A conflict throws 3045 at once.
  class Reserva {
   public:
    virtual ~Reserva() = default;
  };
  enum class ModoDeReserva { Compartilhada, Exclusiva };
  virtual std::unique_ptr<Reserva> reservar(ModoDeReserva modo) = 0;

  // Gives back the room of deleted rows after a clearing of `tabela`, with the database closed:
  // a file is copied compacted and renamed into place, the previous file kept as its backup; a
  // server vacuums the table.
  virtual void compactar(const QString& tabela, Yielder& eventos, Clock& relogio) = 0;

  // Restore points: copies of the table taken before a run first changes it. An open
  // Database makes them (Database::criarPonto), on its own connection.
  using Ponto = PontoDeRestauracao;
  // The points, newest first.
  virtual std::vector<Ponto> listarPontos(const QString& tabela) = 0;
  struct Restauracao {
    Ponto restaurado;
    Ponto anterior;  // the state the table had, itself a point now
  };
  // Puts the point `nome` (the newest when empty) back, after making a point of the current
  // state, so that a restore can be undone; at every moment the database holds either the old
  // or the restored table whole. 3045 while another process uses the database; 3024 for a
  // point that does not exist.
  virtual Restauracao restaurarPonto(const QString& nome, const QString& tabela, int manter,
                                     Yielder& eventos) = 0;
  // Reads the point `nome` (the newest when empty; named as restaurarPonto takes it) without
  // changing anything: for each row of its table `tabela`, the texts of the fields of the index
  // `indice` and the amount of `campoDoPreco` (13 for one that is no exact amount). The point
  // read; 3024 for one that does not exist.
  virtual Ponto lerPonto(
      const QString& nome, const QString& tabela, const QString& indice,
      const QString& campoDoPreco,
      const std::function<void(const QStringList& chaves, Moeda preco)>& cadaLinha) = 0;

  // The tool's short record of its runs (RegistroDeExecucoes.h reads and writes it), kept
  // beside the restore points of `tabela`, never in it: a file in their folder, a table on the
  // server. Empty while there is none.
  virtual QByteArray lerRegistroDeExecucoes(const QString& tabela) = 0;
  // Replaces the record with what `mudar` makes of it, one process at a time.
  virtual void gravarRegistroDeExecucoes(
      const QString& tabela, const std::function<QByteArray(const QByteArray&)>& mudar) = 0;

  // The change log of `tabela`'s prices (HistoricoDePrecos.h), opened for a run to write; none
  // where the engine keeps no log. Throws Erro when it cannot be opened.
  virtual std::unique_ptr<HistoricoDePrecos> abrirHistorico(const QString& tabela) {
    (void)tabela;
    return nullptr;
  }
};
