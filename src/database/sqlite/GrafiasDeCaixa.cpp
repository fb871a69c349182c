#include "database/sqlite/GrafiasDeCaixa.h"

#include <QChar>
#include <QHash>

#include <algorithm>
#include <array>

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

// The class of `c` that gives it other spellings, or none.
const std::vector<char32_t>* classeQueVaria(char32_t c, LetrasQueDobramParaAscii letras) {
  if (c < 0x80 && letras == LetrasQueDobramParaAscii::Ignorar) return nullptr;
  const Classes& classes = classesDeCaixa();
  const auto classe = classes.constFind(QChar::toCaseFolded(c));
  return classe == classes.cend() ? nullptr : &*classe;
}

using caixa::acrescentar;
using caixa::proximo;

}  // namespace

const std::vector<QString>& letrasQueDobramParaAscii() {
  static const std::vector<QString> letras = [] {
    std::vector<QString> achadas;
    for (char32_t c = 0x80; c <= QChar::LastValidCodePoint; ++c) {
      if (!QChar::isSurrogate(c) && QChar::toCaseFolded(c) < 0x80) {
        QString letra;
        acrescentar(letra, c);
        achadas.push_back(letra);
      }
    }
    return achadas;
  }();
  return letras;
}

bool temLetraQueOutrasDobram(QStringView texto) {
  // Asked of every new key of a run: the ASCII letters concerned are found once, not per letter.
  static const std::array<bool, 0x80> kRecebem = [] {
    std::array<bool, 0x80> recebem{};
    for (char32_t c = 0; c < 0x80; ++c) {
      recebem[c] = classeQueVaria(c, LetrasQueDobramParaAscii::Incluir) != nullptr;
    }
    return recebem;
  }();
  return std::any_of(texto.begin(), texto.end(),
                     [](QChar c) { return c.unicode() < 0x80 && kRecebem[c.unicode()]; });
}

bool temOutrasGrafias(QStringView texto, LetrasQueDobramParaAscii letras) {
  for (qsizetype i = 0; i < texto.size();) {
    const char16_t unidade = texto[i].unicode();
    // A run of ASCII that no letter outside it folds into: the common case, without a look-up.
    if (unidade < 0x80 && letras == LetrasQueDobramParaAscii::Ignorar) {
      ++i;
      continue;
    }
    if (classeQueVaria(proximo(texto, i), letras)) return true;
  }
  return false;
}

std::vector<QString> grafiasDeCaixa(QStringView texto, size_t limite,
                                    LetrasQueDobramParaAscii letras) {
  if (limite == 0) return {};
  if (!temOutrasGrafias(texto, letras)) return {texto.toString()};
  std::vector<QString> grafias{QString()};
  for (qsizetype i = 0; i < texto.size();) {
    const char32_t c = proximo(texto, i);
    const std::vector<char32_t>* classe = classeQueVaria(c, letras);
    if (!classe) {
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
      // The engine finds an ASCII letter under its other case by itself.
      if (outro == c || (outro < 0x80 && c < 0x80)) continue;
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
