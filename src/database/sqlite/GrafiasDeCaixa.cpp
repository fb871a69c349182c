#include "database/sqlite/GrafiasDeCaixa.h"

#include <QChar>
#include <QHash>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

using Classes = QHash<char32_t, std::vector<char32_t>>;

// Each class of characters that fold to the same one, for the classes with a character outside
// ASCII and more than one member; its ASCII members are kept as one (the first), since the
// engine already finds the others. Members in the order of their code points.
const Classes& classesDeCaixa() {
  static const Classes classes = [] {
    // One pass over the code points finds every character that folds to another; a class is
    // those and the character they fold to, when that one folds to itself.
    std::vector<std::pair<char32_t, char32_t>> membros;  // (folded, member)
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
      if (QChar::isSurrogate(c)) continue;
      const char32_t dobrado = QChar::toCaseFolded(c);
      if (dobrado != c) membros.emplace_back(dobrado, c);
    }
    for (size_t i = 0, n = membros.size(); i < n; ++i) {
      const char32_t dobrado = membros[i].first;
      if (QChar::toCaseFolded(dobrado) == dobrado) membros.emplace_back(dobrado, dobrado);
    }
    std::sort(membros.begin(), membros.end());
    membros.erase(std::unique(membros.begin(), membros.end()), membros.end());
    Classes uteis;
    for (size_t i = 0; i < membros.size();) {
      const char32_t dobrado = membros[i].first;
      std::vector<char32_t> classe;
      bool temAscii = false;
      bool foraDoAscii = false;
      for (; i < membros.size() && membros[i].first == dobrado; ++i) {
        const char32_t c = membros[i].second;
        if (c < 0x80 && temAscii) continue;
        temAscii = temAscii || c < 0x80;
        foraDoAscii = foraDoAscii || c >= 0x80;
        classe.push_back(c);
      }
      if (classe.size() > 1 && foraDoAscii) uteis.insert(dobrado, classe);
    }
    return uteis;
  }();
  return classes;
}

// The class of `c` that gives it other spellings, or none.
const std::vector<char32_t>* classeQueVaria(char32_t c, LetrasQueDobramParaAscii letras) {
  if (c < 0x80 && letras == LetrasQueDobramParaAscii::Ignorar) return nullptr;
  // The letters of Latin-1, which the lists' accents are, without a look-up in the classes.
  static const std::array<const std::vector<char32_t>*, 0x100> kLatin1 = [] {
    std::array<const std::vector<char32_t>*, 0x100> latin1{};
    const Classes& classes = classesDeCaixa();
    for (char32_t l = 0; l < 0x100; ++l) {
      const auto classe = classes.constFind(QChar::toCaseFolded(l));
      latin1[l] = classe == classes.cend() ? nullptr : &*classe;
    }
    return latin1;
  }();
  if (c < 0x100) return kLatin1[c];
  const Classes& classes = classesDeCaixa();
  const auto classe = classes.constFind(QChar::toCaseFolded(c));
  return classe == classes.cend() ? nullptr : &*classe;
}

using caixa::acrescentar;
using caixa::proximo;

}  // namespace

const std::vector<QString>& letrasQueDobramParaAscii() {
  static const std::vector<QString> letras = [] {
    // The members outside ASCII of the classes of ASCII letters, in the order of code points.
    std::vector<char32_t> achadas;
    const Classes& classes = classesDeCaixa();
    for (auto classe = classes.cbegin(); classe != classes.cend(); ++classe) {
      if (classe.key() >= 0x80) continue;
      for (const char32_t c : classe.value()) {
        if (c >= 0x80) achadas.push_back(c);
      }
    }
    std::sort(achadas.begin(), achadas.end());
    std::vector<QString> textos;
    for (const char32_t c : achadas) acrescentar(textos.emplace_back(), c);
    return textos;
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
  // Where the characters that every spelling shares, not yet written, begin.
  qsizetype comum = 0;
  for (qsizetype i = 0; i < texto.size();) {
    const qsizetype inicio = i;
    const char32_t c = proximo(texto, i);
    const std::vector<char32_t>* classe = classeQueVaria(c, letras);
    if (!classe) continue;
    if (grafias.size() * classe->size() > limite) return {};
    for (QString& grafia : grafias) grafia.append(texto.sliced(comum, inicio - comum));
    comum = i;
    std::vector<QString> mais;
    mais.reserve(grafias.size() * classe->size());
    // Each spelling so far followed by `letra`, in room for the whole text: one allocation.
    const auto seguidasDe = [&](char32_t letra) {
      for (const QString& grafia : grafias) {
        QString& variante = mais.emplace_back();
        variante.reserve(texto.size() + 2);
        variante.append(grafia);
        acrescentar(variante, letra);
      }
    };
    // The character as written first, so that the first spelling is `texto` itself.
    seguidasDe(c);
    for (char32_t outro : *classe) {
      // The engine finds an ASCII letter under its other case by itself.
      if (outro != c && !(outro < 0x80 && c < 0x80)) seguidasDe(outro);
    }
    grafias = std::move(mais);
  }
  for (QString& grafia : grafias) grafia.append(texto.sliced(comum));
  return grafias;
}
