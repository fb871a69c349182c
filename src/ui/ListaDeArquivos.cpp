#include "ui/ListaDeArquivos.h"

#include <QDir>

using namespace Qt::StringLiterals;

ListaDeArquivos::ListaDeArquivos(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setPath(QDir::currentPath());
}

void ListaDeArquivos::setPath(const QString& pasta) {
  path_ = pasta;
  clear();
  // No QDir::CaseSensitive: the pattern matches ".TXT" as well. Without QDir::Hidden and
  // QDir::System, dot files, devices, pipes and broken links are left out.
  const QStringList nomes =
      QDir(pasta).entryList({u"*.txt"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  addItems(nomes);
}
