#pragma once

#include "comparacao/Comparacao.h"

#include <QString>
#include <QStringList>

// What the "Conferir" dialog tells the clerk of a comparison of the selected lists with the
// table: the six counts with the mean rise and fall, the largest rises and falls in percent
// and, where that list leaves others out, in reais, the new products, and the line that would
// stop the import. `ausentes`: selected lists no longer in the folder, named as gone.
QString textoDaConferencia(const comparacao::Comparacao& comparacao, const QStringList& ausentes);

// How many products of each list the dialog names.
inline constexpr int kNaConferencia = 10;
