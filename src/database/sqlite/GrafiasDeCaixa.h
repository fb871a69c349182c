#pragma once

#include "base/DobraDeCaixa.h"

#include <QString>
#include <QStringView>

#include <vector>

// Texts that compare equal ignoring the case of every letter (Unicode simple case folding,
// accents significant), for an engine whose own comparison folds only the ASCII letters.

// Whether an ASCII letter's spellings take in the letters outside ASCII that fold into it
// ("ſ" into "s", the Kelvin sign into "k"). A table that holds none of those in its keys can
// ignore them, and then a text of ASCII alone has no other spelling: the common case.
enum class LetrasQueDobramParaAscii { Ignorar, Incluir };

// Every spelling of `texto` that differs from it only in the case of its letters outside
// ASCII (and, with `Incluir`, in the letters outside ASCII that fold into its ASCII ones),
// `texto` itself first; the case of ASCII letters is left as it is, for a comparison that
// already ignores it. Empty when there would be more than `limite` spellings.
std::vector<QString> grafiasDeCaixa(QStringView texto, size_t limite,
                                    LetrasQueDobramParaAscii letras);

// Whether `texto` has a spelling other than itself under `letras`.
bool temOutrasGrafias(QStringView texto, LetrasQueDobramParaAscii letras);

// The letters outside ASCII whose simple case folding is an ASCII letter.
const std::vector<QString>& letrasQueDobramParaAscii();

// Whether `texto` has an ASCII letter that one of those folds into.
bool temLetraQueOutrasDobram(QStringView texto);
