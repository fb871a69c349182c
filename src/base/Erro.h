#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// The one error type of the tool: a number the user can look up and a description in
// Portuguese. Operations throw it where they fail; only an armed trap (the import run, the
// folder button) or a routine that swallows its own errors catches it.
class Erro : public std::runtime_error {
 public:
  Erro(int numero, const QString& descricao);

  // An error of the catalogue in Erros.h, with its standard description naming `objeto`.
  static Erro doCatalogo(int numero, const QString& objeto = {});
  // The same, with what went wrong in particular after it: "description: detalhe".
  static Erro comDetalhe(int numero, const QString& detalhe, const QString& objeto = {});

  // The same error with the system's reason for it (errno's text, in Portuguese: see
  // MotivoDoSistema.h), which a command line shows after the description.
  Erro comMotivo(int codigoDoSistema) const;

  // The same error tied to what the caller called the work that failed (a line of a list),
  // for work that fails after the call that sent it returned.
  Erro comReferencia(int64_t referencia) const;
  const std::optional<int64_t>& referencia() const { return referencia_; }

  int numero() const { return numero_; }
  const QString& descricao() const { return descricao_; }
  const QString& motivoDoSistema() const { return motivo_; }
  // The errno given to comMotivo; 0 without one.
  int codigoDoSistema() const { return codigoDoSistema_; }

 private:
  int numero_;
  QString descricao_;
  QString motivo_;
  int codigoDoSistema_ = 0;
  std::optional<int64_t> referencia_;
};
