#pragma once

#include "app/cli/CopiaSemNome.h"
#include "base/Erro.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The price lists named on a command line, made ready to be read: a regular file as it is; a
// stream ("-", /dev/stdin, a pipe such as <(…)) or a name that is not UTF-8 copied first, whole,
// into a temporary file beside the database, so that every list is checked before anything
// changes and the progress knows the sizes. The copies have no name in the folder: they go with
// this object, or with the process however it ends (a SIGKILL included).
class Listas {
 public:
  Listas(const QStringList& dadas, const QString& pastaDasCopias);

  // Checks every list and copies the streams; the first problem, named by the list as given
  // ("-" for standard input), or none. `interrompida` tells whether a signal stopped a copy.
  struct Problema {
    QString lista;
    Erro erro;
  };
  std::optional<Problema> preparar(bool& interrompida);

  // What the run reads, in the order given, and the name each was given by.
  const QStringList& caminhos() const { return caminhos_; }
  const QStringList& dadas() const { return dadas_; }

 private:
  std::optional<Erro> copiar(const QString& dada, CopiaSemNome& copia, bool& interrompida);

  QStringList dadas_;
  QStringList caminhos_;
  QString pasta_;
  std::vector<std::unique_ptr<CopiaSemNome>> copias_;
};
