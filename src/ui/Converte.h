#pragma once

#include "configuracoes/Configuracoes.h"
#include "ui/FundoDegrade.h"
#include "ui/ServicosConverte.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string_view>

class FiguraClicavel;
class HospedeDaImportacao;
class ListaDeArquivos;
class ListaDePastas;
class QCheckBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class ObservadorDaImportacao;
class QPushButton;

// The tool's one window. It shows the folder of the price lists and its "*.txt" files, selects
// them, and runs the import of the selected files into the database through its
// HospedeDaImportacao. Its controls carry the object names the rest of the tool knows them by
// (txtCaminho, Dir1, File1, botMarcar, BotaoConferir, BotaoImportar, chkApagar, lblProgresso,
// imgAbrir, Image, Image1, Label2). Ctrl+Z undoes the last import made in it; F1 opens the user
// guide. Closing it stores the folders and ends the program, also in the middle of an import.
class Converte : public QWidget {
  Q_OBJECT

 public:
  explicit Converte(const ServicosConverte& servicos, QWidget* parent = nullptr);
  ~Converte() override;

  Converte(const Converte&) = delete;
  Converte& operator=(const Converte&) = delete;

  // The load step, run with the window hidden: the database check, the background, the stored
  // folders and the caption (with the server's host:port/dbname on a server). False when
  // "Paletra.mdb" is missing, or the server cannot be reached or has no product table: the
  // user has been told, the settings file was not touched, and the program must end without
  // showing the window.
  bool carregar();

  // The whole program: carregar(), then the window shown centred with the focus in the folder
  // box, then the event loop. Gives the program's exit status.
  int executar();

  // The import run's host over this window's controls.
  HospedeDaImportacao& hospede() { return *hospede_; }

  // The background as painted so far.
  const QPixmap& fundo() const { return fundo_.pixmap(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

  // What BotaoImportar does: the import of the selected files, told to `observador`, which is
  // the window's own host unless a subclass passes one that wraps it. An error that escapes
  // the run is shown, and the window is never left locked.
  virtual void importar(ObservadorDaImportacao& observador);

 private:
  // A control of the window's design (see kDesenho in Converte.cpp), made with `argumentos`,
  // named, given its font and put in its place.
  template <typename Controle, typename... Argumentos>
  Controle* criar(std::u16string_view nome, Argumentos&&... argumentos);
  void criarControles();
  void lerConfiguracoes();
  void gravarConfiguracoes();
  void encerrar();

  void botMarcar_Click();
  void BotaoImportar_Click();
  // "Conferir": what importing the selected lists would change, with "Importar" to go on.
  void BotaoConferir_Click();
  void imgAbrir_Click();
  void Dir1_Change();
  // Ctrl+Z: asks, then puts back the restore point the last run of this window made.
  void desfazerImportacao();
  // The folder changed on disk: both lists read it again, after the run when one is on.
  void pastaMudou();
  // F1: the user guide, or a box that says where it was looked for.
  void abrirGuia();

  ServicosConverte servicos_;
  Configuracoes configuracoes_;
  FundoDegrade fundo_;
  bool encerrando_ = false;
  // A run or an undo is on: the lists must not change under it, nor another start.
  bool ocupada_ = false;
  bool pastaMudouNaExecucao_ = false;
  // Selected lists that left the folder before a run: the next run's box names them.
  QStringList sumidas_;
  bool pastaSemLugarAvisada_ = false;

  QLineEdit* txtCaminho_ = nullptr;
  FiguraClicavel* imgAbrir_ = nullptr;
  ListaDeArquivos* File1_ = nullptr;
  ListaDePastas* Dir1_ = nullptr;
  QPushButton* botMarcar_ = nullptr;
  QLabel* lblProgresso_ = nullptr;
  QPushButton* BotaoImportar_ = nullptr;
  QPushButton* BotaoConferir_ = nullptr;
  QCheckBox* chkApagar_ = nullptr;
  QFileSystemWatcher* observador_ = nullptr;

  std::unique_ptr<HospedeDaImportacao> hospede_;
};
