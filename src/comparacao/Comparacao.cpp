#include "comparacao/Comparacao.h"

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
  if (__builtin_sub_overflow(depois->dezMilesimos(), antes->dezMilesimos(), &resultado))
    return std::nullopt;
  return Moeda::deDezMilesimos(resultado);
}

std::optional<double> Mudanca::percentual() const {
  if (!antes || !depois || antes->dezMilesimos() <= 0) return std::nullopt;
  // In double on both sides, so that prices near the ends of int64 do not overflow.
  const double velho = static_cast<double>(antes->dezMilesimos());
  const double novo = static_cast<double>(depois->dezMilesimos());
  return (novo - velho) / velho * 100.0;
}

}  // namespace comparacao
