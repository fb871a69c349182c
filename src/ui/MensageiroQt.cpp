#include "ui/MensageiroQt.h"

#include "ui/TituloAplicativo.h"

#include <QApplication>
#include <QMessageBox>

void MensageiroQt::mostrar(QWidget* dono, const QString& texto, JanelaImportacao::Icone icone) {
  QMessageBox caixa(
      icone == JanelaImportacao::Icone::Critico ? QMessageBox::Critical : QMessageBox::Information,
      tituloAplicativo(), texto, QMessageBox::Ok, dono);
  caixa.exec();
}

void MensageiroQt::bipe() { QApplication::beep(); }
