#pragma once

#include "comparacao/Comparacao.h"
#include "import/ResultadoDaImportacao.h"

#include <QString>
#include <QStringList>

#include <optional>

// How many lists the success box names one by one; the rest it counts.
inline constexpr int kListasNaMensagem = 10;

// The lines the success box shows under its first line: each list's counts (and whether its
// last line seemed cut and was not written), the prices that rose and fell, and a warning for
// each selected list that was gone or held no priced entry.
// A run that read no list says what it did instead (how many products a clearing removed, when
// `precos` is given), and the box shows these lines alone, under no success heading.
// `precos`: the rises and falls since the run's restore point; none without a point.
QString corpoDaMensagemDeSucesso(const ResultadoDaImportacao& resultado,
                                 const std::optional<comparacao::Resumo>& precos);

// The success box's last line, when the run can be undone from the window.
QString linhaDoDesfazer();
