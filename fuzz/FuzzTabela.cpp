// libFuzzer entry point; the checks live in ExercitarTabela.h, which the test suite also replays.
#include "ExercitarTabela.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz::exercitarTabela(dados, tamanho);
  return 0;
}
