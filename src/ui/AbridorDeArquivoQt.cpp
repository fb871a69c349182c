/*
 * Opens a local file path in its desktop program by turning it into a file URL for
 * QDesktopServices.
 */
#include "ui/AbridorDeArquivo.h"

#include <QDesktopServices>
#include <QUrl>

bool AbridorDeArquivoQt::abrir(const QString& caminho) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}
