#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the tool: a number the user can look up and a description in
// Portuguese. Operations throw it where they fail; only an armed trap (the import run, the
// folder button) or a routine that swallows its own errors catches it.
class Erro : public std::runtime_error {
 public:
  Erro(int numero, const QString& descricao);

  // An error of the catalogue in Erros.h, with its standard description naming `objeto`.
  static Erro doCatalogo(int numero, const QString& objeto = {});

  int numero() const { return numero_; }
  const QString& descricao() const { return descricao_; }

 private:
  int numero_;
  QString descricao_;
};
