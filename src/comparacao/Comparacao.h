#pragma once

#include "base/Moeda.h"
#include "database/RegistroDeExecucoes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a price list would change in the product table (`comparar`), or what changed since a
// restore point (`diferencas`): one kind per product, its old and new price, and the figures a
// report shows. The reports (terminal, CSV, JSON, HTML) read it through this interface only.
namespace comparacao {

enum class Tipo {
  Novo,      // a key the table does not hold (no old price)
  Sobe,      // a key held at a lower price
  Desce,     // a key held at a higher price
  Igual,     // a key held at the same price: counted, never listed
  Ausente,   // a product no list holds, which stays (its price in both sides)
  Removido,  // a product that goes (no new price): cleared and not brought back, or not in the
             // table any more since the point
};
inline constexpr int kTipos = 6;

// The names reports use for each kind: "novo", "sobe", "desce", "igual", "ausente", "removido".
QString nomeDoTipo(Tipo tipo);

struct Mudanca {
  Tipo tipo = Tipo::Novo;
  QString acabamento;
  QString codigo;
  QString cor;
  QString embalagem;
  std::optional<Moeda> antes;
  std::optional<Moeda> depois;

  // depois - antes, when both are there.
  std::optional<Moeda> diferenca() const;
  // The change in percent of the old price, when both are there and the old one is above 0.
  std::optional<double> percentual() const;
};

struct Resumo {
  std::array<int64_t, kTipos> quantos{};  // by Tipo
  // The mean percentage of the rises (positive) and of the falls (negative); 0 when none.
  double mediaDaAlta = 0;
  double mediaDaQueda = 0;

  int64_t de(Tipo tipo) const { return quantos[static_cast<size_t>(tipo)]; }
};

// Where a comparison stopped, when a line would have stopped the import: the report is then of
// what the import would leave (the entries before that line).
struct Interrupcao {
  int numero = 0;
  QString mensagem;  // "Ocorreu o erro 13 - Tipos incompatíveis", as the import says it
  QString arquivo;   // as given
  int32_t linha = 0;
};

// What a report names in its heading.
struct Cabecalho {
  QDateTime quando;    // when the comparison was made
  QStringList listas;  // the lists compared, as given (empty for `diferencas`)
  QString ponto;       // the restore point compared with (empty for `comparar`)
  QString banco;       // the database, as messages name it
  bool zerar = false;  // `comparar --zerar`
  // `diferencas`: when the point was made, and the run that made it when the record of runs
  // has it; the last import when it made no point, which the newest point then is not of.
  QDateTime quandoDoPonto = {};
  std::optional<Execucao> origemDoPonto = {};
  std::optional<Execucao> ultimaSemPonto = {};
};

// A comparison made: its changes live outside memory (in a scratch file), so every query reads
// them anew.
class Comparacao {
 public:
  virtual ~Comparacao() = default;

  virtual const Cabecalho& cabecalho() const = 0;
  virtual const std::optional<Interrupcao>& interrupcao() const = 0;
  virtual Resumo resumo() const = 0;

  // Every product of every kind but Igual: by kind (in the order of Tipo), then by key.
  virtual void percorrer(const std::function<void(const Mudanca&)>& cadaUma) const = 0;
  // The `quantas` changes of kind `tipo` first in a report: for Sobe and Desce the largest by
  // percentage (then by amount), for the others by key.
  virtual std::vector<Mudanca> primeiras(Tipo tipo, int quantas) const = 0;
  // How many rises and falls have their percentage in each interval [limites[i], limites[i+1])
  // (the last one closed); limites ascending, at least two.
  virtual std::vector<int64_t> histograma(const std::vector<double>& limites) const = 0;
};

}  // namespace comparacao
