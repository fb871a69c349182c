#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A table as the tool needs it, for an engine to create in its own terms: texts of a declared
// size, compared ignoring the case of every letter with accents significant, amounts exact to
// four decimals, and one unique index.
struct DefinicaoDeTabela {
  struct Campo {
    QString nome;
    std::optional<int> tamanho;  // a text of at most this many characters; none: an amount
  };
  QString nome;
  std::vector<Campo> campos;
  QString indice;  // unique
  QStringList camposDoIndice;
};
