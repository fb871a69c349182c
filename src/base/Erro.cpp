/*
 * Builds Erro values: the factories take their text from the catalogue, and comMotivo and
 * comReferencia return altered copies, leaving the original untouched.
 */
#include "base/Erro.h"

#include "base/Erros.h"
#include "base/MotivoDoSistema.h"

using namespace Qt::StringLiterals;

Erro::Erro(int numero, const QString& descricao)
    : std::runtime_error(descricao.toStdString()), numero_(numero), descricao_(descricao) {}

Erro Erro::doCatalogo(int numero, const QString& objeto) {
  return Erro(numero, erros::descricao(numero, objeto));
}

Erro Erro::comDetalhe(int numero, const QString& detalhe, const QString& objeto) {
  return Erro(numero, erros::descricao(numero, objeto) + u": "_s + detalhe);
}

Erro Erro::comMotivo(int codigoDoSistema) const {
  Erro comMotivo = *this;
  // A zero code adds nothing, so the copy has no reason.
  if (codigoDoSistema != 0) {
    comMotivo.codigoDoSistema_ = codigoDoSistema;
    comMotivo.motivo_ = ::motivoDoSistema(codigoDoSistema);
  }
  return comMotivo;
}

Erro Erro::comReferencia(int64_t referencia) const {
  Erro comReferencia = *this;
  // The first reference kept wins; later calls leave it.
  if (!comReferencia.referencia_) comReferencia.referencia_ = referencia;
  return comReferencia;
}
