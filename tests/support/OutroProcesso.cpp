#include "OutroProcesso.h"

#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>

OutroProcesso::OutroProcesso(const std::function<void(const Aguardar&)>& segurar) {
  int pronto[2];
  int fim[2];
  if (::pipe(pronto) != 0 || ::pipe(fim) != 0) throw std::runtime_error("pipe");
  filho_ = ::fork();
  if (filho_ < 0) throw std::runtime_error("fork");
  if (filho_ == 0) {
    ::close(pronto[0]);
    ::close(fim[1]);
    // Nothing may unwind out of the child into the test runner it was forked from.
    try {
      segurar([&] {
        char c = 'x';
        (void)!::write(pronto[1], &c, 1);
        (void)!::read(fim[0], &c, 1);
      });
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pronto[1]);
  ::close(fim[0]);
  fim_ = fim[1];
  char c;
  const bool esperando = ::read(pronto[0], &c, 1) == 1;
  ::close(pronto[0]);
  if (!esperando) throw std::runtime_error("the other process ended before it was ready");
}

OutroProcesso::~OutroProcesso() {
  ::close(fim_);  // the child's read returns at end of file
  ::waitpid(filho_, nullptr, 0);
}
