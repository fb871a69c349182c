#pragma once

#include "comparacao/Comparacao.h"
#include "database/DBEngine.h"
#include "ui/AbridorDeArquivo.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Conferir": what importing the selected lists would change, before anything is changed. It
// compares with the same code as `tarvo-paletra-cli comparar`, the database only read, giving
// the window's events their turns meanwhile; "Cancelar" stops a long comparison. Then it shows
// the counts and the largest changes, opens the whole report (the comparison's page) on
// request, and ends with "Importar" (accepted: the window runs the import its own button runs)
// or "Fechar".
class DialogoConferir final : public QDialog {
  Q_OBJECT

 public:
  struct Pedido {
    QStringList listas;    // the selected lists that are there, in the order the run reads them
    QStringList ausentes;  // the selected lists no longer in the folder, by name
    bool zerar = false;
  };
  // `abridor` shows the report's page in the desktop's browser; none: the page's place is told.
  DialogoConferir(DBEngine& motor, Pedido pedido, AbridorDeArquivo* abridor, QWidget* dono);
  ~DialogoConferir() override;

  DialogoConferir(const DialogoConferir&) = delete;
  DialogoConferir& operator=(const DialogoConferir&) = delete;

  // Compares, then shows what it found, or the error that stopped it. Called once, at the
  // dialog's first turn.
  void conferir();

  // What it shows, once compared; empty while comparing or after an error.
  QString texto() const;
  // The comparison made; none while comparing, after a cancel or an error.
  const comparacao::Comparacao* comparacao() const { return feita_.get(); }

 private:
  void cancelar();
  void abrirRelatorio();

  DBEngine& motor_;
  Pedido pedido_;
  AbridorDeArquivo* abridor_;
  std::unique_ptr<comparacao::Comparacao> feita_;
  bool comparando_ = false;
  bool cancelado_ = false;
  QString pagina_;  // the report's page, once written

  QLabel* situacao_;
  QPlainTextEdit* resultado_;
  QPushButton* botaoRelatorio_;
  QPushButton* botaoImportar_;
  QPushButton* botaoFechar_;
};
