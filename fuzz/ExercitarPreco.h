#pragma once

#include "ArquivoTemporario.h"

#include "base/Erro.h"
#include "import/LerPreco.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

namespace detalhe {

inline bool soZeros(const std::string& texto) {
  return texto.find_first_not_of('0') == std::string::npos;
}

}  // namespace detalhe

// The price rule on any text, held to a second reading of it written from the rule's words
// rather than from the code: which texts are numbers, and, where the value fits in 18 digits,
// the exact value, its fifth decimal rounded half to even. Every value read must also read
// back the same from its own printed form.
inline void exercitarPreco(const uint8_t* dados, size_t tamanho) {
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  const QString texto = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

  // An optional sign, digits, at most one separator ("." or ","), digits; a digit somewhere.
  size_t i = 0;
  const bool negativo = !bytes.empty() && bytes[0] == '-';
  if (!bytes.empty() && (bytes[0] == '+' || bytes[0] == '-')) ++i;
  std::string inteiro, decimais;
  bool separador = false;
  bool valido = true;
  for (; i < bytes.size() && valido; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      (separador ? decimais : inteiro) += c;
    } else if ((c == '.' || c == ',') && !separador) {
      separador = true;
    } else {
      valido = false;
    }
  }
  valido = valido && !(inteiro.empty() && decimais.empty());

  Moeda lido;
  try {
    lido = lerPreco(texto);
  } catch (const Erro& erro) {
    TARVO_EXIGIR(erro.numero() == (valido ? 6 : 13));
    if (valido) {
      // An overflow needs at least 15 whole digits.
      const size_t zeros = std::min(inteiro.find_first_not_of('0'), inteiro.size());
      TARVO_EXIGIR(inteiro.size() - zeros >= 15);
    }
    return;
  }
  TARVO_EXIGIR(valido);
  TARVO_EXIGIR(lerPreco(lido.paraTexto()) == lido);

  // The value cut to four decimals, in ten-thousandths, when it has at most 18 digits.
  std::string cortado = inteiro + (decimais + "0000").substr(0, 4);
  cortado.erase(0, std::min(cortado.find_first_not_of('0'), cortado.size()));
  if (cortado.size() > 18) return;
  int64_t esperado = cortado.empty() ? 0 : std::strtoll(cortado.c_str(), nullptr, 10);
  if (decimais.size() > 4) {
    const char quinto = decimais[4];
    const bool restoZero = detalhe::soZeros(decimais.substr(5));
    if (quinto > '5' || (quinto == '5' && (!restoZero || esperado % 2 == 1))) ++esperado;
  }
  TARVO_EXIGIR(lido.dezMilesimos() == (negativo ? -esperado : esperado));
}

}  // namespace fuzz
