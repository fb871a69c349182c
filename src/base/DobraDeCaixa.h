#pragma once

#include <QString>
#include <QStringView>

// The comparison of key texts every part of the tool agrees on: the case of every letter
// ignored (Unicode simple case folding), accents significant.

// `texto` with simple case folding applied to every character.
QString dobrarCaixa(QStringView texto);
// The same, appended to `destino`.
void acrescentarDobrado(QString& destino, QStringView texto);

// A key of several fields folded into `destino` (emptied first, its room kept), each field
// ended by a separator no key text holds, so that no two keys fold alike.
template <typename Campos>
void dobrarCampos(const Campos& campos, QString& destino) {
  destino.resize(0);  // keeps the memory, unlike clear()
  qsizetype tamanho = 0;
  for (QStringView campo : campos) tamanho += campo.size() + 1;
  destino.reserve(tamanho);
  for (QStringView campo : campos) {
    acrescentarDobrado(destino, campo);
    destino += QChar(u'\x1f');
  }
}

namespace caixa {

// The code point at `i`, moving `i` past it; a lone surrogate stands for itself.
char32_t proximo(QStringView texto, qsizetype& i);

// Appends `c` to `texto`, as a surrogate pair when it needs one.
void acrescentar(QString& texto, char32_t c);

}  // namespace caixa
