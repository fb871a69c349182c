#pragma once

#include "configuracoes/Configuracoes.h"
#include "import/JanelaImportacao.h"
#include "ui/ServicosConverte.h"
#include "ui/SuperficieDegrade.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

class FiguraClicavel;
class ListaDeArquivos;
class ListaDePastas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The tool's one window. It shows the folder of the price lists and its "*.txt" files, selects
// them, and runs the import of the selected files into the database, hosting the run through
// JanelaImportacao. Its controls carry the object names the rest of the tool knows them by
// (txtCaminho, Dir1, File1, botMarcar, BotaoImportar, chkApagar, lblProgresso, imgAbrir,
// Image, Image1, Label2). Closing it stores the folders and ends the program, also in the
// middle of an import.
class Converte : public QWidget, public JanelaImportacao, public SuperficieDegrade {
  Q_OBJECT

 public:
  explicit Converte(const ServicosConverte& servicos, QWidget* parent = nullptr);
  ~Converte() override;

  Converte(const Converte&) = delete;
  Converte& operator=(const Converte&) = delete;

  // The load step, run with the window hidden: the database check, the background, the stored
  // folders and the caption. False when "Paletra.mdb" is missing: the user has been told, the
  // settings file was not touched, and the program must end without showing the window.
  bool carregar();

  // The whole program: carregar(), then the window shown centred with the focus in the folder
  // box, then the event loop. Gives the program's exit status.
  int executar();

  // Locks (false) or unlocks (true) the inputs around an import, shows the progress while
  // locked, and repaints at once. botMarcar and the close box stay usable.
  void pHabilitarControles(bool Habilitar) override;

  // JanelaImportacao.
  int quantidadeDeArquivos() override;
  bool arquivoSelecionado(int indice) override;
  QString nomeDoArquivo(int indice) override;
  QString pastaDoArquivo(int indice) override;
  bool apagarMarcado() override;
  void definirProgresso(const QString& texto, bool repintar) override;
  void definirPonteiro(Ponteiro ponteiro) override;
  void mostrarMensagem(const QString& texto, Icone icone) override;
  Clock& relogio() override;
  int pontosDeRestauracao() override;
  // Handles the pending events; throws ProgramaEncerrado when the window was closed meanwhile.
  void yieldToEvents() override;
  // Handles the pending events at most every 50 ms; true once the window was closed.
  bool encerramentoPedido() override;

  // SuperficieDegrade: the window's inner area in twips, painted into its persistent background.
  double ScaleWidth() const override;
  double ScaleHeight() const override;
  void preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) override;

  // The background as painted so far.
  const QPixmap& fundo() const { return fundo_; }

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  void criarControles();
  void lerConfiguracoes();
  void gravarConfiguracoes();
  void mostrarProgressoPendente(bool repintar);
  void encerrar();

  void botMarcar_Click();
  void BotaoImportar_Click();
  void imgAbrir_Click();
  void Dir1_Change();

  ServicosConverte servicos_;
  Configuracoes configuracoes_;
  QPixmap fundo_;
  bool encerrando_ = false;
  bool ampulheta_ = false;
  QElapsedTimer desdeOsUltimosEventos_;
  // The run sets the progress on every line; the label takes it only at the next turn of the
  // event loop, when it could be seen, since relaying out a label costs more than a line.
  QString progressoPendente_;
  bool haProgressoPendente_ = false;

  QLabel* Image_ = nullptr;
  QLabel* Image1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLineEdit* txtCaminho_ = nullptr;
  FiguraClicavel* imgAbrir_ = nullptr;
  ListaDeArquivos* File1_ = nullptr;
  ListaDePastas* Dir1_ = nullptr;
  QPushButton* botMarcar_ = nullptr;
  QLabel* lblProgresso_ = nullptr;
  QPushButton* BotaoImportar_ = nullptr;
  QCheckBox* chkApagar_ = nullptr;
};
