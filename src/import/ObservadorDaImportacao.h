#pragma once

#include "base/Clock.h"
#include "base/Moeda.h"
#include "base/Yielder.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What an import run tells while it works, in the order it happens. The window shows it over
// its controls, the command line on the terminal, tests in a log; every event is optional. What
// the run did in the end is its result (ResultadoDaImportacao).
// yieldToEvents() may throw ProgramaEncerrado when the user closed the program meanwhile: the
// run then ends as interrupted.
class ObservadorDaImportacao : public Yielder {
 public:
  // The database is there and the run is about to open it: from here until the run returns,
  // the lists and the table are the run's. A window locks its inputs.
  virtual void execucaoIniciada() {}
  // A phase that may take a while with nothing else to show (the restore point, the clearing,
  // the import, the compaction): to be shown at once.
  virtual void faseIniciada(const QString& /*texto*/) {}

  // Per file. Positions are in bytes, for a progress bar; `progresso` is the line's text, one
  // buffer reused: a host that keeps it copies it.
  virtual void arquivoIniciado(const QString& /*caminho*/, int64_t /*tamanho*/) {}
  virtual void linhaLida(const QString& /*progresso*/, int64_t /*bytesLidos*/) {}
  struct ResumoArquivo {
    QString caminho;
    int32_t linhas = 0;
    int64_t incluidos = 0;
    int64_t atualizados = 0;
    int64_t repetidas = 0;  // entries whose key the run had written before with another price
    int64_t cortadas = 0;   // entries whose key was cut to the fields' sizes
    // A last line without its line end that holds a priced entry: the list seems cut there,
    // and that entry is not written.
    int64_t linhasCortadas = 0;
  };
  virtual void arquivoConcluido(const ResumoArquivo& /*resumo*/) {}
  // A list that could not be read when the run reached it: skipped.
  virtual void arquivoIgnorado(const QString& /*caminho*/) {}

  // A key the run writes again with another price: the later price stays, the earlier is gone.
  // `caminhoAnterior` and `linhaAnterior` say where it was written before, with what price.
  struct ChaveRepetida {
    QString chave;  // as messages show it: "(FOSCO, 123, AZUL, GL)"
    QString caminhoAnterior;
    int32_t linhaAnterior = 0;
    Moeda precoAnterior;
    QString caminho;
    int32_t linha = 0;
    Moeda preco;
  };
  virtual void chaveRepetida(const ChaveRepetida& /*repetida*/) {}
  // A key longer than its fields, written cut (and so one product with any key that differs
  // only past the cut).
  struct ChaveCortada {
    QString chave;       // as stored, cut
    QStringList campos;  // the fields cut
    QString caminho;
    int32_t linha = 0;
  };
  virtual void chaveCortada(const ChaveCortada& /*cortada*/) {}
  // A list whose last line has no line end yet holds a priced entry, which the run did not
  // write: lists end with a line end and a closing line, so a stream or a download cut short
  // ends this way, its last price possibly cut too ("20." of "20.50").
  struct ListaCortada {
    QString caminho;
    int32_t linha = 0;
    QString chave;  // as messages show it
    Moeda preco;    // as the cut line reads
  };
  virtual void listaCortada(const ListaCortada& /*cortada*/) {}

  // The clock the compaction's waits go by.
  virtual Clock& relogio() = 0;
  // Asked now and then while one database statement runs long (a trigger of the table that
  // loops, say): true when the user closed the program meanwhile, which then stops the
  // statement. Called from inside the engine: it must not throw. A window handles its pending
  // events here, so that its close box works.
  virtual bool encerramentoPedido() { return false; }
};
