#include "ui/EscolherPasta.h"

#include "database/Erro.h"
#include "database/Erros.h"

QString fEscolherPasta(QWidget* Formulario, const QString& Titulo, SeletorDePasta& seletor) {
  QString caminho = seletor.escolher(Formulario, Titulo);
  if (caminho.size() > kMaximoCaminhoPasta) {
    throw Erro::doCatalogo(erros::kErroAcessoCaminho, caminho);
  }
  return caminho;
}
