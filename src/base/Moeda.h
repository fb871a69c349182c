#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// The engine's currency: a signed 64-bit count of ten-thousandths, so prices add and compare
// exactly. The whole range of int64 is valid, as on the original engine.
class Moeda {
 public:
  static constexpr int64_t kEscala = 10'000;

  constexpr Moeda() = default;
  static constexpr Moeda deDezMilesimos(int64_t valor) { return Moeda(valor); }

  // The price a floating-point number written by another program stands for (12.5 is 12.5000),
  // when its shortest decimal form has four decimals at most and fits; none otherwise, so that
  // no price is ever rounded on the way in.
  static std::optional<Moeda> deReal(double valor);
  // The amount a decimal text stands for ("-12.3400", "12.5"): digits, at most one ".", at most
  // four decimals, no exponent; none otherwise or when it does not fit.
  static std::optional<Moeda> deTexto(std::string_view texto);

  constexpr int64_t dezMilesimos() const { return dezMilesimos_; }
  // The nearest binary number, for a cell of a spreadsheet to show; never to add or compare.
  constexpr double emReais() const { return static_cast<double>(dezMilesimos_) / kEscala; }

  // "-12.3400": a "." and always four decimals, as the CSV export writes it.
  QString paraTexto() const;
  // The same text written into `destino` without allocating (a row's parameter): returns the
  // end of what it wrote, at most kTamanhoDoTexto characters and no NUL.
  static constexpr int kTamanhoDoTexto = 25;
  char* escrever(char* destino) const;

  friend constexpr auto operator<=>(Moeda, Moeda) = default;

 private:
  constexpr explicit Moeda(int64_t valor) : dezMilesimos_(valor) {}
  int64_t dezMilesimos_ = 0;
};
