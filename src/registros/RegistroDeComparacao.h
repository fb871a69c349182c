#pragma once

#include "base/CamposDaChave.h"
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

  // How Sobe and Desce are ranked: by their change in percent, or in ten-thousandths.
  enum class Ordem { Percentual, Valor };

  // Which keys the queries see; every key when empty.
  struct Filtro {
    std::optional<Classe> classe;
    // Only keys that rose or fell this many percent or more either way, their change taken as
    // the reports show it (percentualMostrado).
    std::optional<double> variacaoMinima;
    // Only keys of this finish, or whose code starts so, compared as keys are.
    std::optional<QString> acabamento;
    std::optional<QString> prefixoDoCodigo;
  };

  // The keys of one finish.
  struct Acabamento {
    QString nome;  // the smallest of its spellings
    std::array<int64_t, kClasses> quantos{};
    double mediaDaAlta = 0;   // as mediaPercentual, over its keys of Sobe
    double mediaDaQueda = 0;  // and of Desce
  };

  struct Item {
    Classe classe = Classe::Igual;
    CamposDaChave<QString> chave;  // as the "before" side spells it, else the "after" side
    std::optional<Moeda> antes;
    std::optional<Moeda> depois;
  };

  virtual ~RegistroDeComparacao() = default;

  // A product of one side under `dobrada` (its key as the table compares keys, folded by
  // dobrarCampos): a later one of the same side and key replaces its price; the key keeps the
  // spelling of the "before" side.
  virtual void registrar(Lado lado, QStringView dobrada, const CamposDaChave<QStringView>& chave,
                         Moeda preco) = 0;

  // Every query below sees only the keys `filtro` leaves.
  virtual void filtrar(const Filtro& filtro) = 0;

  // Every query below sees what was registered until then.
  virtual std::array<int64_t, kClasses> contagem() = 0;
  // The mean change in percent of the old price over the keys of `classe` whose old price is
  // above 0; 0 when none.
  virtual double mediaPercentual(Classe classe) = 0;
  // The keys of `classe` (every class when none), `limite` at most (all when below 0): Sobe by
  // the largest rise by `ordem` (then by the other measure), Desce by the largest fall, the
  // others by key.
  virtual void percorrer(std::optional<Classe> classe, int64_t limite, Ordem ordem,
                         const std::function<void(const Item&)>& cadaUm) = 0;
  // How many keys that rose or fell have their change in percent, as shown, in each interval
  // of faixaDoPercentual.
  virtual std::vector<int64_t> histograma(const std::vector<double>& limites) = 0;
  // How many finishes the keys have.
  virtual int64_t acabamentos() = 0;
  // The figures of each finish, `limite` at most (all when below 0): the largest of the mean
  // rise and the mean fall (as a positive figure) first, then by the finish folded.
  virtual void porAcabamento(int64_t limite,
                             const std::function<void(const Acabamento&)>& cadaUm) = 0;
};

// A new, empty record. Throws 3026/3043 when the temporary file cannot be made.
std::unique_ptr<RegistroDeComparacao> novoRegistroDeComparacao();
