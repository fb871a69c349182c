#pragma once

#include "database/PontoDeRestauracao.h"
#include "database/Recordset.h"

#include <QString>

#include <functional>
#include <memory>

// An open database of the engine. The recordsets it opens must be closed (or destroyed) before
// it is, as on the original engine. Errors (Erro): 3420 once closed; 3078 for a table it lacks;
// the engine's errors of Recordset.h for statements.
class Database {
 public:
  virtual ~Database() = default;

  // A table-type recordset on `tabela`.
  virtual std::unique_ptr<Recordset> OpenRecordset(const QString& tabela) = 0;

  // Deletes every row of `tabela` in one statement (3078 when there is no such table); one
  // stopped (definirInterrupcao) deletes none.
  virtual void esvaziar(const QString& tabela) = 0;

  // Copies the table `tabela` into a new restore point of this database, without blocking its
  // readers or writers, then keeps only the newest `manter` points (all when below 1).
  virtual PontoDeRestauracao criarPonto(const QString& tabela, int manter) = 0;

  // Lets a long statement be stopped: while one runs, `parar` is asked every so often (from
  // inside the engine, so it must not throw), and when it answers true the statement ends with
  // 3059, its changes undone. Rows committed before it stay.
  virtual void definirInterrupcao(std::function<bool()> parar) = 0;

  virtual void Close() = 0;

  // How messages name it: a file's path, or a server as host:port/dbname.
  virtual const QString& nome() const = 0;
};
