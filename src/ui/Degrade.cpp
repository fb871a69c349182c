#include "ui/Degrade.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kAlturaDaFaixa = 15;

// The run time rounds ties to even; nearbyint does so in the default rounding mode.
int16_t arredondar16(double valor) { return static_cast<int16_t>(std::nearbyint(valor)); }

int componente(float acumulador) { return static_cast<int>(std::nearbyint(acumulador)); }

}  // namespace

void pDegrade(SuperficieDegrade& superficie) {
  const int16_t H = arredondar16(superficie.ScaleHeight());
  const int16_t W = arredondar16(superficie.ScaleWidth());
  if (H <= 0) return;

  // Single precision, summed band by band: the band colours depend on the float rounding of
  // every step (band 166 of the main window is blue 239 only because of it).
  const float passoVermelho = static_cast<float>(-1290.0 / H);
  const float passoVerde = static_cast<float>(-690.0 / H);
  const float passoAzul = static_cast<float>(-495.0 / H);
  float vermelho = 255.0f;
  float verde = 255.0f;
  float azul = 255.0f;

  // int rather than a 16-bit counter: the last step past H = 32767 must not wrap.
  for (int y = 0; y <= H; y += kAlturaDaFaixa) {
    superficie.preencherRetangulo(
        -1, y - 1, W, y + kAlturaDaFaixa,
        QColor(componente(vermelho), componente(verde), componente(azul)));
    vermelho = vermelho + passoVermelho;
    verde = verde + passoVerde;
    azul = azul + passoAzul;
  }
}
