/*
 * Writes the command-line tool's messages and output. Each line is flushed at once. Control
 * characters in a message are escaped so the message stays on one line. Names that are not valid
 * UTF-8 make a round trip through text: textoDosBytes maps each stray byte to a lone surrogate and
 * bytesDoTexto maps it back. redirecionar may point standard output at a file and records its name
 * in one static, which ondeEscreve reads back for messages. leitorFechou tells whether a pipe's
 * reader went away.
 */
#include "app/cli/Saida.h"

#include "base/Erros.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace saida {

void linha(std::FILE* destino, const QString& texto) {
  std::fputs(bytesDoTexto(texto + u'\n').constData(), destino);
  std::fflush(destino);
}

namespace {

// C0, DEL and C1: what a terminal takes for a command rather than a letter.
bool ehControle(QChar c) {
  // This covers C0 (below 0x20), DEL (0x7f) and C1 (0x80 to 0x9f).
  return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
}

bool temControle(const QString& texto) {
  return std::any_of(texto.begin(), texto.end(), ehControle);
}

// `texto` with each control character written as $'...' writes it; with `aspas`, the quote and
// the backslash too, as inside those quotes.
QString escapado(const QString& texto, bool aspas) {
  QString resultado;
  for (const QChar c : texto) {
    if (c == u'\n') {
      resultado += u"\\n"_s;
    } else if (c == u'\t') {
      resultado += u"\\t"_s;
    } else if (c == u'\r') {
      resultado += u"\\r"_s;
    } else if (ehControle(c)) {
      resultado += c.unicode() < 0x80 ? u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'))
                                      : u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
    } else if (aspas && (c == u'\'' || c == u'\\')) {
      // The quote and the backslash are escaped only inside $'...', where they would otherwise end
      // the quoting or start an escape.
      resultado += u'\\';
      resultado += c;
    } else {
      resultado += c;
    }
  }
  return resultado;
}

}  // namespace

void erro(const QString& texto) {
  // An error message is escaped but not quoted, and text without control characters goes out
  // unchanged.
  const QString umaLinha = temControle(texto) ? escapado(texto, false) : texto;
  linha(stderr, u"tarvo-paletra-cli: "_s + umaLinha);
}

QString nomeNaMensagem(const QString& nome) {
  if (!temControle(nome)) return nome;
  return u"$'"_s + escapado(nome, true) + u'\'';
}

namespace {

// These are the lone low surrogates that stand for the bytes 0x80 to 0xFF. A byte below 0x80 is
// always a valid sequence of its own, so it never needs one.
constexpr char16_t kPrimeiroSolto = 0xDC80;
constexpr char16_t kUltimoSolto = 0xDCFF;

bool continuacao(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `bytes[i]`, 0 when there is none (overlong forms,
// surrogates and code points past U+10FFFF are not valid).
qsizetype sequenciaValida(QByteArrayView bytes, qsizetype i) {
  const auto b = [&](qsizetype k) { return static_cast<unsigned char>(bytes[i + k]); };
  const qsizetype resta = bytes.size() - i;
  const unsigned char primeiro = b(0);
  if (primeiro < 0x80) return 1;
  // The bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
  if (primeiro >= 0xC2 && primeiro <= 0xDF) return resta >= 2 && continuacao(b(1)) ? 2 : 0;
  if (primeiro >= 0xE0 && primeiro <= 0xEF) {
    if (resta < 3 || !continuacao(b(1)) || !continuacao(b(2))) return 0;
    // After E0, a second byte below A0 is overlong. After ED, a second byte of A0 or more would
    // encode a surrogate from D800 to DFFF.
    if (primeiro == 0xE0 && b(1) < 0xA0) return 0;
    if (primeiro == 0xED && b(1) >= 0xA0) return 0;
    return 3;
  }
  if (primeiro >= 0xF0 && primeiro <= 0xF4) {
    if (resta < 4 || !continuacao(b(1)) || !continuacao(b(2)) || !continuacao(b(3))) return 0;
    // After F0, a second byte below 90 is overlong. After F4, a second byte of 90 or more goes
    // past U+10FFFF.
    if (primeiro == 0xF0 && b(1) < 0x90) return 0;
    if (primeiro == 0xF4 && b(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

QString textoDosBytes(QByteArrayView bytes) {
  QString texto;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const qsizetype tamanho = sequenciaValida(bytes, i);
    if (tamanho == 0) {
      // A lone Latin-1 byte 0xE9 becomes 0xDC80 - 0x80 + 0xE9 = 0xDCE9.
      texto += QChar(
          static_cast<char16_t>(kPrimeiroSolto - 0x80 + static_cast<unsigned char>(bytes[i])));
      ++i;
    } else {
      texto += QString::fromUtf8(bytes.sliced(i, tamanho));
      i += tamanho;
    }
  }
  return texto;
}

QByteArray bytesDoTexto(const QString& texto) {
  // When no byte stands alone, plain UTF-8 gives the same bytes.
  if (!temBytesSoltos(texto)) return texto.toUtf8();
  QByteArray bytes;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto[i].unicode();
    const bool solto =
        c >= kPrimeiroSolto && c <= kUltimoSolto && (i == 0 || !texto[i - 1].isHighSurrogate());
    if (solto) {
      // 0xDCE9 - 0xDC80 + 0x80 = 0xE9, the byte that textoDosBytes read.
      bytes += static_cast<char>(c - kPrimeiroSolto + 0x80);
    } else if (texto[i].isHighSurrogate() && i + 1 < texto.size()) {
      // A surrogate pair is encoded as a whole, so it yields one four-byte sequence.
      bytes += texto.sliced(i, 2).toUtf8();
      ++i;
    } else {
      bytes += QStringView(texto).sliced(i, 1).toUtf8();
    }
  }
  return bytes;
}

bool temBytesSoltos(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto[i].unicode();
    if (c >= kPrimeiroSolto && c <= kUltimoSolto && (i == 0 || !texto[i - 1].isHighSurrogate())) {
      return true;
    }
  }
  return false;
}

QString motivo(const Erro& erro) {
  return erro.motivoDoSistema().isEmpty() ? QString() : u" ("_s + erro.motivoDoSistema() + u')';
}

bool leitorFechou() {
  struct stat dados {};
  // Only a pipe can lose its reader this way; a file or a terminal answers false.
  if (::fstat(STDOUT_FILENO, &dados) != 0 || !S_ISFIFO(dados.st_mode)) return false;
  // The writing end of a pipe without readers polls as an error, whatever is buffered.
  pollfd consulta{STDOUT_FILENO, POLLOUT, 0};
  // A timeout of 0 means poll only checks and never waits.
  return ::poll(&consulta, 1, 0) == 1 && (consulta.revents & POLLERR) != 0;
}

namespace {

// The file standard output was sent to; empty while it goes where the caller sent it.
QString& arquivoDaSaida() {
  static QString arquivo;
  return arquivo;
}

}  // namespace

void redirecionar(const QString& arquivo) {
  // With "-", neither standard output nor what ondeEscreve names changes.
  if (arquivo == u"-") return;
  const int aberto =
      ::open(bytesDoTexto(arquivo).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (aberto < 0) {
    const int codigo = errno;
    throw Erro::doCatalogo(erros::numeroDoErroDoSistema(codigo)).comMotivo(codigo);
  }
  // Bytes already buffered are flushed first so that they go to the old destination, not into the
  // new file.
  std::fflush(stdout);
  ::dup2(aberto, STDOUT_FILENO);
  ::close(aberto);
  // The name is recorded only once the descriptor has been swapped.
  arquivoDaSaida() = arquivo;
}

QString ondeEscreve() {
  return arquivoDaSaida().isEmpty() ? u"na saída padrão"_s : u"em "_s + arquivoDaSaida();
}

}  // namespace saida
