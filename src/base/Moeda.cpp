/*
 * Converts between Moeda's count of ten-thousandths and decimal text. escrever writes sign, whole
 * part, point and four digits into a caller's buffer, and paraTexto wraps that. deTexto parses
 * digits into an unsigned magnitude with overflow checks, and deReal routes a double through its
 * shortest fixed text into deTexto.
 */
#include "base/Moeda.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

char* Moeda::escrever(char* destino) const {
  // Work on the magnitude as unsigned so that the smallest value has a magnitude too.
  const uint64_t magnitude = dezMilesimos_ < 0 ? 0 - static_cast<uint64_t>(dezMilesimos_)
                                               : static_cast<uint64_t>(dezMilesimos_);
  char* fim = destino;
  if (dezMilesimos_ < 0) *fim++ = '-';
  // The whole part has at most 15 digits, so with sign, point and four decimals the text reaches
  // at most 21 of the 25 characters.
  fim = std::to_chars(fim, destino + kTamanhoDoTexto, magnitude / kEscala).ptr;
  *fim++ = '.';
  uint64_t fracao = magnitude % kEscala;
  // Right to left, zeros kept: 12.05 is 120500, fraction 500, written 12.0500.
  for (char* digito = fim + 3; digito >= fim; --digito, fracao /= 10) {
    *digito = static_cast<char>('0' + fracao % 10);
  }
  return fim + 4;
}

QString Moeda::paraTexto() const {
  char texto[kTamanhoDoTexto];
  return QString::fromLatin1(texto, escrever(texto) - texto);
}

std::optional<Moeda> Moeda::deReal(double valor) {
  if (!std::isfinite(valor)) return std::nullopt;
  // The shortest text that reads back as the same double is what the other program meant:
  // 12.34 is stored as 12.339999999999999857..., and written back as "12.34".
  char texto[400];
  const auto [fim, erro] =
      std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed);
  if (erro != std::errc()) return std::nullopt;
  return deTexto(std::string_view(texto, static_cast<size_t>(fim - texto)));
}

std::optional<Moeda> Moeda::deTexto(std::string_view numero) {
  const bool negativo = !numero.empty() && numero.front() == '-';
  if (negativo) numero.remove_prefix(1);
  const size_t ponto = numero.find('.');
  const std::string_view inteira = numero.substr(0, ponto);
  const std::string_view decimais =
      ponto == std::string_view::npos ? std::string_view() : numero.substr(ponto + 1);
  // '.5' and '-' have no whole part; a fifth decimal is refused rather than rounded.
  if (inteira.empty() || decimais.size() > 4) return std::nullopt;
  uint64_t magnitude = 0;
  const auto acrescentar = [&magnitude](char digito) {
    if (digito < '0' || digito > '9') return false;
    if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(digito - '0');
    return true;
  };
  for (const char digito : inteira) {
    if (!acrescentar(digito)) return std::nullopt;
  }
  // Pads to four decimals: '12.5' reads as 125000.
  for (size_t i = 0; i < 4; ++i) {
    if (!acrescentar(i < decimais.size() ? decimais[i] : '0')) return std::nullopt;
  }
  // The negative side has one more: -922337203685477.5808 fits, its positive twin does not.
  const uint64_t limite =
      static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negativo ? 1 : 0);
  if (magnitude > limite) return std::nullopt;
  return Moeda(negativo ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
}
