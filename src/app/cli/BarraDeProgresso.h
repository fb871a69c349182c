#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdio>

// A one-line progress bar on a terminal: "[#####.....]  45% fase". Draws at most ten times a
// second, so the per-line path stays cheap; draws nothing when inactive.
class BarraDeProgresso {
 public:
  BarraDeProgresso(std::FILE* saida, bool ativa) : saida_(saida), ativa_(ativa) {}

  void definirTotal(int64_t total) { total_ = total; }
  void definirTexto(const QString& texto);
  void avancar(int64_t feito);
  // Erases the bar, so that the next line of output starts clean.
  void limpar();

 private:
  void desenhar();

  std::FILE* saida_;
  bool ativa_;
  bool visivel_ = false;
  int64_t total_ = 0;
  int64_t feito_ = 0;
  QString texto_;
  std::chrono::steady_clock::time_point ultimoDesenho_{};
};
