/*
 * Gives the path of Tarvo.ini in the user's writable generic configuration folder, as
 * QStandardPaths reports it.
 */
#include "Configuracoes.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString caminhoDoTarvoIni() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(u"Tarvo.ini"_s);
}
