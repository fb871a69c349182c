#include "ui/MensageiroQt.h"

#include "ui/TituloAplicativo.h"

#include <QApplication>
#include <QMessageBox>

void MensageiroQt::mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) {
  QMessageBox caixa(
      icone == IconeDaMensagem::Critico ? QMessageBox::Critical : QMessageBox::Information,
      tituloAplicativo(), texto, QMessageBox::Ok, dono);
  caixa.exec();
}

void MensageiroQt::bipe() { QApplication::beep(); }
