#pragma once

#include "database/DBEngine.h"

#include <functional>
#include <memory>

// What an import run holds open, in one place, so that every way out of the run (success, an
// error, the program closed) closes it: the reservation that keeps conflicting runs out, the
// database (the program's one database variable, gBancoDoPrograma) and the recordset on the
// product table with its index set and its shape checked.
class SessaoDeImportacao {
 public:
  // Reserves and opens `motor`'s database (exclusive reservation for a run that clears the
  // table), opens the product table and checks it can take the rows, before anything is
  // changed. `parar` is asked while a statement runs long (Database::definirInterrupcao).
  // Throws what each step throws; whatever was opened is closed again.
  SessaoDeImportacao(DBEngine& motor, DBEngine::ModoDeReserva modo, std::function<bool()> parar);
  ~SessaoDeImportacao();
  SessaoDeImportacao(const SessaoDeImportacao&) = delete;
  SessaoDeImportacao& operator=(const SessaoDeImportacao&) = delete;

  Database& banco();
  Recordset& tabela();

  // Closes the recordset and the database, keeping the reservation: a compaction needs the
  // database closed and the run's hold on it.
  void fecharBanco();

 private:
  std::unique_ptr<DBEngine::Reserva> reserva_;
  std::unique_ptr<Recordset> tabela_;
};
