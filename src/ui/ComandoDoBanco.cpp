#include "ui/ComandoDoBanco.h"

#include "database/motores/Motores.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString opcaoDoBanco(const QString& destino) {
  if (destino.isEmpty()) return {};
  QString mascarado = destino;
  auto trechos = trechosDasSenhas(destino);
  // From the end, so that the earlier positions still hold.
  std::sort(trechos.begin(), trechos.end(), [](const auto& a, const auto& b) { return a > b; });
  for (const auto& [inicio, tamanho] : trechos) mascarado.replace(inicio, tamanho, u"***"_s);
  const bool simples = std::all_of(mascarado.cbegin(), mascarado.cend(), [](QChar c) {
    return c.isLetterOrNumber() || QStringView(u"-_./:@=,+%").contains(c);
  });
  if (!simples) mascarado = u'\'' + mascarado.replace(u"'"_s, u"'\\''"_s) + u'\'';
  return u"--banco "_s + mascarado + u' ';
}
