/*
 * Checks pDegrade and FundoDegrade. pDegrade reads a surface's ScaleWidth and ScaleHeight and
 * fills it with one rectangle per 15-unit step through preencherRetangulo. SuperficieGravada
 * records those calls so the tests can check each band's corners and colour. FundoDegrade is the
 * pixmap-backed surface, and the tests check how it turns twip corners into pixels and clips them.
 */
#include "ui/Degrade.h"
#include "ui/FundoDegrade.h"

#include <QImage>
#include <QList>
#include <QTest>

using namespace Qt::StringLiterals;

// Records every rectangle instead of painting it.
class SuperficieGravada final : public SuperficieDegrade {
 public:
  // One preencherRetangulo call: the corners exactly as passed, plus the fill colour.
  struct Faixa {
    int x1, y1, x2, y2;
    QColor cor;
  };

  // The sizes are in the surface's own units and are returned unchanged by ScaleWidth and
  // ScaleHeight.
  SuperficieGravada(double largura, double altura) : largura_(largura), altura_(altura) {}
  double ScaleWidth() const override { return largura_; }
  double ScaleHeight() const override { return altura_; }
  void preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) override {
    faixas.append({x1, y1, x2, y2, cor});
  }

  QList<Faixa> faixas;

 private:
  double largura_;
  double altura_;
};

class DegradeTest : public QObject {
  Q_OBJECT

 private slots:
  void coresDasFaixasDaJanela_data();
  void coresDasFaixasDaJanela();
  void faixasCobremAJanela();
  void alturasPequenasOuForaDoPasso_data();
  void alturasPequenasOuForaDoPasso();
  void fundoPintaEmPixels_data();
  void fundoPintaEmPixels();
};

void DegradeTest::coresDasFaixasDaJanela_data() {
  QTest::addColumn<int>("faixa");
  QTest::addColumn<QColor>("cor");
  QTest::newRow("0 white") << 0 << QColor(255, 255, 255);
  QTest::newRow("2") << 2 << QColor(254, 255, 255);
  QTest::newRow("100") << 100 << QColor(229, 241, 245);
  // A product 255 + 166 * step would give blue 238.5 -> 238; summed in float it is 239.
  QTest::newRow("166 float sums") << 166 << QColor(212, 232, 239);
  QTest::newRow("300") << 300 << QColor(177, 213, 225);
  QTest::newRow("331") << 331 << QColor(169, 209, 222);
  // The band at step 332 repeats the colour of band 331.
  QTest::newRow("332 bottom") << 332 << QColor(169, 209, 222);
}

void DegradeTest::coresDasFaixasDaJanela() {
  QFETCH(int, faixa);
  QFETCH(QColor, cor);
  // A height of 4980 is 332 steps of 15, so band tops run from step 0 through step 332: 333 bands.
  SuperficieGravada janela(7305, 4980);
  pDegrade(janela);
  QCOMPARE(janela.faixas.size(), 333);
  QCOMPARE(janela.faixas[faixa].cor, cor);
}

void DegradeTest::faixasCobremAJanela() {
  SuperficieGravada janela(7305, 4980);
  pDegrade(janela);
  for (int k = 0; k < janela.faixas.size(); ++k) {
    const auto& f = janela.faixas[k];
    // Band k runs from 15k - 1 to 15k + 15, which is 16 units tall. It overlaps the band above by
    // one unit and spans from -1 to the full width, 7305.
    QVERIFY2(f.x1 == -1 && f.x2 == 7305 && f.y1 == 15 * k - 1 && f.y2 == 15 * k + 15,
             qPrintable(QString::number(k)));
  }
}

void DegradeTest::alturasPequenasOuForaDoPasso_data() {
  QTest::addColumn<double>("altura");
  QTest::addColumn<int>("faixas");
  QTest::addColumn<int>("ultimoTopo");
  QTest::addColumn<QColor>("ultimaCor");
  // A height of 10 is less than one step, so only the first band is drawn, with its top at -1 and
  // in the starting white.
  QTest::newRow("below one band") << 10.0 << 1 << -1 << QColor(255, 255, 255);
  QTest::newRow("rounded half to even") << 14.5 << 1 << -1 << QColor(255, 255, 255);
  // 100 is not a multiple of 15: the last band starts at 90 and stops short of the bottom
  // colour by less than one step.
  QTest::newRow("not a multiple of 15") << 100.0 << 7 << 89 << QColor(178, 214, 225);
  // With no height, no band is drawn at all, and the test returns before reading the last band.
  QTest::newRow("no height") << 0.0 << 0 << 0 << QColor();
}

void DegradeTest::alturasPequenasOuForaDoPasso() {
  QFETCH(double, altura);
  QFETCH(int, faixas);
  QFETCH(int, ultimoTopo);
  QFETCH(QColor, ultimaCor);
  SuperficieGravada superficie(200, altura);
  pDegrade(superficie);
  QCOMPARE(superficie.faixas.size(), faixas);
  if (faixas == 0) return;
  QCOMPARE(superficie.faixas.last().y1, ultimoTopo);
  // Every band, the last included, is 16 units tall, as in faixasCobremAJanela.
  QCOMPARE(superficie.faixas.last().y2, ultimoTopo + 16);
  QCOMPARE(superficie.faixas.last().cor, ultimaCor);
}

void DegradeTest::fundoPintaEmPixels_data() {
  QTest::addColumn<QList<int>>("cantos");
  QTest::addColumn<QRect>("pixels");
  // 15 twips to the pixel, each corner rounded to its nearest pixel, both corners filled.
  QTest::newRow("inside") << QList<int>{15, 15, 44, 29} << QRect(QPoint(1, 1), QPoint(3, 2));
  // Swapping the corners gives the same pixels, so their order does not matter.
  QTest::newRow("corners swapped")
      << QList<int>{44, 29, 15, 15} << QRect(QPoint(1, 1), QPoint(3, 2));
  // 7 / 15 is about 0.47, which rounds to pixel 0. Both corners land on the same pixel, so exactly
  // one pixel is filled.
  QTest::newRow("just under half a pixel") << QList<int>{7, 0, 7, 0} << QRect(0, 0, 1, 1);
  // -20 / 15 rounds to -1, 200 / 15 to 13 and 100 / 15 to 7. Clipped to the 10 × 4 pixmap, this
  // fills the whole image.
  QTest::newRow("past the edges, clipped") << QList<int>{-20, -20, 200, 100} << QRect(0, 0, 10, 4);
}

void DegradeTest::fundoPintaEmPixels() {
  QFETCH(QList<int>, cantos);
  QFETCH(QRect, pixels);
  FundoDegrade fundo(QSize(10, 4), Qt::white);
  // A 10 × 4 pixel pixmap at 15 units per pixel reports a scale of 150 × 60.
  QCOMPARE(fundo.ScaleWidth(), 150.0);
  QCOMPARE(fundo.ScaleHeight(), 60.0);

  fundo.preencherRetangulo(cantos[0], cantos[1], cantos[2], cantos[3], Qt::red);

  const QImage imagem = fundo.pixmap().toImage();
  for (int y = 0; y < imagem.height(); ++y) {
    for (int x = 0; x < imagem.width(); ++x) {
      // QRect built from two points includes both corner pixels, so contains() matches the
      // inclusive fill.
      const QColor esperada = pixels.contains(x, y) ? QColor(Qt::red) : QColor(Qt::white);
      QVERIFY2(imagem.pixelColor(x, y) == esperada, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
    }
  }
}

// The background is a pixmap: a GUI application must exist.
QTEST_MAIN(DegradeTest)
#include "DegradeTest.moc"
