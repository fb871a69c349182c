#pragma once

#include <functional>

#include <sys/types.h>

// Another process that holds something open (a database, a lock) for as long as this object
// lives, because SQLite's file locks only conflict between processes. `segurar` runs in a
// forked child; it opens what it holds and then calls the `aguardar` it is given, which
// returns when this object is destroyed. The constructor returns once the child is waiting.
class OutroProcesso {
 public:
  using Aguardar = std::function<void()>;
  explicit OutroProcesso(const std::function<void(const Aguardar& aguardar)>& segurar);
  ~OutroProcesso();
  OutroProcesso(const OutroProcesso&) = delete;
  OutroProcesso& operator=(const OutroProcesso&) = delete;

 private:
  pid_t filho_ = -1;
  int fim_ = -1;
};
