#include "Moeda.h"

#include <cinttypes>
#include <cstdio>

QString Moeda::paraTexto() const {
  // Work on the magnitude as unsigned so that the smallest value has a magnitude too.
  const bool negativo = dezMilesimos_ < 0;
  const uint64_t magnitude =
      negativo ? 0 - static_cast<uint64_t>(dezMilesimos_) : static_cast<uint64_t>(dezMilesimos_);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%" PRIu64 ".%04" PRIu64, negativo ? "-" : "",
                magnitude / kEscala, magnitude % kEscala);
  return QString::fromLatin1(texto);
}
