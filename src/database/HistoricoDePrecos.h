#pragma once

#include "base/CamposDaChave.h"
#include "base/Moeda.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The change log of a table's prices: what each run changed, product by product, kept beside
// the table and never in it (other programs share the database's schema), so that the price
// history of a product outlives the restore points. A run writes its entry as it goes: begun
// incomplete, its changes added group by group after the table commits them, completed after
// the run's last commit. A run that never completes (a kill, a lost connection, an error) stays
// marked incomplete, and what reads the log says so. The log keeps a bounded number of runs,
// dropping the oldest.
class HistoricoDePrecos {
 public:
  // One product's change in a run. A new product has no `antes`; one removed by a clearing run
  // has no `depois`.
  struct Mudanca {
    CamposDaChave<QString> chave;  // as the table stores it
    std::optional<Moeda> antes;
    std::optional<Moeda> depois;
    QString lista;  // the file name of the list that wrote it; empty for a removal
    int32_t linha = 0;
  };

  virtual ~HistoricoDePrecos() = default;

  // Begins the entry of a run that ends its writes after `quando`, of the lists `listas` (as
  // the user named them), whose restore point is `ponto` (empty without one); `zerou` when the
  // run cleared the table first. Throws Erro when the log cannot be written.
  virtual void iniciar(const QDateTime& quando, const QString& ponto, const QStringList& listas,
                       bool zerou) = 0;
  // Adds changes to the entry begun. Throws Erro when the log cannot be written.
  virtual void acrescentar(const std::vector<Mudanca>& mudancas) = 0;
  // Marks the entry begun complete. Throws Erro when the log cannot be written.
  virtual void concluir() = 0;
};
