#include "database/sqlite/GrafiasDeCaixa.h"

#include <QChar>
#include <QHash>

#include <algorithm>

namespace {

using Classes = QHash<char32_t, std::vector<char32_t>>;

// Each class of characters that fold to the same one, for the classes with a character outside
// ASCII and more than one member; its ASCII members are kept as one (the first), since the
// engine already finds the others.
const Classes& classesDeCaixa() {
  static const Classes classes = [] {
    Classes todas;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
      if (QChar::isSurrogate(c)) continue;
      const char32_t dobrado = QChar::toCaseFolded(c);
      if (dobrado != c) todas[dobrado];
    }
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
      if (QChar::isSurrogate(c)) continue;
      const auto classe = todas.find(QChar::toCaseFolded(c));
      if (classe == todas.end()) continue;
      const bool asciiRepetido = c < 0x80 && std::any_of(classe->begin(), classe->end(),
                                                         [](char32_t m) { return m < 0x80; });
      if (!asciiRepetido) classe->push_back(c);
    }
    Classes uteis;
    for (auto classe = todas.cbegin(); classe != todas.cend(); ++classe) {
      const bool foraDoAscii =
          std::any_of(classe->begin(), classe->end(), [](char32_t m) { return m >= 0x80; });
      if (classe->size() > 1 && foraDoAscii) uteis.insert(classe.key(), classe.value());
    }
    return uteis;
  }();
  return classes;
}

using caixa::acrescentar;
using caixa::proximo;

}  // namespace

std::vector<QString> grafiasDeCaixa(QStringView texto, size_t limite) {
  if (limite == 0) return {};
  // The common case, in a text of ASCII only: nothing to vary.
  if (std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    return {texto.toString()};
  }
  const Classes& classes = classesDeCaixa();
  std::vector<QString> grafias{QString()};
  for (qsizetype i = 0; i < texto.size();) {
    const char32_t c = proximo(texto, i);
    const auto classe = c < 0x80 ? classes.cend() : classes.constFind(QChar::toCaseFolded(c));
    if (classe == classes.cend()) {
      for (QString& grafia : grafias) acrescentar(grafia, c);
      continue;
    }
    if (grafias.size() * classe->size() > limite) return {};
    std::vector<QString> mais;
    mais.reserve(grafias.size() * classe->size());
    // The character as written first, so that the first spelling is `texto` itself.
    for (const QString& grafia : grafias) {
      QString igual = grafia;
      acrescentar(igual, c);
      mais.push_back(std::move(igual));
    }
    for (char32_t outro : *classe) {
      if (outro == c) continue;
      for (const QString& grafia : grafias) {
        QString variante = grafia;
        acrescentar(variante, outro);
        mais.push_back(std::move(variante));
      }
    }
    grafias = std::move(mais);
  }
  return grafias;
}
