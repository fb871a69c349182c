#pragma once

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
  // The same without throwing: none, and the error's number in `numero` and the system's errno
  // (0 for a file that is no regular file) in `codigoDoSistema`, when given.
  static std::optional<ArquivoComum> tentar(const QString& caminho, int* numero = nullptr,
                                            int* codigoDoSistema = nullptr);

  ~ArquivoComum();
  ArquivoComum(ArquivoComum&& outro) noexcept;
  ArquivoComum& operator=(ArquivoComum&& outro) noexcept;
  ArquivoComum(const ArquivoComum&) = delete;
  ArquivoComum& operator=(const ArquivoComum&) = delete;

  int descritor() const { return fd_; }
  // The size it had when opened.
  int64_t tamanho() const { return tamanho_; }

 private:
  ArquivoComum(int fd, int64_t tamanho) : fd_(fd), tamanho_(tamanho) {}
  static int abrir(const QString& caminho, int64_t& tamanho, int& codigo);

  int fd_ = -1;
  int64_t tamanho_ = 0;
};
