#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

// A text file of the project's sources (`caminho` from its root), as UTF-8; a file that cannot
// be read fails the test that asked and reads as empty.
inline QString lerTexto(const QString& caminho) {
  QFile arquivo(QStringLiteral(TARVO_FONTES) + u'/' + caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << caminho.toStdString();
    return {};
  }
  return QString::fromUtf8(arquivo.readAll());
}
