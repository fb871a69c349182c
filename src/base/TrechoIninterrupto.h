#pragma once

#include "base/Yielder.h"

#include <signal.h>

// A stretch of work that must not stop half-way, such as the renames that put a new database
// file in place of the old: while an instance lives, the signals that end the program
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT) wait, and a close of the program seen during a yield of
// its own is remembered instead of thrown. concluir() lets both take effect once the stretch
// is done; leaving without it (an error) lets the signals through and drops the close, which
// the error then ends the work anyway.
class TrechoIninterrupto final : public Yielder {
 public:
  // Yields go to `eventos`.
  explicit TrechoIninterrupto(Yielder& eventos);
  ~TrechoIninterrupto() override;
  TrechoIninterrupto(const TrechoIninterrupto&) = delete;
  TrechoIninterrupto& operator=(const TrechoIninterrupto&) = delete;

  void yieldToEvents() override;

  // Ends the stretch: signals that arrived meanwhile are delivered now (their handlers' close
  // shows at the caller's next yield), and a close seen during it throws ProgramaEncerrado.
  void concluir();

 private:
  void liberarSinais();

  Yielder& eventos_;
  sigset_t anteriores_{};
  bool sinaisBloqueados_ = false;
  bool encerrado_ = false;
};
