#pragma once

#include "base/IconeDaMensagem.h"
#include "configuracoes/Configuracoes.h"
#include "database/DBEngine.h"
#include "import/ObservadorDaImportacao.h"
#include "import/PedidoDeImportacao.h"
#include "import/ResultadoDaImportacao.h"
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

// The import run's host in the main window: it reads the request from the window's controls
// (the files, the folder, the clearing choice), locks them while the run works, shows the
// progress in lblProgresso, gives the window's events a turn when the run yields, and shows the
// closing box from the run's result. The window owns the controls and the host; the controls,
// the services and the settings outlive the host.
class HospedeDaImportacao final : public ObservadorDaImportacao {
 public:
  using Icone = IconeDaMensagem;
  enum class Ponteiro { Padrao, Ampulheta };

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
  // `motor`, the database the runs import into, lets the success box tell how prices moved;
  // without it the box tells the lists only.
  HospedeDaImportacao(Controles controles, Mensageiro& mensageiro, Clock& relogio,
                      const Configuracoes& configuracoes, std::function<bool()> fechada,
                      DBEngine* motor = nullptr);
  // Gives the pointer back, should a run have been cut short with the hourglass on.
  ~HospedeDaImportacao() override;

  HospedeDaImportacao(const HospedeDaImportacao&) = delete;
  HospedeDaImportacao& operator=(const HospedeDaImportacao&) = delete;

  // What the window asks of a run now: File1's files in the folder of Dir1, each selected as
  // File1 has it when the run reaches it, the clearing as chkApagar has it, and the settings'
  // "Pontos de restauracao". The request reads File1 while the run works: File1 outlives it.
  PedidoDeImportacao pedido();
  // After the run: unlocks the window (when the run had locked it) and shows the closing box; a
  // successful run that read no list shows what it did, under no success heading.
  // The success box also tells what the run did (see corpoDaMensagemDeSucesso), the keys it
  // wrote again with another price and the keys it cut (how many, and the first few), every
  // list that seems cut (its last line, not written); a box of a run that wrote rows ends saying
  // Ctrl+Z undoes it, from the restore point the run made. An interrupted run shows nothing.
  void concluir(const ResultadoDaImportacao& resultado);

  // The restore point made by the last run of this host that changed the table: the state
  // before it.
  const std::optional<QString>& pontoParaDesfazer() const { return pontoParaDesfazer_; }
  // After an undo: the run is undone, there is nothing left to undo.
  void esquecerPontoParaDesfazer() { pontoParaDesfazer_.reset(); }

  // The window's own: a modal box over the window.
  void mostrarMensagem(const QString& texto, Icone icone);
  // Locks (false) or unlocks (true) the inputs, shows lblProgresso (with the latest text) while
  // locked, and repaints the window at once: the run may work a long while before its first
  // turn.
  void pHabilitarControles(bool Habilitar);
  void definirPonteiro(Ponteiro ponteiro);
  // The run sets the progress on every line, far more often than anyone can read it: the text
  // is kept, and lblProgresso takes it at a turn once 100 ms have passed since it last took
  // one (about ten times a second), at the first turn in each file, or at once when `repintar`.
  void definirProgresso(const QString& texto, bool repintar);

  // The run's events.
  void execucaoIniciada() override;
  void faseIniciada(const QString& texto) override { definirProgresso(texto, true); }
  void linhaLida(const QString& progresso, int64_t) override { definirProgresso(progresso, false); }
  void arquivoIniciado(const QString& caminho, int64_t tamanho) override;
  Clock& relogio() override { return relogio_; }
  // Handles the pending events; throws ProgramaEncerrado when the window was closed meanwhile.
  void yieldToEvents() override;
  // Handles the pending events at most every 50 ms; true once the window was closed.
  bool encerramentoPedido() override;

 private:
  // The one place lblProgresso takes the text; `agora` paints it before returning.
  void mostrarProgresso(bool agora);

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
  bool travada_ = false;
  QElapsedTimer desdeOsUltimosEventos_;
  std::optional<QString> pontoParaDesfazer_;
};
