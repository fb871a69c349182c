// libFuzzer entry point; the checks live in ExercitarPreco.h, which the test suite also replays.
#include "ExercitarPreco.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz::exercitarPreco(dados, tamanho);
  return 0;
}
