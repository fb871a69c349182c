// A window with the check box in each of its values, enabled and disabled, for trying the
// control by hand and for screenshots.

#include "ui/controls/CheckXP.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row of the gallery: the value given to both of its boxes and their caption.
struct Sample {
  int value;
  QString caption;
};

// Shows what the control reports, so its events can be followed while trying it.
void reportEvents(CheckXP* box, QLabel* log) {
  // MouseDown hands its arguments by reference, so the lambda runs inside the emission itself.
  QObject::connect(
      box, &CheckXP::MouseDown, box,
      [box, log](short& Button, short& Shift, float& X, float& Y) {
        log->setText(u"%1: MouseDown botão %2, teclas %3, X %4, Y %5 (twips)"_s.arg(
            box->Caption(), QString::number(Button), QString::number(Shift), QString::number(X),
            QString::number(Y)));
      },
      Qt::DirectConnection);
  QObject::connect(box, &CheckXP::Click, box, [box, log] {
    log->setText(u"%1: Click, Value = %2"_s.arg(box->Caption(), QString::number(box->Value())));
  });
  QObject::connect(box, &CheckXP::DblClick, box,
                   [box, log] { log->setText(u"%1: DblClick"_s.arg(box->Caption())); });
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle(u"CheckXP - galeria"_s);
  auto* column = new QVBoxLayout(&window);
  auto* grid = new QGridLayout;
  column->addLayout(grid);

  grid->addWidget(new QLabel(u"<b>Habilitado</b>"_s), 0, 0);
  grid->addWidget(new QLabel(u"<b>Desabilitado</b>"_s), 0, 1);

  auto* log = new QLabel(u"Clique nas caixas."_s);
  const std::array<Sample, 3> samples{{
      {0, u"Desmarcado (0)"_s},
      {1, u"Marcado (1)"_s},
      {2, u"Acinzentado (2)"_s},
  }};
  QList<CheckXP*> disabled;
  // Three rows, each with an enabled box in column 0 and a disabled one in column 1.
  for (int row = 0; row < static_cast<int>(samples.size()); ++row) {
    for (int col = 0; col < 2; ++col) {
      auto* box = new CheckXP(&window);
      // Names run CheckXP1 to CheckXP6 row by row: row 1, column 1 gives 1*2+1+1 = 4.
      box->setObjectName(u"CheckXP%1"_s.arg(row * 2 + col + 1));
      box->initNew();
      box->setCaption(samples[static_cast<std::size_t>(row)].caption);
      box->setValue(samples[static_cast<std::size_t>(row)].value);
      box->setForeColor(0x00400000);  // dark blue, 0x00BBGGRR
      if (col == 1) {
        box->setEnabled(false);
        disabled.append(box);
      }
      // Every box writes to the one shared label, so it shows the latest event of any box.
      reportEvents(box, log);
      grid->addWidget(box, row + 1, col);
    }
  }

  auto* enableAll = new QCheckBox(u"Habilitar a coluna da direita"_s);
  // Takes a copy of the list of right-column boxes; checking enables them, unchecking disables
  // them again.
  QObject::connect(enableAll, &QCheckBox::toggled, &window, [disabled](bool on) {
    for (CheckXP* box : disabled) box->setEnabled(on);
  });
  column->addWidget(enableAll);
  column->addWidget(log);

  window.show();
  return app.exec();
}
