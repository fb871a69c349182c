#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Stops the run at a broken invariant with a line the fuzzer's report and a test log both show;
// abort() is what libFuzzer records as a crash and keeps the input of.
#define TARVO_EXIGIR(condicao)                                                                \
  do {                                                                                        \
    if (!(condicao)) {                                                                        \
      std::fprintf(stderr, "%s:%d: invariante violada: %s\n", __FILE__, __LINE__, #condicao); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)

// One scratch file per process, reused by every input, so that a run of millions of inputs
// does not create millions of files; removed when the process ends normally.
class ArquivoTemporario {
 public:
  static ArquivoTemporario& doProcesso() {
    static ArquivoTemporario arquivo;
    return arquivo;
  }

  const std::string& caminho() const { return caminho_; }

  // Replaces the whole content with `tamanho` bytes of `dados`. Opened by name every time:
  // the code under test may have renamed a new file over it.
  void escrever(const uint8_t* dados, size_t tamanho) {
    const int fd = ::open(caminho_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    TARVO_EXIGIR(fd >= 0);
    size_t feitos = 0;
    while (feitos < tamanho) {
      const ssize_t n = ::write(fd, dados + feitos, tamanho - feitos);
      TARVO_EXIGIR(n > 0);
      feitos += static_cast<size_t>(n);
    }
    ::close(fd);
  }

  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

 private:
  ArquivoTemporario() {
    const char* pasta = std::getenv("TMPDIR");
    caminho_ = std::string(pasta && *pasta ? pasta : "/tmp") + "/tarvo-fuzz-XXXXXX";
    const int fd = ::mkstemp(caminho_.data());
    TARVO_EXIGIR(fd >= 0);
    ::close(fd);
  }
  ~ArquivoTemporario() { ::unlink(caminho_.c_str()); }

  std::string caminho_;
};

}  // namespace fuzz
