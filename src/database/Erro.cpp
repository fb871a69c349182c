/*
 * Builds the tool's error, keeping its number and description, the description also as the
 * runtime_error message.
 */
#include "Erro.h"

#include "Erros.h"

Erro::Erro(int numero, const QString& descricao)
    : std::runtime_error(descricao.toStdString()), numero_(numero), descricao_(descricao) {}

Erro Erro::doCatalogo(int numero, const QString& objeto) {
  return Erro(numero, erros::descricao(numero, objeto));
}
