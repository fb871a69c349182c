#include "ui/SinaisDeEncerramento.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace {

constexpr int kSinais[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the socket the handler writes to: a handler can reach nothing else, and
// write() is one of the few calls it may make.
volatile std::sig_atomic_t gDescritorDoSinal = -1;

void aoReceber(int sinal) {
  const int salvo = errno;
  const char byte = static_cast<char>(sinal);
  (void)!::write(gDescritorDoSinal, &byte, 1);
  errno = salvo;
}

}  // namespace

SinaisDeEncerramento::SinaisDeEncerramento(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, par_) != 0) return;
  gDescritorDoSinal = par_[0];
  notificador_ = new QSocketNotifier(par_[1], QSocketNotifier::Read, this);
  connect(notificador_, &QSocketNotifier::activated, this, &SinaisDeEncerramento::ler);
  struct sigaction acao {};
  acao.sa_handler = aoReceber;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSinais); ++i) ::sigaction(kSinais[i], &acao, &anteriores_[i]);
}

SinaisDeEncerramento::~SinaisDeEncerramento() {
  if (par_[0] < 0) return;
  for (size_t i = 0; i < std::size(kSinais); ++i) ::sigaction(kSinais[i], &anteriores_[i], nullptr);
  gDescritorDoSinal = -1;
  delete notificador_;
  ::close(par_[0]);
  ::close(par_[1]);
}

void SinaisDeEncerramento::ler() {
  char byte = 0;
  while (::read(par_[1], &byte, 1) == 1) emit recebido(byte);
}
