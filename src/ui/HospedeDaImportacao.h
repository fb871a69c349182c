#pragma once

#include "configuracoes/Configuracoes.h"
#include "database/DBEngine.h"
#include "import/JanelaImportacao.h"
#include "ui/Mensageiro.h"
#include "ui/MensagemDeSucesso.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ListaDeArquivos;
class ListaDePastas;
class QCheckBox;
class QLabel;
class QWidget;

// The import run's host in the main window: it reads the files, the folder and the clearing
// choice from the window's controls, locks them during the run, shows the progress in
// lblProgresso, and gives the window's events a turn when the run yields. The window owns the
// controls and the host; the controls, the services and the settings outlive the host.
class HospedeDaImportacao final : public JanelaImportacao {
 public:
  struct Controles {
    // The owner of the messages, repainted at once when locked or unlocked.
    QWidget& janela;
    ListaDeArquivos& File1;
    ListaDePastas& Dir1;
    QCheckBox& chkApagar;
    QLabel& lblProgresso;
    // What a run locks: every input that could change it except botMarcar, which may still
    // change the selection of files not reached yet.
    QList<QWidget*> travados;
  };

  // `fechada` tells whether the window was closed: a turn that finds it so ends the run.
  // `motor`, the database the runs import into, lets the success box tell how prices moved
  // and the window undo a run; without it the box tells the lists only.
  HospedeDaImportacao(Controles controles, Mensageiro& mensageiro, Clock& relogio,
                      const Configuracoes& configuracoes, std::function<bool()> fechada,
                      DBEngine* motor = nullptr);
  // Gives the pointer back, should a run have been cut short with the hourglass on.
  ~HospedeDaImportacao() override;

  HospedeDaImportacao(const HospedeDaImportacao&) = delete;
  HospedeDaImportacao& operator=(const HospedeDaImportacao&) = delete;

  int quantidadeDeArquivos() override;
  bool arquivoSelecionado(int indice) override;
  QString nomeDoArquivo(int indice) override;
  QString pastaDoArquivo(int indice) override;
  bool apagarMarcado() override;

  // The run sets the progress on every line, far more often than anyone can read it: the text
  // is kept, and lblProgresso takes it at a turn once 100 ms have passed since it last took
  // one (about ten times a second), at the first turn in each file, or at once when `repintar`.
  void definirProgresso(const QString& texto, bool repintar) override;
  void arquivoIniciado(const QString& caminho, int64_t tamanho) override;

  // Locks (false) or unlocks (true) the inputs, shows lblProgresso (with the latest text) while
  // locked, and repaints the window at once: the run may work a long while before its first
  // turn.
  void pHabilitarControles(bool Habilitar) override;
  void definirPonteiro(Ponteiro ponteiro) override;
  // The success box also tells what the run did (see corpoDaMensagemDeSucesso), the keys it
  // wrote again with another price and the keys it cut (how many, and the first few), every
  // list that seems cut (its last line, not written), and ends saying Ctrl+Z undoes the run
  // when the run made a restore point.
  void mostrarMensagem(const QString& texto, Icone icone) override;
  void arquivoConcluido(const ResumoArquivo& resumo) override;
  void arquivoIgnorado(const QString& caminho) override;
  void chaveRepetida(const ChaveRepetida& repetida) override;
  void chaveCortada(const ChaveCortada& cortada) override;
  void listaCortada(const ListaCortada& cortada) override;
  Clock& relogio() override { return relogio_; }
  int pontosDeRestauracao() override;

  // The restore point made by the last run of this host that made one: the state before it.
  const std::optional<QString>& pontoParaDesfazer() const { return pontoParaDesfazer_; }
  // After an undo: the run is undone, there is nothing left to undo.
  void esquecerPontoParaDesfazer() { pontoParaDesfazer_.reset(); }

  // Handles the pending events; throws ProgramaEncerrado when the window was closed meanwhile.
  void yieldToEvents() override;
  // Handles the pending events at most every 50 ms; true once the window was closed.
  bool encerramentoPedido() override;

 private:
  // The one place lblProgresso takes the text; `agora` paints it before returning.
  void mostrarProgresso(bool agora);
  // The newest restore point's name; none when there is none or the points cannot be read.
  std::optional<QString> pontoMaisNovo();
  // The success box's text after its first line, and whether the run can be undone.
  QString oQueAExecucaoFez();

  Controles controles_;
  Mensageiro& mensageiro_;
  Clock& relogio_;
  const Configuracoes& configuracoes_;
  std::function<bool()> fechada_;
  DBEngine* motor_;

  QString progresso_;
  bool arquivoNovo_ = false;
  Clock::TimePoint progressoMostrado_{};
  bool ampulheta_ = false;
  QElapsedTimer desdeOsUltimosEventos_;

  // What the current run told of its keys, for its success box.
  struct Avisos {
    int64_t quantos = 0;
    QStringList primeiros;
  };
  Avisos repetidas_;
  Avisos cortadas_;
  QStringList listasCortadas_;  // one line each: few lists, and each one matters

  // The current run, from its lock to its success box.
  bool emExecucao_ = false;
  ResumoDaExecucao execucao_;
  std::optional<QString> pontoAntes_;
  std::optional<QString> pontoParaDesfazer_;
};
