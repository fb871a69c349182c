/*
 * Writes a report file: it opens it on construction, writes it, and commits it in concluir(),
 * turning any failure of these steps into an Erro that names the path.
 */
#include "comparacao/formatos/ArquivoDoRelatorio.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <QDir>

namespace comparacao {

ArquivoDoRelatorio::ArquivoDoRelatorio(const QString& caminho)
    : caminho_(caminho), arquivo_(caminho) {
  if (!arquivo_.open(QIODevice::WriteOnly)) falhar();
}

void ArquivoDoRelatorio::escrever(const QByteArray& bytes) {
  if (arquivo_.write(bytes) != bytes.size()) falhar();
}

void ArquivoDoRelatorio::concluir() {
  if (!arquivo_.commit()) falhar();
}

void ArquivoDoRelatorio::falhar() const {
  // A permission error has its own number; every other failure counts as a path access error.
  const int numero = arquivo_.error() == QFileDevice::PermissionsError ? erros::kPermissaoNegada
                                                                       : erros::kErroAcessoCaminho;
  throw Erro::comDetalhe(numero, QDir::toNativeSeparators(caminho_));
}

}  // namespace comparacao
