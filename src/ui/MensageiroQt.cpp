/*
 * Shows the window's messages with QMessageBox, blocking in exec() until the user closes each box;
 * a question reports which button was clicked.
 */
#include "ui/MensageiroQt.h"

#include "ui/TituloAplicativo.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

void MensageiroQt::mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) {
  // Only Critico gets the critical icon; every other icon value shows as information.
  QMessageBox caixa(
      icone == IconeDaMensagem::Critico ? QMessageBox::Critical : QMessageBox::Information,
      tituloAplicativo(), texto, QMessageBox::Ok, dono);
  caixa.exec();
}

bool MensageiroQt::perguntar(QWidget* dono, const QString& texto) {
  QMessageBox caixa(QMessageBox::Question, tituloAplicativo(), texto, QMessageBox::NoButton, dono);
  // Named here: without Qt's translations installed the standard buttons would read in English.
  QPushButton* sim = caixa.addButton(u"&Sim"_s, QMessageBox::YesRole);
  QPushButton* nao = caixa.addButton(u"&Não"_s, QMessageBox::NoRole);
  caixa.setDefaultButton(nao);
  // Escape or closing the box counts as Não, so perguntar returns false unless Sim was clicked.
  caixa.setEscapeButton(nao);
  caixa.exec();
  return caixa.clickedButton() == sim;
}

void MensageiroQt::bipe() { QApplication::beep(); }
