#include "import/LeitorLinhas.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char kMarcaUtf8[] = "\xEF\xBB\xBF";

Erro linhaLongaDemais() {
  return Erro::comDetalhe(erros::kMemoriaInsuficiente,
                          u"linha com mais de %1 caracteres"_s.arg(LeitorLinhas::kMaiorLinha));
}

Erro textoInvalido() {
  return Erro::comDetalhe(erros::kTiposIncompativeis,
                          u"a linha tem bytes que não são UTF-8, num arquivo marcado como UTF-8"_s);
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

// The position in `texto`, decoded from `bytes` as UTF-8, of the first character that stands
// for bytes that are no UTF-8 (the decoder's replacement character where the bytes are not
// its own encoding); -1 when there is none.
qsizetype primeiraSubstituicao(QStringView texto, QByteArrayView bytes) {
  constexpr char16_t kSubstituto = 0xFFFD;
  if (!texto.contains(QChar(kSubstituto))) return -1;
  qsizetype b = 0;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto[i].unicode();
    if (c == kSubstituto) {
      if (!bytes.sliced(std::min(b, bytes.size())).startsWith("\xEF\xBF\xBD")) return i;
      b += 3;
    } else if (c < 0x80) {
      b += 1;
    } else if (c < 0x800) {
      b += 2;
    } else if (QChar::isHighSurrogate(c)) {
      b += 4;
      ++i;
    } else {
      b += 3;
    }
  }
  return -1;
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
      bytes_(std::max<size_t>(tamanhoDoBloco, 4)) {
  codificacao_ = detectarCodificacao();
  // Each chunk of UTF-8 holds whole sequences only and is decoded on its own; the mark at the
  // start of the file is skipped by hand, so that one elsewhere stays a character.
  decodificador_ =
      codificacao_ == Codificacao::Utf8
          ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom)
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
  invalidoEm_ = -1;
  for (;;) {
    const ssize_t lidos = ::read(fd_, bytes_.data() + retidos_, bytes_.size() - retidos_);
    if (lidos < 0) {
      if (errno == EINTR) continue;
      throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(errno);
    }
    const bool fim = lidos == 0;
    const size_t total = retidos_ + static_cast<size_t>(lidos);
    if (fim && total == 0) {
      // Ending short of the size the file had when opened, it was cut while being read: the
      // line cut with it would pass for a whole last line, with a cut price.
      if (bytesAntesDoBloco_ + bytesDoBloco_ < tamanho_) throw arquivoEncurtado();
      return false;
    }
    // A UTF-8 sequence cut by the chunk waits for the rest of it: a decoder fed half a
    // sequence, valid or not, does not always give what it gives for the whole.
    size_t inteiros = total;
    if (codificacao_ == Codificacao::Utf8 && !fim) inteiros = fimDasSequenciasInteiras(total);
    size_t inicio = 0;
    if (!marcaTratada_) {
      marcaTratada_ = true;
      if (QByteArrayView(bytes_.data(), total).startsWith(kMarcaUtf8)) inicio = 3;
    }
    const QByteArrayView decodificados(bytes_.data() + inicio, inteiros - inicio);
    bloco_ = decodificador_.decode(decodificados);
    // Only a file marked UTF-8 can hold bytes that are not: the others were checked whole.
    invalidoEm_ =
        codificacao_ == Codificacao::Utf8 ? primeiraSubstituicao(bloco_, decodificados) : -1;
    std::memmove(bytes_.data(), bytes_.data() + inteiros, total - inteiros);
    retidos_ = total - inteiros;
    bytesDoBloco_ += static_cast<int64_t>(inteiros);
    if (!bloco_.isEmpty()) return true;
  }
}

size_t LeitorLinhas::fimDasSequenciasInteiras(size_t total) const {
  const auto byte = [this](size_t i) { return static_cast<unsigned char>(bytes_[i]); };
  size_t i = total;
  size_t continuacoes = 0;
  while (continuacoes < 3 && i > 0 && (byte(i - 1) & 0xC0) == 0x80) {
    --i;
    ++continuacoes;
  }
  if (i == 0 || byte(i - 1) < 0xC0) return total;
  const unsigned char inicial = byte(i - 1);
  const size_t comprimento = inicial >= 0xF0 ? 4 : inicial >= 0xE0 ? 3 : 2;
  return comprimento > continuacoes + 1 ? i - 1 : total;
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
  semFimDeLinha_ = false;
  bool temLinha = false;
  for (;;) {
    if (posicao_ == bloco_.size() && !encher()) {
      if (!temLinha) return false;
      break;  // the last line, without an end mark
    }
    temLinha = true;
    const qsizetype fim = proximoFimDeLinha();
    // A line holding bytes that are not UTF-8 stops the reading there: its text would be a
    // guess, and a key stored with a replacement character never matches the real one.
    if (invalidoEm_ >= posicao_ && invalidoEm_ <= fim) throw textoInvalido();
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
  semFimDeLinha_ = true;
  return true;
}
