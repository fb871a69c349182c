#include "LeitorLinhas.h"

#include "Erro.h"
#include "Erros.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kTamanhoDoBloco = 64 * 1024;

Erro linhaLongaDemais() {
  return Erro(erros::kMemoriaInsuficiente,
              erros::descricao(erros::kMemoriaInsuficiente) +
                  QStringLiteral(": linha com mais de %1 bytes").arg(LeitorLinhas::kMaiorLinha));
}

int numeroDoErroDeAbrir(int codigo) {
  switch (codigo) {
    case ENOENT:
    case ENOTDIR: return erros::kArquivoNaoEncontrado;
    case EACCES:
    case EPERM: return erros::kPermissaoNegada;
    default: return erros::kErroAcessoCaminho;
  }
}

}  // namespace

LeitorLinhas::LeitorLinhas(const QString& caminho)
    : bloco_(kTamanhoDoBloco), decodificador_("windows-1252") {
  fd_ = ::open(QFile::encodeName(caminho).constData(),
               O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) throw Erro::doCatalogo(numeroDoErroDeAbrir(errno));
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw Erro::doCatalogo(erros::kErroAcessoCaminho);
  }
  tamanho_ = info.st_size;
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LeitorLinhas::~LeitorLinhas() { ::close(fd_); }

bool LeitorLinhas::encher() {
  inicioDoBloco_ += static_cast<int64_t>(fim_);
  posicao_ = fim_ = 0;
  for (;;) {
    const ssize_t lidos = ::read(fd_, bloco_.data(), bloco_.size());
    if (lidos > 0) {
      fim_ = static_cast<size_t>(lidos);
      return true;
    }
    if (lidos == 0) return false;
    if (errno != EINTR) throw Erro::doCatalogo(erros::kErroEntradaSaida);
  }
}

void LeitorLinhas::acrescentar(const char* dados, size_t quantos) {
  if (pendente_.size() + static_cast<qsizetype>(quantos) > kMaiorLinha) {
    throw linhaLongaDemais();
  }
  pendente_.append(dados, static_cast<qsizetype>(quantos));
}

bool LeitorLinhas::proximaLinha(QString& linha) {
  pendente_.clear();
  bool temLinha = false;
  for (;;) {
    if (posicao_ == fim_ && !encher()) {
      if (!temLinha) return false;
      break;  // the last line, without an end mark
    }
    temLinha = true;
    const char* inicio = bloco_.data() + posicao_;
    const size_t disponivel = fim_ - posicao_;
    const auto* cr = static_cast<const char*>(std::memchr(inicio, '\r', disponivel));
    if (!cr) {
      acrescentar(inicio, disponivel);
      posicao_ = fim_;
      continue;
    }
    const size_t tamanhoDaParte = static_cast<size_t>(cr - inicio);
    posicao_ += tamanhoDaParte + 1;
    if (pendente_.isEmpty()) {
      // The common case: the whole line lies in this chunk, decode it in place.
      if (tamanhoDaParte > static_cast<size_t>(kMaiorLinha)) {
        throw linhaLongaDemais();
      }
      linha = decodificador_.decode(QByteArrayView(inicio, static_cast<qsizetype>(tamanhoDaParte)));
      if (posicao_ == fim_) encher();
      if (posicao_ < fim_ && bloco_[posicao_] == '\n') ++posicao_;
      return true;
    }
    acrescentar(inicio, tamanhoDaParte);
    // CR LF: the LF belongs to the end mark, even when it opens the next chunk.
    if (posicao_ == fim_) encher();
    if (posicao_ < fim_ && bloco_[posicao_] == '\n') ++posicao_;
    break;
  }
  linha = decodificador_.decode(pendente_);
  return true;
}
