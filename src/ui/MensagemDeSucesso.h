#pragma once

#include "comparacao/Comparacao.h"
#include "import/JanelaImportacao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one import run of the window did, as its host saw it.
struct ResumoDaExecucao {
  bool zerou = false;                               // the table was emptied first
  QList<JanelaImportacao::ResumoArquivo> arquivos;  // the lists read, in order
  QStringList ignorados;                            // selected lists no longer there
  // The rises and falls since the run's restore point; none without a point.
  std::optional<comparacao::Resumo> precos;
};

// How many lists the success box names one by one; the rest it counts.
inline constexpr int kListasNaMensagem = 10;

// The lines the success box shows under its first line: each list's counts (and whether its
// last line seemed cut and was not written), the prices that rose and fell, and a warning for
// each selected list that was gone or held no priced entry.
// A run that read no list says what it did instead.
QString corpoDaMensagemDeSucesso(const ResumoDaExecucao& resumo);

// The success box's last line, when the run can be undone from the window.
QString linhaDoDesfazer();
