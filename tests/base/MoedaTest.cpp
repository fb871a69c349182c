#include "base/Moeda.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A price another program stored as a floating-point number is read as the decimal it wrote,
// or refused: never rounded to the nearest ten-thousandth, never wrapped past int64.
TEST(Moeda, DeRealSoAceitaOQueCabeSemArredondar) {
  constexpr double kInfinito = std::numeric_limits<double>::infinity();
  struct Caso {
    double valor;
    std::optional<int64_t> dezMilesimos;  // none: refused
  };
  const Caso casos[] = {
      {12.5, 125'000},
      {12.34, 123'400},  // stored as 12.33999…, written back as 12.34
      {-12.34, -123'400},
      {0.0001, 1},
      {-0.0001, -1},
      {0.0, 0},
      {-0.0, 0},
      {0.1 + 0.2, std::nullopt},  // 0.30000000000000004: a fifth decimal and more
      {0.00005, std::nullopt},    // half of the last place: neither 0 nor 0.0001
      {1.00005, std::nullopt},
      {-0.00005, std::nullopt},
      {0.00015, std::nullopt},
      {1e-5, std::nullopt},
      {std::numeric_limits<double>::denorm_min(), std::nullopt},
      // The widest a double carries exactly near int64's end, and the next ones past it.
      {922'337'203'685'477.5, 9'223'372'036'854'775'000},
      {-922'337'203'685'477.5, -9'223'372'036'854'775'000},
      {922'337'203'685'477.625, std::nullopt},  // 9223372036854776000 > INT64_MAX
      {-922'337'203'685'477.625, std::nullopt},
      {1e15, std::nullopt},
      {1e300, std::nullopt},
      {-std::numeric_limits<double>::max(), std::nullopt},
      {kInfinito, std::nullopt},
      {-kInfinito, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Caso& caso : casos) {
    const std::optional<Moeda> lida = Moeda::deReal(caso.valor);
    const std::optional<int64_t> dezMilesimos =
        lida ? std::optional(lida->dezMilesimos()) : std::nullopt;
    EXPECT_EQ(dezMilesimos, caso.dezMilesimos) << caso.valor;
  }
}

}  // namespace
