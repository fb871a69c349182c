#pragma once

#include <QString>

#include <cstddef>

// A temporary file in a folder that has no name there, so that nothing is left behind however
// the process ends, a SIGKILL or a power cut included: the system frees it with its last
// descriptor. It is read again by caminho(), a path through this process's descriptor table,
// for as long as the object lives.
class CopiaSemNome {
 public:
  // Makes the file in `pasta`; ok() tells whether it could, errno saying why not.
  explicit CopiaSemNome(const QString& pasta);
  ~CopiaSemNome();
  CopiaSemNome(const CopiaSemNome&) = delete;
  CopiaSemNome& operator=(const CopiaSemNome&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Writes all of `tamanho` bytes; false (errno set) when the disk refuses any of them.
  bool escrever(const char* dados, size_t tamanho);
  // A path that opens this very file ("/proc/self/fd/N"), valid in this process only.
  QString caminho() const;

 private:
  int fd_ = -1;
};
