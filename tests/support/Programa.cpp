/*
 * Runs a program in a forked child whose standard input comes from /dev/null and whose output and
 * errors go to files in a private temporary folder. The test can then poll it, signal it, wait
 * with a deadline and read what it wrote. status_ stays -1 until the child is reaped. terminou and
 * esperar set it, while sinalizar and the destructor act only while it is -1.
 */
#include "Programa.h"

#include <QFile>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

int statusDeSaida(int estado) {
  // Example: a child ended by SIGKILL (9) gives 137, and exit(3) gives 3.
  return WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : WEXITSTATUS(estado);
}

QByteArray ler(const QString& caminho) {
  QFile arquivo(caminho);
  // A file that cannot be opened reads as empty.
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

}  // namespace

Programa::Programa(const QStringList& argumentos, const QStringList& ambiente) {
  if (!pasta_.isValid() || argumentos.isEmpty()) throw std::runtime_error("cannot start program");
  // Everything the child needs is made before the fork: it only redirects, sets and execs.
  std::vector<QByteArray> textos;
  // textos must outlive argv, whose pointers point into these arrays until execv.
  for (const QString& argumento : argumentos) textos.push_back(argumento.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& texto : textos) argv.push_back(texto.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> variaveis;
  for (const QString& variavel : ambiente) variaveis.push_back(variavel.toLocal8Bit());
  const QByteArray saida = QFile::encodeName(pasta_.filePath(QStringLiteral("saida")));
  const QByteArray erros = QFile::encodeName(pasta_.filePath(QStringLiteral("erros")));

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    const int fdSaida = ::open(saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fdErros = ::open(erros.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fdEntrada = ::open("/dev/null", O_RDONLY);
    // A child that cannot redirect ends with 127, the same status as a failed execv below.
    if (fdSaida < 0 || fdErros < 0 || fdEntrada < 0) ::_exit(127);
    ::dup2(fdEntrada, STDIN_FILENO);
    ::dup2(fdSaida, STDOUT_FILENO);
    ::dup2(fdErros, STDERR_FILENO);
    // putenv keeps the pointer, and the child's copy of variaveis lasts until exec replaces the
    // process.
    for (QByteArray& variavel : variaveis) ::putenv(variavel.data());
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

Programa::~Programa() {
  // Only a child not yet reaped is killed, so that a reused pid is never signalled.
  if (pid_ > 0 && status_ < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Programa::sinalizar(int sinal) const {
  if (status_ < 0) ::kill(pid_, sinal);
}

bool Programa::terminou() {
  if (status_ >= 0) return true;
  int estado = 0;
  // With WNOHANG, waitpid returns 0 while the child runs; any result but the pid counts as not
  // ended.
  if (::waitpid(pid_, &estado, WNOHANG) != pid_) return false;
  status_ = statusDeSaida(estado);
  return true;
}

int Programa::esperar(std::chrono::seconds limite) {
  const auto prazo = std::chrono::steady_clock::now() + limite;
  while (!terminou()) {
    // The child is reaped and status_ set before the throw, so the destructor does not kill it
    // again.
    if (std::chrono::steady_clock::now() > prazo) {
      ::kill(pid_, SIGKILL);
      int estado = 0;
      ::waitpid(pid_, &estado, 0);
      status_ = statusDeSaida(estado);
      throw std::runtime_error("the program did not end; it was killed");
    }
    // Polls every 10 ms, so it returns at most about that long after the child ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

QByteArray Programa::saida() const { return ler(pasta_.filePath(QStringLiteral("saida"))); }

QByteArray Programa::erros() const { return ler(pasta_.filePath(QStringLiteral("erros"))); }
