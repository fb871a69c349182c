#include "import/LeitorLinhas.h"

#include "database/Erro.h"
#include "database/Erros.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

constexpr char kMarcaUtf8[] = "\xEF\xBB\xBF";

Erro linhaLongaDemais() {
  return Erro::comDetalhe(erros::kMemoriaInsuficiente,
                          u"linha com mais de %1 caracteres"_s.arg(LeitorLinhas::kMaiorLinha));
}

Erro arquivoEncurtado() {
  return Erro::comDetalhe(erros::kErroEntradaSaida, u"o arquivo encurtou durante a leitura"_s);
}

// read() that retries when interrupted; throws 57 on any other failure.
ssize_t lerBloco(int fd, char* destino, size_t tamanho, int64_t deslocamento) {
  for (;;) {
    const ssize_t lidos = ::pread(fd, destino, tamanho, deslocamento);
    if (lidos >= 0) return lidos;
    if (errno != EINTR) throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(errno);
  }
}

bool temByteAlto(const char* bytes, ssize_t tamanho) {
  // No early exit, so that the compiler can look at many bytes at a time.
  unsigned char todos = 0;
  for (ssize_t i = 0; i < tamanho; ++i) todos |= static_cast<unsigned char>(bytes[i]);
  return (todos & 0x80) != 0;
}

}  // namespace

LeitorLinhas::LeitorLinhas(const QString& caminho, size_t tamanhoDoBloco)
    : arquivo_(caminho),
      fd_(arquivo_.descritor()),
      tamanho_(arquivo_.tamanho()),
      bytes_(std::max<size_t>(tamanhoDoBloco, 1)) {
  codificacao_ = detectarCodificacao();
  decodificador_ = codificacao_ == Codificacao::Utf8 ? QStringDecoder(QStringConverter::Utf8)
                                                     : QStringDecoder("windows-1252");
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LeitorLinhas::Codificacao LeitorLinhas::detectarCodificacao() {
  // One pass through the file before the first line, a chunk at a time, so that memory stays
  // flat however long the list; it stops at the first byte that is not UTF-8.
  QStringDecoder utf8(QStringConverter::Utf8);
  std::vector<char16_t> rascunho(utf8.requiredSpace(static_cast<qsizetype>(bytes_.size())));
  bool multibyte = false;
  int64_t deslocamento = 0;
  for (;;) {
    const ssize_t lidos = lerBloco(fd_, bytes_.data(), bytes_.size(), deslocamento);
    if (lidos == 0) break;
    if (deslocamento == 0 && QByteArrayView(bytes_.data(), lidos).startsWith(kMarcaUtf8)) {
      return Codificacao::Utf8;
    }
    deslocamento += lidos;
    utf8.appendToBuffer(reinterpret_cast<QChar*>(rascunho.data()),
                        QByteArrayView(bytes_.data(), lidos));
    if (utf8.hasError()) return Codificacao::Windows1252;
    multibyte = multibyte || temByteAlto(bytes_.data(), lidos);
  }
  // A sequence cut by the end of the file leaves the decoder waiting for its next byte; one
  // that cannot continue it makes the wait an error.
  utf8.appendToBuffer(reinterpret_cast<QChar*>(rascunho.data()), QByteArrayView("\n"));
  return multibyte && !utf8.hasError() ? Codificacao::Utf8 : Codificacao::Windows1252;
}

int64_t LeitorLinhas::bytesLidos() const {
  if (posicao_ >= bloco_.size()) return bytesAntesDoBloco_ + bytesDoBloco_;
  return bytesAntesDoBloco_ + posicao_ * bytesDoBloco_ / bloco_.size();
}

bool LeitorLinhas::encher() {
  bytesAntesDoBloco_ += bytesDoBloco_;
  bytesDoBloco_ = 0;
  posicao_ = 0;
  proximoCr_ = proximoLf_ = -1;
  bloco_.clear();
  for (;;) {
    const ssize_t lidos = ::read(fd_, bytes_.data(), bytes_.size());
    if (lidos > 0) {
      bloco_ = decodificador_.decode(QByteArrayView(bytes_.data(), lidos));
      if (bloco_.isEmpty()) {
        // Only the first bytes of a UTF-8 sequence cut by the chunk: on to the next chunk.
        bytesAntesDoBloco_ += lidos;
        continue;
      }
      bytesDoBloco_ = lidos;
      return true;
    }
    if (lidos == 0) {
      // Ending short of the size the file had when opened, it was cut while being read: the
      // line cut with it would pass for a whole last line, with a cut price.
      if (bytesAntesDoBloco_ < tamanho_) throw arquivoEncurtado();
      return false;
    }
    if (errno != EINTR) throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(errno);
  }
}

void LeitorLinhas::acrescentar(QStringView parte) {
  if (pendente_.size() + parte.size() > kMaiorLinha) throw linhaLongaDemais();
  pendente_.append(parte);
}

qsizetype LeitorLinhas::proximoFimDeLinha() {
  const auto procurar = [this](char16_t marca) {
    const qsizetype achado = bloco_.indexOf(QChar(marca), posicao_);
    return achado < 0 ? bloco_.size() : achado;
  };
  if (proximoCr_ < posicao_) proximoCr_ = procurar(u'\r');
  if (proximoLf_ < posicao_) proximoLf_ = procurar(u'\n');
  return std::min(proximoCr_, proximoLf_);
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
    const qsizetype fim = proximoFimDeLinha();
    if (fim == bloco_.size()) {
      acrescentar(QStringView(bloco_).sliced(posicao_));
      posicao_ = bloco_.size();
      continue;
    }
    const QStringView parte = QStringView(bloco_).sliced(posicao_, fim - posicao_);
    const bool cr = bloco_[fim] == u'\r';
    posicao_ = fim + 1;
    if (pendente_.isEmpty()) {
      // The common case: the whole line lies in this chunk.
      if (parte.size() > kMaiorLinha) throw linhaLongaDemais();
      linha = parte.toString();
    } else {
      acrescentar(parte);
      linha = pendente_;
    }
    if (cr) {
      // CR LF: the LF belongs to the end mark, even when it opens the next chunk.
      if (posicao_ == bloco_.size()) encher();
      if (posicao_ < bloco_.size() && bloco_[posicao_] == u'\n') ++posicao_;
    }
    return true;
  }
  linha = pendente_;
  return true;
}
