#pragma once

#include <QLabel>
#include <QString>

// lblProgresso: a one-line label whose text, when longer than the label, is drawn without its
// middle ("Importando arquivo tabela…mentos.txt... linha 12"), so that the start and the line
// number both show; text() stays whole for whoever reads it another way.
class RotuloDeProgresso final : public QLabel {
  Q_OBJECT

 public:
  explicit RotuloDeProgresso(QWidget* parent = nullptr);

  // The text as drawn.
  QString textoMostrado() const;

 protected:
  void paintEvent(QPaintEvent* evento) override;
};
