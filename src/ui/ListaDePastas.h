#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// The directory list Dir1: the folders from the root down to the current folder, each under
// its parent, then the folders inside the current one. A double click or Enter on a folder
// makes it the current folder. Hidden folders are not listed.
class ListaDePastas final : public QListWidget {
  Q_OBJECT

 public:
  explicit ListaDePastas(QWidget* parent = nullptr);

  // The current folder: an absolute path without a trailing separator, "/" for the root.
  const QString& path() const { return path_; }

  // Makes `pasta` (absolute, or relative to the process's current directory) the current folder
  // and emits mudou() when it differs from the previous one. Throws Erro 76 when the folder
  // cannot be listed; the list then stays as it was.
  void setPath(const QString& pasta);

  // Reads the current folder again (folders made or removed since), keeping the item the
  // cursor is on when it is still there.
  void atualizar();

  // Folders never listed, by absolute path: the tool's own (the restore points' folder).
  void ocultar(QStringList pastas);

 signals:
  // The current folder changed.
  void mudou();

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  void abrirItem(QListWidgetItem* item);
  void preencher();

  QString path_;
  QStringList ocultas_;
};
