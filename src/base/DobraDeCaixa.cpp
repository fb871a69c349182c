#include "base/DobraDeCaixa.h"

#include <QChar>

namespace caixa {

char32_t proximo(QStringView texto, qsizetype& i) {
  const QChar c = texto[i++];
  if (c.isHighSurrogate() && i < texto.size() && texto[i].isLowSurrogate()) {
    return QChar::surrogateToUcs4(c, texto[i++]);
  }
  return c.unicode();
}

void acrescentar(QString& texto, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    texto.append(QChar(QChar::highSurrogate(c)));
    texto.append(QChar(QChar::lowSurrogate(c)));
  } else {
    texto.append(QChar(static_cast<char16_t>(c)));
  }
}

}  // namespace caixa

QString dobrarCaixa(QStringView texto) {
  QString dobrado;
  acrescentarDobrado(dobrado, texto);
  return dobrado;
}

void acrescentarDobrado(QString& destino, QStringView texto) {
  for (qsizetype i = 0; i < texto.size();) {
    // A run of ASCII, which most keys are, folds without a table look-up, written in place: a
    // key folded per entry would otherwise pay an append per letter.
    qsizetype fim = i;
    while (fim < texto.size() && texto[fim].unicode() < 0x80) ++fim;
    if (fim > i) {
      const qsizetype antes = destino.size();
      destino.resize(antes + (fim - i));
      char16_t* saida = reinterpret_cast<char16_t*>(destino.data()) + antes;
      for (; i < fim; ++i) {
        const char16_t c = texto[i].unicode();
        *saida++ = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
      }
    }
    if (i < texto.size()) {
      caixa::acrescentar(destino, QChar::toCaseFolded(caixa::proximo(texto, i)));
    }
  }
}
