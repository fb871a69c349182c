#include "database/postgres/DobraNoServidor.h"

#include "base/DobraDeCaixa.h"

#include <QChar>

using namespace Qt::StringLiterals;

namespace postgres::dobra {

namespace {

// The last character of the Latin alphabets that the server's ICU lowercase maps exactly as
// the folding does, but for those the folding maps elsewhere (ſ, µ) and İ, whose lowercase is
// two characters: most keys are of these, and ICU's lowercase is fast.
constexpr char32_t kUltimoLatino = 0x24F;

bool rapidoNoServidor(char32_t c) {
  return c >= 1 && c <= kUltimoLatino && QChar::toCaseFolded(c) == QChar::toLower(c) && c != 0x130;
}

QString escape(char32_t c) { return u"\\\\u%1"_s.arg(static_cast<uint>(c), 4, 16, QChar(u'0')); }

// The characters ICU's lowercase folds, as a regular expression's bracket: ranges of them.
QString classeRapida() {
  QString classe;
  for (char32_t c = 1; c <= kUltimoLatino; ++c) {
    if (!rapidoNoServidor(c)) continue;
    char32_t fim = c;
    while (fim < kUltimoLatino && rapidoNoServidor(fim + 1)) ++fim;
    classe += escape(c);
    if (fim > c) classe += u'-' + escape(fim);
    c = fim;
  }
  return classe;
}

// Every character the folding changes, and what it becomes, in two texts of equal length for
// translate(): the ASCII capitals first, the likeliest.
std::pair<QString, QString> tabelaCompleta() {
  QString de;
  QString para;
  for (char32_t c = 1; c <= QChar::LastValidCodePoint; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const char32_t dobrado = QChar::toCaseFolded(c);
    if (dobrado == c) continue;
    caixa::acrescentar(de, c);
    caixa::acrescentar(para, dobrado);
  }
  return {de, para};
}

}  // namespace

QString criarFuncao() {
  const auto [de, para] = tabelaCompleta();
  // Inlined by the server into the index's expressions: LANGUAGE sql, one expression, not
  // STRICT. ASCII alone needs only the C lowercase; the Latin alphabets ICU's; anything else
  // the whole table, slower but exact. Every branch returns a text of collation "C", so that the
  // index compares bytes.
  return u"CREATE FUNCTION %1(texto text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
         u"RETURN CASE WHEN octet_length(texto) = char_length(texto) "
         u"THEN lower(texto COLLATE \"C\") "
         u"WHEN texto ~ E'^[%2]*$' THEN (lower(texto COLLATE \"und-x-icu\")) COLLATE \"C\" "
         u"ELSE translate(texto, '%3', '%4') COLLATE \"C\" END"_s.arg(QString::fromUtf16(kFuncao),
                                                                      classeRapida(), de, para);
}

QString dobrado(const QString& campo) { return QString::fromUtf16(kFuncao) + u'(' + campo + u')'; }

}  // namespace postgres::dobra
