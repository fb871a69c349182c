#pragma once

#include "base/Moeda.h"

#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

// What a run remembers of each key it has met: where it met it last and with which price. It
// lives in a private temporary file (a page cache of a few megabytes in memory), so memory
// stays flat however many keys the lists hold; the file goes with the object.
class RegistroDeChaves {
 public:
  struct Visto {
    int32_t arquivo = 0;  // the caller's number for the list
    int32_t linha = 0;
    Moeda preco;
  };

  virtual ~RegistroDeChaves() = default;

  // Remembers `visto` under `chave` (compared exactly: the caller folds it first) and gives
  // back what the key had before, when it was met already.
  virtual std::optional<Visto> registrar(QStringView chave, const Visto& visto) = 0;
};

// A new, empty record. Throws 3026/3043 when the temporary file cannot be made.
std::unique_ptr<RegistroDeChaves> novoRegistroDeChaves();
