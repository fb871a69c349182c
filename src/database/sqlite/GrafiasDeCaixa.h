#pragma once

#include "base/DobraDeCaixa.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// Texts that compare equal ignoring the case of every letter (Unicode simple case folding,
// accents significant), for an engine whose own comparison folds only the ASCII letters.

// Every spelling of `texto` that differs from it only in the case of its letters outside
// ASCII, `texto` itself first; the case of ASCII letters is left as it is, for a comparison
// that already ignores it. Empty when there would be more than `limite` spellings.
std::vector<QString> grafiasDeCaixa(QStringView texto, size_t limite);
