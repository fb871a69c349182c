#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace comparacao {

// A report written to a file of its own: beside `caminho` and renamed over it by concluir(),
// so that a failed write never leaves half a report. Written as it comes, so that a long one
// takes no memory. Throws Erro 70 (no permission) or 75 naming the file when it cannot.
class ArquivoDoRelatorio {
 public:
  explicit ArquivoDoRelatorio(const QString& caminho);
  ArquivoDoRelatorio(const ArquivoDoRelatorio&) = delete;
  ArquivoDoRelatorio& operator=(const ArquivoDoRelatorio&) = delete;

  void escrever(const QByteArray& bytes);
  void concluir();

 private:
  [[noreturn]] void falhar() const;

  QString caminho_;
  QSaveFile arquivo_;
};

}  // namespace comparacao
