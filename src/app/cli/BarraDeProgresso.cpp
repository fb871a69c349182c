#include "app/cli/BarraDeProgresso.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>

namespace {

constexpr int kLarguraMaxima = 30;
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
  // Asked at every drawing, so that a terminal resized meanwhile gets a bar that fits: a line
  // longer than the terminal would wrap, and every redraw would add a line.
  winsize janela{};
  const int colunas =
      ::ioctl(::fileno(saida_), TIOCGWINSZ, &janela) == 0 && janela.ws_col > 0 ? janela.ws_col : 80;
  // "[", "] ", "100% " and a column free at the end, so that the cursor never wraps.
  const int largura =
      std::clamp(colunas - 10 - static_cast<int>(texto_.size()), 10, kLarguraMaxima);
  const int64_t total = std::max<int64_t>(total_, 1);
  const int64_t feito = std::clamp<int64_t>(feito_, 0, total);
  const int cheios = static_cast<int>(feito * largura / total);
  const int porcento = static_cast<int>(feito * 100 / total);
  const int espacoDoTexto = std::max(colunas - largura - 10, 0);
  const QByteArray texto = texto_.left(espacoDoTexto).toLocal8Bit();
  std::fprintf(saida_, "\r\033[K[%s%s] %3d%% %s", QByteArray(cheios, '#').constData(),
               QByteArray(largura - cheios, '.').constData(), porcento, texto.constData());
  std::fflush(saida_);
  visivel_ = true;
}

void BarraDeProgresso::limpar() {
  if (!visivel_) return;
  std::fputs("\r\033[K", saida_);
  std::fflush(saida_);
  visivel_ = false;
}
