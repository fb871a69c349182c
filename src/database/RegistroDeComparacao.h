#pragma once

#include "base/Moeda.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Two sides of a product table side by side, by key: what a table holds before (the table now,
// or a restore point) and after (the entries of the lists, or the table now). It lives in a
// private temporary file (a page cache of a few megabytes in memory), so memory stays flat
// however many products there are; the file goes with the object.
class RegistroDeComparacao {
 public:
  enum class Lado { Antes, Depois };
  // How the two sides of a key compare; the order in which reports list them.
  enum class Classe { SoDepois, Sobe, Desce, SoAntes, Igual };
  static constexpr int kClasses = 5;

  struct Item {
    Classe classe = Classe::Igual;
    std::array<QString, 4> chave;  // as the "before" side spells it, else the "after" side
    std::optional<Moeda> antes;
    std::optional<Moeda> depois;
  };

  virtual ~RegistroDeComparacao() = default;

  // A product of one side under `dobrada` (its key as the table compares keys): a later one of
  // the same side and key replaces its price; the key keeps the spelling of the "before" side.
  virtual void registrar(Lado lado, QStringView dobrada, const std::array<QStringView, 4>& chave,
                         Moeda preco) = 0;

  // Every query below sees what was registered until then.
  virtual std::array<int64_t, kClasses> contagem() = 0;
  // The mean change in percent of the old price over the keys of `classe` whose old price is
  // above 0; 0 when none.
  virtual double mediaPercentual(Classe classe) = 0;
  // The keys of `classe` (every class when none), `limite` at most (all when below 0): Sobe by
  // the largest rise in percent, Desce by the largest fall, the others by key.
  virtual void percorrer(std::optional<Classe> classe, int64_t limite,
                         const std::function<void(const Item&)>& cadaUm) = 0;
  // How many keys that rose or fell have their change in percent in each interval
  // [limites[i], limites[i+1]), the last one closed.
  virtual std::vector<int64_t> histograma(const std::vector<double>& limites) = 0;
};

// A new, empty record. Throws 3026/3043 when the temporary file cannot be made.
std::unique_ptr<RegistroDeComparacao> novoRegistroDeComparacao();
