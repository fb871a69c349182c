#pragma once

#include "base/Erro.h"

#include <QString>

#include <cstdint>
#include <optional>

// A regular file open for reading. Opening never blocks (a named pipe put where a file was
// expected is refused, not waited on) and the file stays open for as long as the object lives.
class ArquivoComum {
 public:
  // Opens `caminho`; throws 53 when it is missing, 70 without permission, 75 for anything else,
  // a file that is no regular file (a folder, a pipe, a device) included.
  explicit ArquivoComum(const QString& caminho);
  // What opening `caminho` throws, or none when it opens (the file is closed again).
  static std::optional<Erro> problema(const QString& caminho);

  ~ArquivoComum();
  ArquivoComum(ArquivoComum&& outro) noexcept;
  ArquivoComum& operator=(ArquivoComum&& outro) noexcept;
  ArquivoComum(const ArquivoComum&) = delete;
  ArquivoComum& operator=(const ArquivoComum&) = delete;

  int descritor() const { return fd_; }
  // The size it had when opened.
  int64_t tamanho() const { return tamanho_; }

 private:
  int fd_ = -1;
  int64_t tamanho_ = 0;
};
