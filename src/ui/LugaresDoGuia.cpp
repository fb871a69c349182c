/*
 * Returns the installed guide's path first, then the build-time source path.
 */
#include "ui/LugaresDoGuia.h"

using namespace Qt::StringLiterals;

QStringList lugaresDoGuia() {
  return {u"/usr/share/doc/tarvo-paletra/guia.md"_s, QStringLiteral(TARVO_GUIA_DO_CODIGO)};
}
