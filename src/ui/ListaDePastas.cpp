#include "ui/ListaDePastas.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPapelCaminho = Qt::UserRole;
constexpr int kPapelNivel = Qt::UserRole + 1;
constexpr int kRecuoPorNivel = 8;

// Indents each folder under its parent, as a tree drawn in a flat list.
class DelegadoRecuado final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem recuado(option);
    recuado.rect.setLeft(option.rect.left() + kRecuoPorNivel * index.data(kPapelNivel).toInt());
    QStyledItemDelegate::paint(painter, recuado, index);
    // The style's own focus mark on an item is faint: a keyboard user must see where Enter
    // goes, so the current folder gets a plain frame while the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
      painter->save();
      painter->setPen(QPen(option.palette.color(QPalette::WindowText), 1, Qt::DashLine));
      painter->drawRect(recuado.rect.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize tamanho = QStyledItemDelegate::sizeHint(option, index);
    tamanho.rwidth() += kRecuoPorNivel * index.data(kPapelNivel).toInt();
    return tamanho;
  }
};

QString caminhoAbsoluto(const QString& pasta) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(pasta));
}

}  // namespace

ListaDePastas::ListaDePastas(QWidget* parent)
    : QListWidget(parent), path_(caminhoAbsoluto(QDir::currentPath())) {
  setItemDelegate(new DelegadoRecuado(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemDoubleClicked, this, &ListaDePastas::abrirItem);
  preencher();
}

void ListaDePastas::setPath(const QString& pasta) {
  const QString novo = caminhoAbsoluto(pasta);
  const QFileInfo info(novo);
  // Listing needs read and search permission; without either the folder shows as empty,
  // which would hide the failure from the user.
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
    throw Erro::doCatalogo(erros::kCaminhoNaoEncontrado);
  }
  const bool mudouDePasta = novo != path_;
  path_ = novo;
  preencher();
  if (mudouDePasta) emit mudou();
}

void ListaDePastas::atualizar() {
  const QString cursor = currentItem() ? currentItem()->data(kPapelCaminho).toString() : QString();
  preencher();
  for (int i = 0; i < count(); ++i) {
    if (item(i)->data(kPapelCaminho).toString() == cursor) setCurrentItem(item(i));
  }
}

void ListaDePastas::ocultar(QStringList pastas) {
  for (QString& pasta : pastas) pasta = caminhoAbsoluto(pasta);
  ocultas_ = std::move(pastas);
  preencher();
}

void ListaDePastas::keyPressEvent(QKeyEvent* evento) {
  if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && currentItem()) {
    abrirItem(currentItem());
    return;
  }
  QListWidget::keyPressEvent(evento);
}

void ListaDePastas::abrirItem(QListWidgetItem* item) {
  if (!item) return;
  try {
    setPath(item->data(kPapelCaminho).toString());
  } catch (const Erro&) {
    // A folder removed or locked since the list was read: the list shows what is there now.
    preencher();
  }
}

void ListaDePastas::preencher() {
  clear();
  const QIcon aberta = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon fechada = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto acrescentar = [this](const QIcon& icone, const QString& texto, const QString& caminho,
                            int nivel) {
    auto* item = new QListWidgetItem(icone, texto, this);
    item->setData(kPapelCaminho, caminho);
    item->setData(kPapelNivel, nivel);
    return item;
  };

  int nivel = 0;
  QListWidgetItem* atual = acrescentar(aberta, QDir::rootPath(), QDir::rootPath(), nivel);
  QString caminho = QDir::rootPath();
  for (const QString& parte : path_.split(u'/', Qt::SkipEmptyParts)) {
    caminho = QDir(caminho).filePath(parte);
    atual = acrescentar(aberta, parte, caminho, ++nivel);
  }

  const QDir pasta(path_);
  const QStringList filhas =
      pasta.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& filha : filhas) {
    const QString caminhoDaFilha = QDir::cleanPath(pasta.filePath(filha));
    if (!ocultas_.contains(caminhoDaFilha)) acrescentar(fechada, filha, caminhoDaFilha, nivel + 1);
  }

  setCurrentItem(atual);
  scrollToItem(atual);
}
