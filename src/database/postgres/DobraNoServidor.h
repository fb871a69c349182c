#pragma once

#include <QString>

// The server's own copy of the tool's key comparison: the case of every letter ignored (the
// simple case folding of base/DobraDeCaixa.h), and nothing more. The table's unique index is
// over each key field folded by it, and compares the folded texts byte by byte; a collation
// cannot say this (those that ignore case also take a soft hyphen, fullwidth letters or
// ligatures for other letters).
namespace postgres::dobra {

// The function's name, as statements call it.
inline constexpr char16_t kFuncao[] = u"tarvo_dobrar_caixa";

// The statement creating the function, built from the same case-folding table the tool folds
// keys with.
QString criarFuncao();

// `campo` (a quoted name or an expression) folded on the server.
QString dobrado(const QString& campo);

}  // namespace postgres::dobra
