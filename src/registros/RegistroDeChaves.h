#pragma once

#include "base/Moeda.h"

#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

// What a run remembers of each key it has met: where it met it last and with which price.
// Memory holds a filter of the keys met (most keys are new, and the filter says so without
// asking the disk) and the newest keys; the rest lies in a private temporary file. So memory
// stays flat however many keys the lists hold; the file goes with the object.
class RegistroDeChaves {
 public:
  struct Visto {
    int32_t arquivo = 0;  // the caller's number for the list
    int32_t linha = 0;
    Moeda preco;
    // What the key held before the caller's run, as its first sighting found it: no row, a
    // row of price `precoAntes`, or a row whose price is not known. Every later sighting keeps
    // the first one's.
    enum class Antes : uint8_t { Desconhecido, Nenhum, Preco };
    Antes antes = Antes::Desconhecido;
    Moeda precoAntes{};
  };

  // The memory a record takes, fixed whatever the number of keys. The defaults suit lists of
  // millions of keys; tests choose small ones to reach the disk and the filter's mistakes.
  struct Limites {
    int chavesNaMemoria = 1 << 14;  // the newest keys, written to the file together when full
    int log2BitsDoFiltro = 25;      // 2^25 bits (4 MiB); from 9 to 32
  };

  virtual ~RegistroDeChaves() = default;

  // Remembers `visto` under `chave` (compared exactly: the caller folds it first), with the
  // `antes` of the key's first sighting when it was met already, and gives back what the key
  // had before, when it was. Throws 3026/3043 when the file
  // cannot be written or read.
  virtual std::optional<Visto> registrar(QStringView chave, const Visto& visto) = 0;
};

// A new, empty record. Throws 3026/3043 when the temporary file cannot be made.
std::unique_ptr<RegistroDeChaves> novoRegistroDeChaves(
    const RegistroDeChaves::Limites& limites = {});
