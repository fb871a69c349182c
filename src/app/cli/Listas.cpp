#include "app/cli/Listas.h"

#include "app/cli/Saida.h"
#include "app/cli/Sinais.h"
#include "base/ArquivoComum.h"
#include "base/Erros.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Pipes, terminals and sockets can be read once only, and their size is unknown.
bool ehFluxo(const QByteArray& caminho) {
  struct stat info {};
  return ::stat(caminho.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

}  // namespace

Listas::Listas(const QStringList& dadas, const QString& pastaDasCopias)
    : dadas_(dadas), pasta_(pastaDasCopias) {}

std::optional<Listas::Problema> Listas::preparar(bool& interrompida) {
  interrompida = false;
  caminhos_.clear();
  for (const QString& dada : std::as_const(dadas_)) {
    const bool entradaPadrao = dada == u"-";
    if (!entradaPadrao && !saida::temBytesSoltos(dada) && !ehFluxo(saida::bytesDoTexto(dada))) {
      if (std::optional<Erro> problema = ArquivoComum::problema(dada)) {
        return Problema{dada, *problema};
      }
      caminhos_ << dada;
      continue;
    }
    auto copia = std::make_unique<CopiaSemNome>(pasta_);
    if (!copia->ok()) {
      const int codigo = errno;
      return Problema{dada, Erro::comDetalhe(erros::kErroAcessoCaminho,
                                             u"não foi possível criar uma cópia em "_s + pasta_)
                                .comMotivo(codigo)};
    }
    if (std::optional<Erro> problema = copiar(dada, *copia, interrompida)) {
      return Problema{dada, *problema};
    }
    if (interrompida) return std::nullopt;
    caminhos_ << copia->caminho();
    copias_.push_back(std::move(copia));
  }
  return std::nullopt;
}

std::optional<Erro> Listas::copiar(const QString& dada, CopiaSemNome& copia, bool& interrompida) {
  int origem = STDIN_FILENO;
  if (dada != u"-") {
    // Opening a named pipe waits for its writer; a signal ends that wait as it ends a read.
    for (;;) {
      if (cli::interrompido()) {
        interrompida = true;
        return std::nullopt;
      }
      origem = ::open(saida::bytesDoTexto(dada).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (origem >= 0 || errno != EINTR) break;
    }
    if (origem < 0) {
      const int codigo = errno;
      return Erro::doCatalogo(erros::numeroDoErroDoSistema(codigo)).comMotivo(codigo);
    }
    struct stat info {};
    if (::fstat(origem, &info) != 0 || S_ISDIR(info.st_mode)) {
      ::close(origem);
      return Erro::doCatalogo(erros::kErroAcessoCaminho);
    }
  }
  std::optional<Erro> problema;
  char bloco[65536];
  for (;;) {
    const ssize_t lidos = ::read(origem, bloco, sizeof bloco);
    if (lidos == 0) break;
    if (lidos < 0) {
      // A signal interrupts a read that waits on a pipe: the run ends as it would at a yield.
      if (errno == EINTR && !cli::interrompido()) continue;
      if (errno == EINTR) {
        interrompida = true;
      } else {
        const int codigo = errno;
        problema = Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(codigo);
      }
      break;
    }
    if (!copia.escrever(bloco, static_cast<size_t>(lidos))) {
      const int codigo = errno;
      // The copy has no name of its own: its folder is what the user can free.
      problema = Erro::doCatalogo(erros::kDiscoCheio, pasta_).comMotivo(codigo);
      break;
    }
    if (cli::interrompido()) {
      interrompida = true;
      break;
    }
  }
  if (origem != STDIN_FILENO) ::close(origem);
  return problema;
}
