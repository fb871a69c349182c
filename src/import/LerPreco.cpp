/*
 * Turns a price text into a Moeda counted in ten-thousandths. It splits off an optional sign, the
 * integer digits and the decimals after "." or ",", and rejects any other shape. The magnitude is
 * built unsigned in 128 bits, rounded past the fourth decimal, checked against the int64 range,
 * and only then given its sign.
 */
#include "import/LerPreco.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

__extension__ using Uint128 = unsigned __int128;

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

Moeda lerPreco(QStringView texto) {
  qsizetype i = 0;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
    negativo = texto[i] == u'-';
    ++i;
  }
  const qsizetype inicioInteiro = i;
  while (i < texto.size() && ehDigito(texto[i])) ++i;
  const QStringView inteiro = texto.sliced(inicioInteiro, i - inicioInteiro);
  QStringView decimais;
  if (i < texto.size() && (texto[i] == u'.' || texto[i] == u',')) {
    const qsizetype inicioDecimais = ++i;
    while (i < texto.size() && ehDigito(texto[i])) ++i;
    decimais = texto.sliced(inicioDecimais, i - inicioDecimais);
  }
  if (i != texto.size() || (inteiro.isEmpty() && decimais.isEmpty())) {
    // The field and the text found, so that "143.9O" is seen without opening the list.
    throw Erro::comDetalhe(erros::kTiposIncompativeis, u"Preco \""_s + texto.toString() + u'"');
  }

  // The magnitude in ten-thousandths, in 128 bits so that no valid text can overflow while
  // it is read; the currency range is checked once at the end.
  constexpr Uint128 kTeto = static_cast<Uint128>(1) << 64;
  Uint128 magnitude = 0;
  for (QChar c : inteiro) {
    magnitude = magnitude * 10 + static_cast<unsigned>(c.unicode() - u'0');
    // Stopping at 2^64 keeps the next multiplication by ten inside 128 bits; any such value is
    // already beyond the currency range.
    if (magnitude >= kTeto) throw Erro::doCatalogo(erros::kEstouro);
  }
  // The first four decimals are appended, missing ones as zeros: "12,5" gives 12 and then 125000.
  for (qsizetype casa = 0; casa < 4; ++casa) {
    const unsigned digito =
        casa < decimais.size() ? static_cast<unsigned>(decimais[casa].unicode() - u'0') : 0;
    magnitude = magnitude * 10 + digito;
  }
  if (decimais.size() > 4) {
    const unsigned quinto = static_cast<unsigned>(decimais[4].unicode() - u'0');
    bool restoNaoNulo = false;
    for (QChar c : decimais.sliced(5)) restoNaoNulo |= c != u'0';
    const bool acima = quinto > 5 || (quinto == 5 && restoNaoNulo);
    const bool empate = quinto == 5 && !restoNaoNulo;
    // Half to even on the fourth decimal: "1,00005" stays 10000 (even), while "1,00015" goes from
    // 10001 to 10002.
    if (acima || (empate && magnitude % 2 == 1)) ++magnitude;
  }

  // A negative value may be one larger, so the lowest int64 can be read.
  const Uint128 limite = negativo ? static_cast<Uint128>(std::numeric_limits<int64_t>::max()) + 1
                                  : static_cast<Uint128>(std::numeric_limits<int64_t>::max());
  if (magnitude > limite) throw Erro::doCatalogo(erros::kEstouro);
  // Negating through uint64 gives that lowest value without signed overflow.
  const int64_t valor = negativo ? static_cast<int64_t>(0 - static_cast<uint64_t>(magnitude))
                                 : static_cast<int64_t>(magnitude);
  return Moeda::deDezMilesimos(valor);
}
