#pragma once

#include "app/cli/BarraDeProgresso.h"
#include "import/JanelaImportacao.h"

#include <QStringList>

#include <atomic>
#include <csignal>

// The import run's host on a terminal: the files named on the command line, all selected, in
// the order given; the run's messages on standard output (errors on standard error, one line
// each), a summary per file, and a progress bar on standard error when it is a terminal that
// can draw one.
class JanelaConsole final : public JanelaImportacao {
 public:
  // `arquivos` are read; messages name each as `comoDados` has it (a copy of "-" as "-").
  JanelaConsole(const QStringList& arquivos, const QStringList& comoDados, bool zerar, int pontos);

  bool sucesso() const { return sucesso_; }
  // Erases the progress bar: the run ended without a message of its own (interrupted).
  void limparBarra() { barra_.limpar(); }

  // Set from a signal handler: the next yield ends the run as closing the window would.
  static std::atomic<bool> interrompido;

  int quantidadeDeArquivos() override;
  bool arquivoSelecionado(int indice) override;
  QString nomeDoArquivo(int indice) override;
  QString pastaDoArquivo(int indice) override;
  bool apagarMarcado() override;
  void definirProgresso(const QString& texto, bool repintar) override;
  void pHabilitarControles(bool Habilitar) override;
  void definirPonteiro(Ponteiro ponteiro) override;
  void mostrarMensagem(const QString& texto, Icone icone) override;
  Clock& relogio() override { return relogio_; }
  int pontosDeRestauracao() override { return pontos_; }
  void yieldToEvents() override;
  bool encerramentoPedido() override { return interrompido.load(); }

  void arquivoIniciado(const QString& caminho, int64_t tamanho) override;
  void linhaLida(int64_t bytesLidos) override;
  void arquivoConcluido(const ResumoArquivo& resumo) override;
  void arquivoIgnorado(const QString& caminho) override;
  void chaveRepetida(const ChaveRepetida& repetida) override;
  void chaveCortada(const ChaveCortada& cortada) override;
  void listaCortada(const ListaCortada& cortada) override;
  QString nomeDaLista(const QString& caminho) override { return comoFoiDado(caminho); }
  void erroOcorrido(const Erro& erro, const QString& caminho, int32_t linha) override;

 private:
  QStringList arquivos_;
  QStringList comoDados_;
  bool zerar_;
  int pontos_;
  bool sucesso_ = false;
  SteadyClock relogio_;
  BarraDeProgresso barra_;
  int64_t bytesDeArquivosAnteriores_ = 0;
  int64_t tamanhoDoAtual_ = 0;
  QString nomeDoAtual_;               // the file being read, as the bar names it
  bool faseDentroDoArquivo_ = false;  // the bar names a phase instead of that file
  QString ondeParou_;
  QString motivo_;  // the system's reason for the error being reported, " (...)"
  int atual_ = -1;  // the file the run is on
  // The current file's warnings, told after its summary; past kAvisosPorArquivo, only counted.
  static constexpr int kAvisosPorArquivo = 10000;
  QStringList avisos_;
  int64_t avisosNaoMostrados_ = 0;

  void avisar(const QString& aviso);
  void mostrarAvisos();

  // A path of the run as it was given on the command line, and as a message names it.
  QString dado(const QString& caminho) const;
  QString comoFoiDado(const QString& caminho) const;
};
