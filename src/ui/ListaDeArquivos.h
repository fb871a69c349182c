#pragma once

#include <QListWidget>
#include <QString>

// The file list File1: the names, without folder, of the ordinary non-hidden files of one
// folder that match "*.txt" in any case, sorted ignoring case, with extended selection
// (click, Shift+click, Ctrl+click).
class ListaDeArquivos final : public QListWidget {
  Q_OBJECT

 public:
  explicit ListaDeArquivos(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Reads `pasta`'s files again; nothing is selected afterwards. A folder that cannot be read
  // gives an empty list.
  void setPath(const QString& pasta);
  // Reads the folder again (a list copied in, one removed), keeping the selection and the
  // cursor on the names still there.
  void atualizar();

 private:
  void preencher();

  QString path_;
};
