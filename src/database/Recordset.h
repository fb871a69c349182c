#pragma once

#include "base/Moeda.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// A table-type recordset of the engine: one table, positioned through the index named by
// setIndex, written entry by entry by key (GravarPorChave) and read in the index's order with
// MoveFirst / MoveNext. It does not own its database, which must stay open while the recordset
// is used.
//
// Writes are committed in groups: the entries written within about a tenth of a second share
// one transaction, which confirmar(), Close() or the recordset's end commits. Each entry's seek
// and write happen inside its group's transaction, so no other writer changes a found row before
// it is written, and another writer waits at most one group for the lock. An entry that fails
// is undone alone: the group's earlier entries are committed before its error comes out, and
// none after it was written. A process killed mid-group loses that group only. A file's
// recordset commits nothing into a file no longer at its path (replaced, moved or removed
// since it was opened): the group's commit then fails with 3043 instead.
//
// Errors (Erro): 3420 on any call once closed; 3800 for an index the table lacks; 3001 for keys
// that do not match the index; 3265 for a field the table lacks; 3022 for a key the unique index
// holds already under a spelling the seek does not fold to; 3167 when the row the seek
// found was gone at the update (the write discarded by a trigger of the table); 3000 when an
// insert stored no row (and, from an engine that writes each entry with one statement, for any
// entry a trigger discarded, new or known: one statement cannot tell which it was); 3218 when
// another process holds the lock longer than the engine waits; 3059 when the database's
// interruption asked to stop; 3026 and 3043 for full or failing disks; 13 for a price another
// program stored that is no exact amount. An error of an entry carries that entry's
// `referencia` (Erro::referencia()); an error of a group's commit, its first entry's.
class Recordset {
 public:
  virtual ~Recordset() = default;

  // The current index (for writing by key and for the order of reading).
  virtual void setIndex(const QString& indice) = 0;

  // Writes one entry by the keys of the current index, as the import does (an upsert): seeks
  // `chaves`, each cut to its field's size first, comparing texts ignoring the case of every
  // letter, accents significant ("açafrão" finds "AÇAFRÃO"); not found, a new row with the
  // index's fields set to `chaves` and `campo` to `valor`; found, the row keeps its keys and
  // gets `campo` = `valor`. Exactly one row must change. The entry may be stored at a later
  // call (the group's commit); its error may then come out of that call, carrying `referencia`.
  virtual void GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo,
                              Moeda valor, int64_t referencia) = 0;
  // Commits every entry written so far.
  virtual void confirmar() = 0;
  // Commits every entry written so far and returns once every commit of this recordset has
  // reached the disk (the file's WAL log, the server's WAL), where a power cut cannot take it:
  // one flush, whatever the number of groups before, which commit lazily. A run's last commit.
  // On a file, 3043 when the file at its path is no longer the one opened.
  virtual void confirmarDuravel() = 0;
  // The rows GravarPorChave added and updated, among those committed.
  struct Contagem {
    int64_t incluidos = 0;
    int64_t atualizados = 0;
  };
  Contagem contagem() const { return contagem_; }

  // An entry its group has committed, as written: its keys as stored (cut to the fields'
  // sizes) and what the row held in `campo` before it.
  struct EntradaConfirmada {
    enum class Antes {
      Nova,         // the entry added the row
      Conhecido,    // the row held `anterior`
      Desconhecido  // the row was there, its value not read or no exact amount
    };
    std::vector<QStringView> chaves;
    Antes antes = Antes::Desconhecido;
    Moeda anterior;
    Moeda valor;
    int64_t referencia = 0;
  };
  using OuvinteDasConfirmadas = std::function<void(const EntradaConfirmada&)>;
  // Hears every entry once its group has committed, in the order written: a run tells from
  // them what it changed without reading the table again. A file's recordset reads a known
  // row's value before writing it only while someone listens. The listener must not throw: it
  // is called from within commits, a recordset's end included.
  void ouvirConfirmadas(OuvinteDasConfirmadas ouvinte) { ouvinte_ = std::move(ouvinte); }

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
  // The declared size of the text field `campo` (none without one); 3265 when there is none.
  virtual std::optional<int> tamanhoDoCampo(const QString& campo) const = 0;
  // The fields a new row must be given a value for: required, without a default, and not
  // filled by the engine itself.
  virtual QStringList camposObrigatorios() const = 0;

  // Commits the open group (its error comes out, the recordset closed all the same), then
  // closes.
  virtual void Close() = 0;

 protected:
  Contagem contagem_;
  OuvinteDasConfirmadas ouvinte_;
};
