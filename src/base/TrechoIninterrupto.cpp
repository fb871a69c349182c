/*
 * Blocks the closing signals while the object lives and holds back a close seen during its yields
 * until concluir(), putting the thread's former mask back once.
 */
#include "base/TrechoIninterrupto.h"

#include <pthread.h>

#include <initializer_list>

TrechoIninterrupto::TrechoIninterrupto(Yielder& eventos) : eventos_(eventos) {
  sigset_t bloquear;
  sigemptyset(&bloquear);
  for (int sinal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&bloquear, sinal);
  // If blocking fails, nothing is restored later.
  sinaisBloqueados_ = ::pthread_sigmask(SIG_BLOCK, &bloquear, &anteriores_) == 0;
}

TrechoIninterrupto::~TrechoIninterrupto() { liberarSinais(); }

void TrechoIninterrupto::liberarSinais() {
  if (!sinaisBloqueados_) return;
  // Cleared first, so that the destructor run after concluir() does not set the mask a second
  // time.
  sinaisBloqueados_ = false;
  ::pthread_sigmask(SIG_SETMASK, &anteriores_, nullptr);
}

void TrechoIninterrupto::yieldToEvents() {
  try {
    eventos_.yieldToEvents();
  } catch (const ProgramaEncerrado&) {
    encerrado_ = true;
  }
}

void TrechoIninterrupto::concluir() {
  liberarSinais();
  if (encerrado_) throw ProgramaEncerrado{};
}
