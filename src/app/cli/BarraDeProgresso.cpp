#include "BarraDeProgresso.h"

#include <algorithm>

namespace {

constexpr int kLargura = 30;
constexpr std::chrono::milliseconds kIntervalo{100};

}  // namespace

void BarraDeProgresso::definirTexto(const QString& texto) {
  texto_ = texto;
  desenhar();
}

void BarraDeProgresso::avancar(int64_t feito) {
  feito_ = feito;
  if (!ativa_) return;
  const auto agora = std::chrono::steady_clock::now();
  if (agora - ultimoDesenho_ < kIntervalo) return;
  desenhar();
}

void BarraDeProgresso::desenhar() {
  if (!ativa_) return;
  ultimoDesenho_ = std::chrono::steady_clock::now();
  const int64_t total = std::max<int64_t>(total_, 1);
  const int64_t feito = std::clamp<int64_t>(feito_, 0, total);
  const int cheios = static_cast<int>(feito * kLargura / total);
  const int porcento = static_cast<int>(feito * 100 / total);
  const QByteArray texto = texto_.left(40).toLocal8Bit();
  std::fprintf(saida_, "\r\033[K[%s%s] %3d%% %s", QByteArray(cheios, '#').constData(),
               QByteArray(kLargura - cheios, '.').constData(), porcento, texto.constData());
  std::fflush(saida_);
  visivel_ = true;
}

void BarraDeProgresso::limpar() {
  if (!visivel_) return;
  std::fputs("\r\033[K", saida_);
  std::fflush(saida_);
  visivel_ = false;
}
