/*
 * Shared helpers behind the comparison interface: the names of the kinds, the difference and
 * percentage of a change, which kinds a heading admits, and the figure that ranks finishes.
 */
#include "comparacao/Comparacao.h"

#include "base/Percentual.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace comparacao {

QString nomeDoTipo(Tipo tipo) {
  switch (tipo) {
    case Tipo::Novo:
      return u"novo"_s;
    case Tipo::Sobe:
      return u"sobe"_s;
    case Tipo::Desce:
      return u"desce"_s;
    case Tipo::Igual:
      return u"igual"_s;
    case Tipo::Ausente:
      return u"ausente"_s;
    case Tipo::Removido:
      return u"removido"_s;
  }
  return {};
}

std::optional<Moeda> Mudanca::diferenca() const {
  if (!antes || !depois) return std::nullopt;
  // The whole range of int64 is a valid price, so the difference of two may not fit: no
  // difference is better than a wrong one.
  int64_t resultado = 0;
  // The subtraction reports an overflow instead of wrapping; for example, depois at INT64_MAX and
  // antes at -1 gives no difference.
  if (__builtin_sub_overflow(depois->dezMilesimos(), antes->dezMilesimos(), &resultado))
    return std::nullopt;
  return Moeda::deDezMilesimos(resultado);
}

std::optional<double> Mudanca::percentual() const {
  if (!antes || !depois) return std::nullopt;
  return percentualDaMudanca(antes->dezMilesimos(), depois->dezMilesimos());
}

bool podeHaver(const Cabecalho& cabecalho, Tipo tipo) {
  const Filtro& filtro = cabecalho.filtro;
  if (filtro.tipo && *filtro.tipo != tipo) return false;
  // A minimum change needs a percentage, and only rises and falls have one.
  if (filtro.variacaoMinima && tipo != Tipo::Sobe && tipo != Tipo::Desce) return false;
  // Ausente and Removido exclude each other: a point, two lists or --zerar give Removido, and a
  // plain comparar gives Ausente.
  const bool diferencas = !cabecalho.ponto.isEmpty() || cabecalho.entreListas();
  if (tipo == Tipo::Ausente) return !diferencas && !cabecalho.zerar;
  if (tipo == Tipo::Removido) return diferencas || cabecalho.zerar;
  return true;
}

double maiorMedia(const Resumo& resumo) {
  // Falls are negative, so negating them compares sizes: a mean rise of 3.0 and a mean fall of
  // -7.5 give 7.5.
  return std::max(resumo.mediaDaAlta, -resumo.mediaDaQueda);
}

}  // namespace comparacao
