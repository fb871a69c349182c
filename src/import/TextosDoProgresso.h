#pragma once

#include <QString>
#include <QStringView>

// What the import shows while it runs, in one place for the run and for the tests that hold the
// host to it.
namespace textos_do_progresso {

// The phases' texts keep the wording users have always seen, misspellings included: people
// and scripts look for them as they are.
inline constexpr char16_t kZerando[] = u"Zerando informações existentes...";
inline constexpr char16_t kImportando[] = u"Importando arquivo...";
inline constexpr char16_t kCompactando[] = u"Compactando e raparando o bando de dados...";
inline constexpr char16_t kCriandoPonto[] = u"Criando ponto de restauração...";

// Each line read: "Importando arquivo X... linha N", X the list's name.
inline constexpr char16_t kAntesDoNome[] = u"Importando arquivo ";
inline constexpr char16_t kDepoisDoNome[] = u"... linha ";

inline QString zerando() { return QString::fromUtf16(kZerando); }
inline QString importando() { return QString::fromUtf16(kImportando); }
inline QString compactando() { return QString::fromUtf16(kCompactando); }
inline QString criandoPonto() { return QString::fromUtf16(kCriandoPonto); }

// A line's text up to its number.
inline QString prefixoDaLinha(QStringView nome) {
  QString texto = QString::fromUtf16(kAntesDoNome);
  texto.append(nome).append(QStringView(kDepoisDoNome));
  return texto;
}

inline QString daLinha(QStringView nome, qint64 linha) {
  return prefixoDaLinha(nome) + QString::number(linha);
}

}  // namespace textos_do_progresso
