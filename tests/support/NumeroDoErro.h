#pragma once

#include "base/Erro.h"

#include <functional>

// The number of the Erro that `operacao` throws, or 0 when it throws none, so that a test
// states the error it expects in one comparison.
inline int numeroDoErro(const std::function<void()>& operacao) {
  try {
    operacao();
  } catch (const Erro& erro) {
    return erro.numero();
  }
  return 0;
}
