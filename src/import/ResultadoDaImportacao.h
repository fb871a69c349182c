#pragma once

#include "base/Erro.h"
#include "import/ObservadorDaImportacao.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What an import run did, however it ended.
struct ResultadoDaImportacao {
  enum class Fim {
    Sucesso,             // every list read, every row durable (and the file compacted)
    BancoNaoEncontrado,  // nothing was done
    Recusada,            // refused before anything changed: `recusa` says why
    Erro,                // stopped at `erro`: the rows written before it stay
    Interrompida,        // the program was closed or interrupted: the rows written stay
  };
  Fim fim = Fim::Sucesso;

  QList<ObservadorDaImportacao::ResumoArquivo> arquivos;  // the lists read to their end
  QStringList ignorados;  // selected lists that could not be read when the run reached them
  // The first kAvisosGuardados of each warning, and how many there were in all (the files'
  // summaries count those of each list read to its end).
  static constexpr int kAvisosGuardados = 100;
  int64_t totalDeRepetidas = 0;
  int64_t totalDeCortadas = 0;
  QList<ObservadorDaImportacao::ChaveRepetida> repetidas;
  QList<ObservadorDaImportacao::ChaveCortada> cortadas;
  QList<ObservadorDaImportacao::ListaCortada> listasCortadas;  // every one: one per list at most

  // The restore point the run made before it first changed the table, whatever way it ended
  // after: undoing the run is putting that point back. None when the run changed nothing or
  // made no point.
  std::optional<QString> ponto;
  // Whether the run began to change the table (rows written or the table emptied).
  bool mudou = false;
  bool zerou = false;  // it emptied the table first
  // What the run did to the prices, counted as it wrote: every product of the table before
  // and after it, as comparing its restore point with the table would count them. Only when
  // the run can tell exactly: it made a point and cleared nothing, and the table was empty or
  // the run wrote each key once and knew each row's price before; otherwise none, and a report
  // must compare.
  struct Precos {
    int64_t novos = 0;
    int64_t sobem = 0;
    int64_t descem = 0;
    int64_t iguais = 0;
    double mediaDaAlta = 0;   // in percent, of the rises from a price above 0
    double mediaDaQueda = 0;  // negative
  };
  std::optional<Precos> precos;
  // Why the change log of prices could not be written, when it could not: the import went on
  // without it.
  QString avisoDoHistorico;

  // Fim::BancoNaoEncontrado: the database, as DBEngine::nome names it.
  QString banco;
  // Fim::Recusada: the reason, as the user reads it.
  QString recusa;
  // Fim::Erro: the error, and where the run stopped (an empty path and line 0 outside the
  // lists; the line of a row the engine refused late is that row's own).
  std::optional<Erro> erro;
  QString caminho;
  int32_t linha = 0;
  bool noPonto = false;      // the restore point is what failed: the table was not changed
  bool compactando = false;  // every list was imported; the compaction is what failed
};
