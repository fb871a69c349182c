// libFuzzer entry point; the checks live in ExercitarPerfil.h, which the test suite also replays.
#include "ExercitarPerfil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz::exercitarPerfil(dados, tamanho);
  return 0;
}
