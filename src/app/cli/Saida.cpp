#include "app/cli/Saida.h"

using namespace Qt::StringLiterals;

namespace saida {

void linha(std::FILE* destino, const QString& texto) {
  std::fputs((texto + u'\n').toLocal8Bit().constData(), destino);
  std::fflush(destino);
}

void erro(const QString& texto) { linha(stderr, u"tarvo-paletra-cli: "_s + texto); }

QString motivo(const Erro& erro) {
  return erro.motivoDoSistema().isEmpty() ? QString() : u" ("_s + erro.motivoDoSistema() + u')';
}

}  // namespace saida
