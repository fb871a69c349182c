#include "app/cli/Saida.h"

using namespace Qt::StringLiterals;

namespace saida {

void linha(std::FILE* destino, const QString& texto) {
  std::fputs(bytesDoTexto(texto + u'\n').constData(), destino);
  std::fflush(destino);
}

void erro(const QString& texto) { linha(stderr, u"tarvo-paletra-cli: "_s + texto); }

namespace {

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
  if (primeiro >= 0xC2 && primeiro <= 0xDF) return resta >= 2 && continuacao(b(1)) ? 2 : 0;
  if (primeiro >= 0xE0 && primeiro <= 0xEF) {
    if (resta < 3 || !continuacao(b(1)) || !continuacao(b(2))) return 0;
    if (primeiro == 0xE0 && b(1) < 0xA0) return 0;
    if (primeiro == 0xED && b(1) >= 0xA0) return 0;
    return 3;
  }
  if (primeiro >= 0xF0 && primeiro <= 0xF4) {
    if (resta < 4 || !continuacao(b(1)) || !continuacao(b(2)) || !continuacao(b(3))) return 0;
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
  if (!temBytesSoltos(texto)) return texto.toUtf8();
  QByteArray bytes;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto[i].unicode();
    const bool solto =
        c >= kPrimeiroSolto && c <= kUltimoSolto && (i == 0 || !texto[i - 1].isHighSurrogate());
    if (solto) {
      bytes += static_cast<char>(c - kPrimeiroSolto + 0x80);
    } else if (texto[i].isHighSurrogate() && i + 1 < texto.size()) {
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

}  // namespace saida
