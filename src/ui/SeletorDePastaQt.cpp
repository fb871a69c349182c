#include "ui/SeletorDePastaQt.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

std::unique_ptr<QFileDialog> SeletorDePastaQt::dialogo(QWidget* dono, const QString& titulo,
                                                       const QString& inicio) {
  auto dialogo = std::make_unique<QFileDialog>(dono, titulo, inicio);
  dialogo->setFileMode(QFileDialog::Directory);
  dialogo->setOption(QFileDialog::ShowDirsOnly);
  // Named here: without Qt's translations installed Qt's own dialog would read in English. A
  // desktop's own dialog speaks the desktop's language and ignores these.
  dialogo->setLabelText(QFileDialog::LookIn, u"Examinar:"_s);
  dialogo->setLabelText(QFileDialog::FileName, u"Pasta:"_s);
  dialogo->setLabelText(QFileDialog::FileType, u"Tipo:"_s);
  dialogo->setLabelText(QFileDialog::Accept, u"&Escolher"_s);
  dialogo->setLabelText(QFileDialog::Reject, u"&Cancelar"_s);
  return dialogo;
}

QString SeletorDePastaQt::escolher(QWidget* dono, const QString& titulo, const QString& inicio) {
  const std::unique_ptr<QFileDialog> caixa = dialogo(dono, titulo, inicio);
  if (caixa->exec() != QDialog::Accepted) return {};
  return caixa->selectedFiles().value(0);
}
