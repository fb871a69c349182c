#include "ui/ListaDeArquivos.h"

#include <QDir>

using namespace Qt::StringLiterals;

ListaDeArquivos::ListaDeArquivos(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setPath(QDir::currentPath());
}

void ListaDeArquivos::setPath(const QString& pasta) {
  path_ = pasta;
  preencher();
}

void ListaDeArquivos::atualizar() {
  QStringList selecionados;
  for (const QListWidgetItem* item : selectedItems()) selecionados << item->text();
  const QString cursor = currentItem() ? currentItem()->text() : QString();
  preencher();
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem* item = this->item(i);
    if (item->text() == cursor) setCurrentItem(item, QItemSelectionModel::NoUpdate);
    item->setSelected(selecionados.contains(item->text()));
  }
}

void ListaDeArquivos::preencher() {
  clear();
  // No QDir::CaseSensitive: the pattern matches ".TXT" as well. Without QDir::Hidden and
  // QDir::System, dot files, devices, pipes and broken links are left out.
  const QStringList nomes =
      QDir(path_).entryList({u"*.txt"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  addItems(nomes);
}
