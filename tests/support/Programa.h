#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

#include <chrono>

// A program run in a child process, its standard output and error kept in files so that it
// never waits on a pipe nobody reads. A child still running when this object is destroyed is
// killed and reaped.
class Programa {
 public:
  // Starts `argumentos` (the program's path first) with `ambiente` ("NOME=valor" each) added to
  // this process's environment.
  explicit Programa(const QStringList& argumentos, const QStringList& ambiente = {});
  ~Programa();
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  pid_t pid() const { return pid_; }
  void sinalizar(int sinal) const;

  // Waits for the end: the exit status, or 128 + N when signal N ended it. A child that runs
  // past `limite` is killed and std::runtime_error thrown, so that a test never hangs on it.
  int esperar(std::chrono::seconds limite = std::chrono::seconds(120));
  // Whether it has ended (without waiting).
  bool terminou();

  QByteArray saida() const;
  QByteArray erros() const;

 private:
  QTemporaryDir pasta_;
  pid_t pid_ = -1;
  int status_ = -1;
};
