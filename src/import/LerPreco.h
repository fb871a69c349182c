#pragma once

#include "base/Moeda.h"

#include <QStringView>

// Reads a price text: every "." counts as the decimal comma, then an optional sign, digits,
// and at most one decimal comma with digits after it. A fifth decimal and beyond round half
// to even. Throws 13 naming the field and the text found (`Preco "143.9O"`) for anything else
// (letters, inner blanks, two separators, no digit) and 6 for a value outside the currency
// range.
Moeda lerPreco(QStringView texto);
