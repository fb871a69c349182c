/*
 * Gives back the chooser's answer unchanged, an empty cancel included, but throws Erro for a path
 * longer than kMaximoCaminhoPasta.
 */
#include "ui/EscolherPasta.h"

#include "base/Erro.h"
#include "base/Erros.h"

QString fEscolherPasta(QWidget* Formulario, const QString& Titulo, const QString& inicio,
                       SeletorDePasta& seletor) {
  QString caminho = seletor.escolher(Formulario, Titulo, inicio);
  if (caminho.size() > kMaximoCaminhoPasta) {
    throw Erro::doCatalogo(erros::kErroAcessoCaminho, caminho);
  }
  return caminho;
}
