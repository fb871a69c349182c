#pragma once

#include "base/Moeda.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>

// A table-type recordset of the engine: one table, positioned through the index named by
// setIndex, with the original engine's Seek / AddNew / Edit / Update cycle for writing and
// MoveFirst / MoveNext for reading it in the index's order. It does not own its database,
// which must stay open while the recordset is used.
//
// Errors (Erro): 3420 on any call once closed; 3800 for an index the table lacks; 3001 for a
// seek other than "=" or with more keys than the index; 3219 for Update without AddNew or Edit;
// 3021 for Edit without a current row; 3265 for a field the table lacks; 3163 for a text longer
// than its field; 3022 for a key the unique index holds already; 3167 when the row the seek
// found was gone at the update (deleted elsewhere, or the write discarded by a trigger of the
// table); 3000 when an insert stored no row (and, from GravarPorChave on an engine that writes
// each entry with one statement, for any entry a trigger discarded, new or known: one statement
// cannot tell which it was); 3218 when another process holds the lock longer
// than the engine waits; 3059 when the database's interruption asked to stop; 3026 and 3043
// for full or failing disks; 13 for a price another program stored that is no exact amount.
class Recordset {
 public:
  virtual ~Recordset() = default;

  // The current index (for seeks and for the order of reading).
  virtual void setIndex(const QString& indice) = 0;

  // Finds the first row whose index fields equal `chaves`, in the index's order; NoMatch()
  // tells the outcome, and a found row becomes the current row. Keys left out match any value.
  // Each key is cut to its field's declared size first, so a key stored cut is found again.
  // Texts compare ignoring the case of every letter, accents significant ("açafrão" finds
  // "AÇAFRÃO"). Only "=" is supported.
  virtual void Seek(QStringView comparacao, std::initializer_list<QStringView> chaves) = 0;
  virtual bool NoMatch() const = 0;

  // A new row, or the current row, to be given values and stored by Update.
  virtual void AddNew() = 0;
  virtual void Edit() = 0;
  virtual void setField(const QString& campo, const QString& valor) = 0;
  virtual void setField(const QString& campo, Moeda valor) = 0;
  // Stores the new or edited row and commits it before returning: each row is a transaction
  // of its own. The original engine's update type and force flag are kept for the callers'
  // sake; only the regular, unforced update exists.
  static constexpr int kDbUpdateRegular = 1;
  virtual void Update(int tipo = kDbUpdateRegular, bool forcar = false) = 0;

  // Writes one entry by the keys of the current index, as the import does (an upsert): seeks
  // `chaves`; not found, a new row with the index's fields set to `chaves` and `campo` to
  // `valor`; found, the row keeps its keys and gets `campo` = `valor`. Each row is committed
  // on its own. An engine may send rows ahead of their confirmation (over a network, so as not
  // to wait for each round trip): confirmar() returns once every row sent is stored, and an
  // error of a row may come out of a later call or of confirmar(), as an Erro whose
  // referencia() is the `referencia` given with that row. This one does the seek, AddNew or
  // Edit, and Update, and confirms each row before it returns.
  virtual void GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo,
                              Moeda valor, int64_t referencia);
  virtual void confirmar() {}
  // The rows GravarPorChave added and updated, among those confirmed.
  struct Contagem {
    int64_t incluidos = 0;
    int64_t atualizados = 0;
  };
  Contagem contagem() const { return contagem_; }

  // The fields of the current index, in its order.
  virtual const QStringList& camposDoIndice() const = 0;

  // Reading in the order of the current index: MoveFirst then MoveNext until Eof() (the original
  // engine's EOF, a name the C library takes as a macro). The values
  // of the row read are texto() and moeda() (13 for a price that is no exact amount, naming
  // the row by `chaves`).
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual bool Eof() const = 0;
  virtual QString texto(const QString& campo) const = 0;
  virtual Moeda moeda(const QString& campo, const QStringList& chaves) const = 0;

  // Whether the table has a field of that name (ignoring case).
  virtual bool existeCampo(const QString& campo) const = 0;
  // The fields a new row must be given a value for: required, without a default, and not
  // filled by the engine itself.
  virtual QStringList camposObrigatorios() const = 0;

  virtual void Close() = 0;

 protected:
  Contagem contagem_;
};
