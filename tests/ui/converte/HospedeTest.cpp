// The import run's host on its own, over controls of a plain window and a clock the test
// moves by hand.

#include "Falsos.h"
#include "PastaDeTrabalho.h"
#include "import/TextosDoProgresso.h"
#include "ui/HospedeDaImportacao.h"
#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class RelogioParado final : public Clock {
 public:
  TimePoint now() override { return agora; }
  TimePoint agora{};
};

// A window with the controls the host works over, and the host, in a folder of its own.
struct Cenario {
  Cenario()
      : File1(new ListaDeArquivos(&janela)),
        Dir1(new ListaDePastas(&janela)),
        chkApagar(new QCheckBox(&janela)),
        lblProgresso(new QLabel(&janela)),
        botMarcar(new QPushButton(&janela)),
        configuracoes(pasta.caminho(u"Tarvo.ini"_s)),
        hospede({janela, *File1, *Dir1, *chkApagar, *lblProgresso, {File1, Dir1, chkApagar}},
                mensageiro, relogio, configuracoes, [this] { return fechada; }) {
    janela.show();
  }

  PastaDeTrabalho pasta;
  QWidget janela;
  ListaDeArquivos* File1;
  ListaDePastas* Dir1;
  QCheckBox* chkApagar;
  QLabel* lblProgresso;
  QPushButton* botMarcar;
  MensageiroFalso mensageiro;
  RelogioParado relogio;
  Configuracoes configuracoes;
  bool fechada = false;
  HospedeDaImportacao hospede;
};

}  // namespace

class HospedeTest : public QObject {
  Q_OBJECT

 private slots:
  void progressoAteDezVezesPorSegundo();
  void travarEDestravar();
  void turnoDepoisDeFechada();
  void ponteiroVoltaUmaVez();
  void avisosDasChavesNaMensagemDeSucesso();
};

void HospedeTest::progressoAteDezVezesPorSegundo() {
  Cenario c;
  QLabel& rotulo = *c.lblProgresso;
  c.hospede.pHabilitarControles(false);

  // A stage's text shows at once, with no turn of the event loop.
  c.hospede.definirProgresso(textos_do_progresso::importando(), true);
  QCOMPARE(rotulo.text(), textos_do_progresso::importando());

  // A line's text waits for a turn, and the first turn in a file shows it.
  c.hospede.arquivoIniciado(u"/tabelas/a.txt"_s, 100);
  c.hospede.definirProgresso(u"a.txt linha 1"_s, false);
  QCOMPARE(rotulo.text(), textos_do_progresso::importando());
  c.hospede.yieldToEvents();
  QCOMPARE(rotulo.text(), u"a.txt linha 1"_s);

  // Then a turn shows the latest text once 100 ms have passed since the label last changed.
  c.relogio.agora += 99ms;
  c.hospede.definirProgresso(u"a.txt linha 500"_s, false);
  c.hospede.yieldToEvents();
  QCOMPARE(rotulo.text(), u"a.txt linha 1"_s);
  c.relogio.agora += 1ms;
  c.hospede.definirProgresso(u"a.txt linha 1000"_s, false);
  c.hospede.yieldToEvents();
  QCOMPARE(rotulo.text(), u"a.txt linha 1000"_s);

  // A second file's first turn comes at once, however soon.
  c.hospede.arquivoIniciado(u"/tabelas/b.txt"_s, 100);
  c.hospede.definirProgresso(u"b.txt linha 1"_s, false);
  c.hospede.yieldToEvents();
  QCOMPARE(rotulo.text(), u"b.txt linha 1"_s);

  // Unlocking leaves the last line's text in the hidden label.
  c.hospede.definirProgresso(u"b.txt linha 46"_s, false);
  c.hospede.pHabilitarControles(true);
  QCOMPARE(rotulo.text(), u"b.txt linha 46"_s);
  QVERIFY(rotulo.isHidden());
}

void HospedeTest::travarEDestravar() {
  Cenario c;
  c.hospede.pHabilitarControles(false);
  for (QWidget* travado : {static_cast<QWidget*>(c.File1), static_cast<QWidget*>(c.Dir1),
                           static_cast<QWidget*>(c.chkApagar)}) {
    QVERIFY(!travado->isEnabled());
  }
  QVERIFY(c.botMarcar->isEnabled());
  QVERIFY(c.lblProgresso->isVisible());

  c.hospede.pHabilitarControles(true);
  QVERIFY(c.File1->isEnabled() && c.Dir1->isEnabled() && c.chkApagar->isEnabled());
  QVERIFY(c.lblProgresso->isHidden());
}

void HospedeTest::turnoDepoisDeFechada() {
  Cenario c;
  c.hospede.yieldToEvents();
  QVERIFY(!c.hospede.encerramentoPedido());

  c.fechada = true;
  QVERIFY_THROWS_EXCEPTION(ProgramaEncerrado, c.hospede.yieldToEvents());
  QVERIFY(c.hospede.encerramentoPedido());
}

void HospedeTest::ponteiroVoltaUmaVez() {
  {
    Cenario c;
    c.hospede.definirPonteiro(HospedeDaImportacao::Ponteiro::Ampulheta);
    c.hospede.definirPonteiro(HospedeDaImportacao::Ponteiro::Ampulheta);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    c.hospede.definirPonteiro(HospedeDaImportacao::Ponteiro::Padrao);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // A run cut short leaves the hourglass on; the host gives it back when it goes.
    c.hospede.definirPonteiro(HospedeDaImportacao::Ponteiro::Ampulheta);
  }
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void HospedeTest::avisosDasChavesNaMensagemDeSucesso() {
  Cenario c;
  ResultadoDaImportacao resultado;
  for (int linha = 1; linha <= 7; ++linha) {
    resultado.repetidas.append({u"(FOSCO, A%1, AZUL, GL)"_s.arg(linha), u"/t/a.txt"_s, linha,
                                Moeda::deDezMilesimos(100000), u"/t/b.txt"_s, linha + 100,
                                Moeda::deDezMilesimos(125000)});
  }
  resultado.totalDeRepetidas = 7;
  resultado.arquivos = {{u"/t/a.txt"_s, 7, 7, 0, 0, 0}, {u"/t/b.txt"_s, 107, 1, 7, 7, 1}};
  resultado.cortadas.append(
      {u"(FOSCO, ABCDEFGHIJKLMNOPQRST, AZUL, GL)"_s, {u"Codigo"_s}, u"/t/b.txt"_s, 30});
  resultado.totalDeCortadas = 1;
  c.hospede.execucaoIniciada();
  c.hospede.concluir(resultado);
  QCOMPARE(c.mensageiro.mensagens.size(), 1);
  const QString texto = c.mensageiro.mensagens[0].texto;
  // After what the run did, list by list.
  QVERIFY2(texto.startsWith(u"Importação realizada com sucesso.\n\na.txt: 7 linhas, 7 novos, 0 "
                            u"atualizados\nb.txt: 107 linhas, 1 novos, 7 atualizados\n\n"
                            u"7 produto(s) gravado(s) de novo"_s),
           qPrintable(texto));
  QVERIFY(texto.contains(
      u"\n• (FOSCO, A1, AZUL, GL): 10.0000 em a.txt, linha 1, depois 12.5000 em b.txt, linha 101"_s));
  QVERIFY(texto.contains(u"(FOSCO, A5, AZUL, GL)"_s));
  QVERIFY(!texto.contains(u"(FOSCO, A6, AZUL, GL)"_s));
  QVERIFY(texto.contains(u"\ne mais 2."_s));
  QVERIFY(texto.contains(
      u"\n• (FOSCO, ABCDEFGHIJKLMNOPQRST, AZUL, GL) (Codigo), em b.txt, linha 30"_s));
  QVERIFY2(c.File1->isEnabled(), "the window is unlocked");

  // An error box never carries them.
  resultado.fim = ResultadoDaImportacao::Fim::Erro;
  resultado.erro = Erro(13, u"Tipos incompatíveis"_s);
  c.hospede.concluir(resultado);
  QCOMPARE(c.mensageiro.mensagens[1].texto, u"Ocorreu o erro 13 - Tipos incompatíveis"_s);
}

QTEST_MAIN(HospedeTest)
#include "HospedeTest.moc"
