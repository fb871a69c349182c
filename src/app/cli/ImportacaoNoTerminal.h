#pragma once

#include "app/cli/BarraDeProgresso.h"
#include "import/ObservadorDaImportacao.h"
#include "import/PedidoDeImportacao.h"
#include "import/ResultadoDaImportacao.h"

#include <QStringList>

// The import run told on a terminal: a summary per list on standard output with its warnings
// after it on standard error, a progress bar on standard error when it is a terminal that can
// draw one, and the closing message from the run's result (errors on standard error, one line
// each). Lists are named as the request names them.
class ImportacaoNoTerminal final : public ObservadorDaImportacao {
 public:
  explicit ImportacaoNoTerminal(const PedidoDeImportacao& pedido);

  // The run's closing message; true when it succeeded. An interrupted run says nothing here.
  bool concluir(const ResultadoDaImportacao& resultado);
  // Erases the progress bar: the run ended without a message of its own (interrupted).
  void limparBarra() { barra_.limpar(); }

  void faseIniciada(const QString& texto) override;
  void arquivoIniciado(const QString& caminho, int64_t tamanho) override;
  void linhaLida(const QString& progresso, int64_t bytesLidos) override;
  void arquivoConcluido(const ResumoArquivo& resumo) override;
  void arquivoIgnorado(const QString& caminho) override;
  void chaveRepetida(const ChaveRepetida& repetida) override;
  void chaveCortada(const ChaveCortada& cortada) override;
  void listaCortada(const ListaCortada& cortada) override;
  Clock& relogio() override { return relogio_; }
  // A signal (Sinais.h) ends the run here as closing the window would.
  void yieldToEvents() override;
  bool encerramentoPedido() override;

 private:
  const PedidoDeImportacao& pedido_;
  SteadyClock relogio_;
  BarraDeProgresso barra_;
  int64_t bytesDeArquivosAnteriores_ = 0;
  int64_t tamanhoDoAtual_ = 0;
  QString nomeDoAtual_;               // the file being read, as the bar names it
  bool faseDentroDoArquivo_ = false;  // the bar names a phase instead of that file
  int atual_ = -1;                    // the request's list the run is on
  // The current file's warnings, told after its summary; past kAvisosPorArquivo, only counted.
  static constexpr int kAvisosPorArquivo = 10000;
  QStringList avisos_;
  int64_t avisosNaoMostrados_ = 0;

  void avisar(const QString& aviso);
  void mostrarAvisos();
  // The run turned to the list at `caminho`: the next of the request's with that path.
  void chegouA(const QString& caminho);
  // A path of the run as its message names it.
  QString comoFoiDado(const QString& caminho) const;
};
