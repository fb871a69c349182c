#include "ui/SeletorDePastaQt.h"

#include <QDir>
#include <QFileDialog>

QString SeletorDePastaQt::escolher(QWidget* dono, const QString& titulo) {
  // Always from the root, never from the folder the window shows.
  return QFileDialog::getExistingDirectory(dono, titulo, QDir::rootPath(),
                                           QFileDialog::ShowDirsOnly);
}
