#include "LeitorLinhas.h"

#include "Erro.h"
#include "Erros.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t kTamanhoDoBloco = 64 * 1024;

Erro linhaLongaDemais() {
  return Erro(erros::kMemoriaInsuficiente,
              erros::descricao(erros::kMemoriaInsuficiente) +
                  u": linha com mais de %1 caracteres"_s.arg(LeitorLinhas::kMaiorLinha));
}

Erro arquivoEncurtado() {
  return Erro(erros::kErroEntradaSaida, erros::descricao(erros::kErroEntradaSaida) +
                                            u": o arquivo encurtou durante a leitura"_s);
}

int numeroDoErroDeAbrir(int codigo) {
  switch (codigo) {
    case ENOENT:
    case ENOTDIR:
      return erros::kArquivoNaoEncontrado;
    case EACCES:
    case EPERM:
      return erros::kPermissaoNegada;
    default:
      return erros::kErroAcessoCaminho;
  }
}

}  // namespace

LeitorLinhas::LeitorLinhas(const QString& caminho)
    : bytes_(kTamanhoDoBloco), decodificador_("windows-1252") {
  fd_ =
      ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
  inicioDoBloco_ += bloco_.size();
  posicao_ = 0;
  bloco_.clear();
  for (;;) {
    const ssize_t lidos = ::read(fd_, bytes_.data(), bytes_.size());
    if (lidos > 0) {
      bloco_ = decodificador_.decode(QByteArrayView(bytes_.data(), lidos));
      if (bloco_.size() != lidos) throw Erro::doCatalogo(erros::kErroInterno);
      return true;
    }
    if (lidos == 0) {
      // Ending short of the size the file had when opened, it was cut while being read: the
      // line cut with it would pass for a whole last line, with a cut price.
      if (inicioDoBloco_ < tamanho_) throw arquivoEncurtado();
      return false;
    }
    if (errno != EINTR) throw Erro::doCatalogo(erros::kErroEntradaSaida);
  }
}

void LeitorLinhas::acrescentar(QStringView parte) {
  if (pendente_.size() + parte.size() > kMaiorLinha) throw linhaLongaDemais();
  pendente_.append(parte);
}

bool LeitorLinhas::proximaLinha(QString& linha) {
  pendente_.clear();
  bool temLinha = false;
  for (;;) {
    if (posicao_ == bloco_.size() && !encher()) {
      if (!temLinha) return false;
      break;  // the last line, without an end mark
    }
    temLinha = true;
    const qsizetype cr = bloco_.indexOf(u'\r', posicao_);
    if (cr < 0) {
      acrescentar(QStringView(bloco_).sliced(posicao_));
      posicao_ = bloco_.size();
      continue;
    }
    const QStringView parte = QStringView(bloco_).sliced(posicao_, cr - posicao_);
    posicao_ = cr + 1;
    if (pendente_.isEmpty()) {
      // The common case: the whole line lies in this chunk.
      if (parte.size() > kMaiorLinha) throw linhaLongaDemais();
      linha = parte.toString();
    } else {
      acrescentar(parte);
      linha = pendente_;
    }
    // CR LF: the LF belongs to the end mark, even when it opens the next chunk.
    if (posicao_ == bloco_.size()) encher();
    if (posicao_ < bloco_.size() && bloco_[posicao_] == u'\n') ++posicao_;
    return true;
  }
  linha = pendente_;
  return true;
}
