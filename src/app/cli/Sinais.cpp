#include "app/cli/Sinais.h"

#include <csignal>
#include <initializer_list>

namespace cli {

namespace {

volatile std::sig_atomic_t sinalRecebido = 0;

void aoReceberSinal(int sinal) { sinalRecebido = sinal; }

}  // namespace

// Without SA_RESTART, so that a signal also ends a read waiting on a pipe.
void tratarSinais() {
  struct sigaction acao {};
  acao.sa_handler = aoReceberSinal;
  sigemptyset(&acao.sa_mask);
  for (int sinal : {SIGINT, SIGTERM, SIGHUP}) sigaction(sinal, &acao, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
}

int statusDoSinal() { return 128 + (sinalRecebido ? sinalRecebido : SIGINT); }

bool interrompido() { return sinalRecebido != 0; }

}  // namespace cli
