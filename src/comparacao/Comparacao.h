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

// Which products a report is of; every product when empty.
struct Filtro {
  std::optional<Tipo> tipo;                // only Sobe or only Desce
  std::optional<double> variacaoMinima;    // only rises and falls whose change, as shown with one
                                           // decimal, is this many percent or more either way
  std::optional<QString> acabamento;       // only this finish, compared as keys are
  std::optional<QString> prefixoDoCodigo;  // only codes that start so, compared as keys are

  bool vazio() const { return !tipo && !variacaoMinima && !acabamento && !prefixoDoCodigo; }
};

// What a report names in its heading.
struct Cabecalho {
  QDateTime quando;    // when the comparison was made
  QStringList listas;  // the lists compared, as given (empty for `diferencas`)
  QString ponto;       // the restore point compared with (empty for `comparar`)
  QString banco;       // the database, as messages name it (empty for `comparar --entre`)
  bool zerar = false;  // `comparar --zerar`
  // `diferencas`: when the point was made, and the run that made it when the record of runs
  // has it; the last import when it made no point, which the newest point then is not of.
  QDateTime quandoDoPonto = {};
  std::optional<Execucao> origemDoPonto = {};
  std::optional<Execucao> ultimaSemPonto = {};
  Filtro filtro = {};  // what the report is of
  // `diferencas` between two points: the point of the "after" side and when it was made;
  // empty when that side is the table now.
  QString pontoDepois = {};
  QDateTime quandoDoPontoDepois = {};
  // `comparar --entre`: the list of the "before" side (`listas` then holds the "after" one's);
  // no database is read.
  QStringList listasAntes = {};

  bool entreListas() const { return !listasAntes.isEmpty(); }
};

// Whether a report with this heading can hold products of `tipo` at all: Ausente only in a
// comparison of the table without --zerar, Removido only with it, since a point or between two
// lists, and only the kinds the filter leaves.
bool podeHaver(const Cabecalho& cabecalho, Tipo tipo);

// The figures of the products of one finish.
struct ResumoDoAcabamento {
  QString acabamento;  // as the table spells it (the first spelling, when it has several)
  Resumo resumo;
};

// What ranks the finishes: the larger of their mean rise and mean fall, in percent.
double maiorMedia(const Resumo& resumo);

// How the largest rises and falls are ranked: by their change in percent or in reais.
enum class Ordem { Percentual, Reais };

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
  // `ordem` (by percentage, then by amount; or by amount, then by percentage), for the others
  // by key.
  virtual std::vector<Mudanca> primeiras(Tipo tipo, int quantas, Ordem ordem) const = 0;
  // How many finishes hold a product of the report (of any kind, Igual included).
  virtual int64_t acabamentos() const = 0;
  // The figures of the first `quantos` of them (all when below 0), the largest maiorMedia
  // first, then by name.
  virtual void porAcabamento(
      int64_t quantos, const std::function<void(const ResumoDoAcabamento&)>& cadaUm) const = 0;
  // How many rises and falls have their percentage, as shown, in each interval (see
  // faixaDoPercentual); limites ascending, at least two.
  virtual std::vector<int64_t> histograma(const std::vector<double>& limites) const = 0;
};

}  // namespace comparacao
