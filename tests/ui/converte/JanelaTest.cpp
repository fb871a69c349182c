/*
 * Drives the converter window end to end. Each slot builds a ConverteGravada over a fresh working
 * folder, with fake messenger, folder chooser and guide opener, a steady clock and a SQLite engine
 * that opens the database file relative to the current folder. It then clicks and types, and
 * compares what the fakes recorded and what the products table holds. ConverteGravada puts a
 * Gravador between the import run and the window's own host, so a test can read the last progress
 * text, count locks and act before or after each event-loop turn. init and cleanup bracket every
 * slot, so no fake's records or window carry over to the next one. main has a second mode in which
 * the binary becomes processoFilho, the program that fecharDuranteImportacao starts and closes in
 * the middle of a run.
 */
#include "Falsos.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "Versao.h"
#include "base/Erro.h"
#include "comparacao/CompararListas.h"
#include "configuracoes/Configuracoes.h"
#include "database/postgres/PostgresEngine.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "import/TextosDoProgresso.h"
#include "produtos/Produtos.h"
#include "ui/Converte.h"
#include "ui/DialogoConferir.h"
#include "ui/FiguraClicavel.h"
#include "ui/HospedeDaImportacao.h"
#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"
#include "ui/LugaresDoGuia.h"
#include "ui/RotuloDeProgresso.h"
#include "ui/SeletorDePastaQt.h"
#include "ui/TituloAplicativo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Icone = IconeDaMensagem;

// main compares argv[1] with this flag. fecharDuranteImportacao starts this same executable with
// it and the signal number as argv[2], so the child runs processoFilho instead of the test slots.
constexpr char kModoFecharDuranteImportacao[] = "--fechar-durante-importacao";
// Success boxes start with this heading. Tests match it as a prefix, or as the prefix followed by
// "\n\n", because per-list lines and the undo hint follow it.
const QString kSucesso = u"Importação realizada com sucesso."_s;
// Only the first line of the missing-database box. semBancoOProgramaTermina appends the folder
// searched and the command hint, and erroNaImportacao matches it followed by a newline.
const QString kSemBanco = u"O banco de dados Paletra.mdb não foi encontrado!"_s;
// The single box escolherPasta expects, with one beep, whenever the chosen folder is refused: a
// chooser failure, a path Dir1 cannot open, or a 255-character path.
const QString kDriveIndisponivel = u"O drive escolhido não está disponível!"_s;
// Copied from TARVO_AMOSTRAS by copiarAmostras. They are listed in name order, which is the order
// File1 shows them, so kAmostras[0] is row 0 and the first file a run over all of them reads.
const QStringList kAmostras = {u"tabela-acrilicos.txt"_s, u"tabela-esmaltes.txt"_s,
                               u"tabela-xtonale.txt"_s};

// The window with hooks into the moments the import run tells its host: each progress text,
// each yield and the lock.
class ConverteGravada : public Converte {
 public:
  using Converte::Converte;

  // Set by faseIniciada and linhaLida before they forward the text, so a hook running at the next
  // yield sees the text of the line just read. processoFilho uses it to tell which file the run is
  // in.
  QString ultimoProgresso;
  // Before the events of the turn are handled: what is posted here happens during the turn.
  std::function<void()> antesDeCeder;
  // After the turn, with what the user could see then.
  std::function<void()> aoCeder;
  // Raised by execucaoIniciada only. erroNaImportacao expects 0 when the run is refused before the
  // window is locked, such as a missing database or an empty list when clearing.
  int travas = 0;  // runs that locked the window

 protected:
  // The Gravador lives on the stack for exactly this call, so its references to the host and to
  // this window stay valid for the whole run. Every event then reaches Converte's own host
  // unchanged, after the recording.
  void importar(ObservadorDaImportacao& hospede) override {
    Gravador gravador(hospede, *this);
    Converte::importar(gravador);
  }

 private:
  // Passes every event of the run on to the window's own host, noting the ones watched.
  class Gravador final : public ObservadorDaImportacao {
   public:
    // Holds references only, with no ownership. Both the host and the window must outlive the run,
    // which importar ensures by building the Gravador inside the call.
    Gravador(ObservadorDaImportacao& hospede, ConverteGravada& janela)
        : hospede_(hospede), janela_(janela) {}

    // The text is noted before forwarding, so ultimoProgresso is already current if the host, in
    // handling it, reaches code that reads the window's state.
    void faseIniciada(const QString& texto) override {
      janela_.ultimoProgresso = texto;
      hospede_.faseIniciada(texto);
    }
    // The bytes argument is only forwarded. The host uses it together with the size given in
    // arquivoIniciado, as HospedeTest's calls with a size of 100 suggest.
    void linhaLida(const QString& texto, int64_t bytes) override {
      janela_.ultimoProgresso = texto;
      hospede_.linhaLida(texto, bytes);
    }
    // The order is what makes the hooks useful: antesDeCeder runs before the host's turn, so an
    // event it queues, such as processoFilho's close, is handled inside that turn. aoCeder runs
    // after it, with the screen as the user saw it. If the host's yield throws, as HospedeTest
    // shows it throwing ProgramaEncerrado once the window is closed, aoCeder is skipped and the
    // exception leaves through this method into the run.
    void yieldToEvents() override {
      if (janela_.antesDeCeder) janela_.antesDeCeder();
      hospede_.yieldToEvents();
      if (janela_.aoCeder) janela_.aoCeder();
    }
    // One increment per run that reached the lock. importarDaJanela expects exactly 1 for a single
    // click on BotaoImportar.
    void execucaoIniciada() override {
      ++janela_.travas;
      hospede_.execucaoIniciada();
    }

    // The remaining events pass straight through, so the recorded window times, stops and reports
    // exactly as the unrecorded one would.
    Clock& relogio() override { return hospede_.relogio(); }
    bool encerramentoPedido() override { return hospede_.encerramentoPedido(); }
    void arquivoIniciado(const QString& c, int64_t t) override { hospede_.arquivoIniciado(c, t); }
    void arquivoConcluido(const ResumoArquivo& r) override { hospede_.arquivoConcluido(r); }
    void arquivoIgnorado(const QString& c) override { hospede_.arquivoIgnorado(c); }
    void chaveRepetida(const ChaveRepetida& r) override { hospede_.chaveRepetida(r); }
    void chaveCortada(const ChaveCortada& c) override { hospede_.chaveCortada(c); }
    void listaCortada(const ListaCortada& c) override { hospede_.listaCortada(c); }

   private:
    // The window's own observer, which locks controls, shows progress and raises the closing box.
    // Every method of this class ends by calling it.
    ObservadorDaImportacao& hospede_;
    ConverteGravada& janela_;
  };
};

// Finds a child by objectName and type. A missing or renamed control calls qFatal, which aborts
// the whole executable, rather than letting the test go on through a null pointer.
template <typename T>
T* controle(const QWidget& janela, const QString& nome) {
  // findChild searches recursively, so controls nested in layouts or frames are found as well.
  T* encontrado = janela.findChild<T*>(nome);
  if (!encontrado) qFatal("no control %s", qPrintable(nome));
  return encontrado;
}

// Item texts in display order. Tests compare them with expected lists to check both which entries
// File1 or Dir1 show and their order.
QStringList nomes(const QListWidget& lista) {
  QStringList resultado;
  for (int i = 0; i < lista.count(); ++i) resultado.append(lista.item(i)->text());
  return resultado;
}

// Row indices of the selected items in ascending order. For example, {0, 1, 2} means all three
// samples are selected.
QList<int> selecionados(const QListWidget& lista) {
  QList<int> resultado;
  for (int i = 0; i < lista.count(); ++i) {
    if (lista.item(i)->isSelected()) resultado.append(i);
  }
  return resultado;
}

// Drops the icons and owners, so a whole run's boxes can be compared with one QStringList.
QStringList textos(const QList<MensageiroFalso::Mensagem>& mensagens) {
  QStringList resultado;
  for (const auto& m : mensagens) resultado.append(m.texto);
  return resultado;
}

// Returns an empty array when the file cannot be opened. Tests that compare with an empty
// configuration therefore treat "no file" and "empty file" alike.
QByteArray lerArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Parent folders are created first, so tests can write straight into tabelas() or config/ before
// either exists. A file that cannot be opened stops everything through qFatal.
void escreverArquivo(const QString& caminho, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(caminho));
  arquivo.write(bytes);
}

// The source folder is fixed at build time through TARVO_AMOSTRAS. QFile::copy does not overwrite
// an existing target, so a name already in destino keeps its content.
void copiarAmostras(const QString& destino, const QStringList& quais = kAmostras) {
  QDir().mkpath(destino);
  for (const QString& nome : quais) {
    QFile::copy(QStringLiteral(TARVO_AMOSTRAS "/") + nome, QDir(destino).filePath(nome));
  }
}

// Builds the settings text with the two folder keys of section [Tintas]. For example, iniCom("/x",
// "/y") is "[Tintas]\nDrive Paletra=/x\nDiretorio Paletra=/y\n". fecharGravaAsPastas and
// fecharDuranteImportacao compare saved files byte for byte against this text.
QByteArray iniCom(const QString& drive, const QString& diretorio) {
  return "[Tintas]\nDrive Paletra=" + drive.toLocal8Bit() +
         "\nDiretorio Paletra=" + diretorio.toLocal8Bit() + "\n";
}

}  // namespace

// QTest runs init before and cleanup after every slot and every data row, so each row starts with
// a new working folder and fresh fakes.
class JanelaTest : public QObject {
  Q_OBJECT

 private slots:
  // Makes a new working folder and resets every fake, so call counts, recorded messages and hooks
  // from the previous row do not carry over.
  void init();
  // Destroys the window before the working folder, so nothing the window holds still refers to the
  // folder when it is removed.
  void cleanup();

  void semBancoOProgramaTermina_data();
  void semBancoOProgramaTermina();
  void inicioRestauraAsPastas();
  void inicioSemPastaGuardadaUtil_data();
  void inicioSemPastaGuardadaUtil();
  void legendaComVersao_data();
  void legendaComVersao();
  void fundoPintadoNaCarga();
  void fecharGravaAsPastas();
  void dir1MostraAcimaEDentro();

  void botMarcarComListaVazia();
  void botMarcarDepoisDeMudarDePasta();
  void botMarcarSobreSelecaoManual();
  void pHabilitarControles_data();
  void pHabilitarControles();

  void importarDaJanela();
  void botMarcarDuranteImportacao();
  void erroNaImportacao_data();
  void erroNaImportacao();
  void fecharDuranteImportacao_data();
  void fecharDuranteImportacao();

  void escolherPasta_data();
  void escolherPasta();

  void mensagemDeSucesso_data();
  void mensagemDeSucesso();
  void listaQueSaiuDaPastaAntesDoClique_data();
  void listaQueSaiuDaPastaAntesDoClique();
  void compactacaoRecusadaDizQueAsListasEntraram();
  void listaCortadaNaMensagemDeSucesso();
  void desfazerComCtrlZ_data();
  void desfazerComCtrlZ();
  void desfazerDepoisDeUmErro();
  void conferirAntesDeImportar_data();
  void conferirAntesDeImportar();
  void desfazerDizOQueVeioDepois_data();
  void desfazerDizOQueVeioDepois();
  void comandosEAvisosNoServidor_data();
  void comandosEAvisosNoServidor();
  void pastaQueOArquivoDeConfiguracoesNaoGuarda_data();
  void pastaQueOArquivoDeConfiguracoesNaoGuarda();
  void seletorDePastaEmPortugues();
  void f1AbreOGuia_data();
  void f1AbreOGuia();
  void servidor_data();
  void servidor();
  void nomesAcessiveis();
  void botaoDaPastaPeloTeclado();
  void listasAcompanhamAPasta();
  void progressoLongoPerdeOMeio();

 private:
  // A window over the current working folder, with the fakes; not loaded yet.
  ConverteGravada& novaJanela();
  // A loaded, shown window over a database and the sample lists, with Dir1 in their folder;
  // null when the window refused to load.
  ConverteGravada* janelaNasAmostras();
  // The same, with the first sample imported and beside the samples "ruim.txt", whose second
  // entry (line 17) stops a run after its first was written.
  ConverteGravada* janelaComRuimDepoisDaPrimeira();
  // The settings file sits under config/ of the working folder. processoFilho reaches the same
  // file through XDG_CONFIG_HOME, which fecharDuranteImportacao points at that config folder.
  QString ini() const { return pasta_->caminho(u"config/Tarvo.ini"_s); }
  // The folder most tests copy the sample lists into, one level below the database.
  QString tabelas() const { return pasta_->caminho(u"tabelas"_s); }

  // Held by pointer so that init can make a new folder for each row and cleanup can remove it
  // after the window has gone.
  std::unique_ptr<PastaDeTrabalho> pasta_;
  MensageiroFalso mensageiro_;
  SeletorFalso seletor_;
  AbridorFalso abridor_;
  // A real clock, so progress throttling behaves as in use. Exact timing is left to HospedeTest.
  SteadyClock relogio_;
  // The database the window works on: the one in the working folder the test makes current.
  sqlite::SqliteEngine motor_{u"Paletra.mdb"_s};
  // Owned here, so the window survives between a slot's steps and is destroyed in cleanup.
  // novaJanela and several slots replace it.
  std::unique_ptr<ConverteGravada> janela_;
};

// Assigning fresh fakes clears their recorded messages, questions, counters and hooks. For
// example, seletor_.chamadas returns to 0 before every row.
void JanelaTest::init() {
  pasta_ = std::make_unique<PastaDeTrabalho>();
  mensageiro_ = MensageiroFalso();
  seletor_ = SeletorFalso();
  abridor_ = AbridorFalso();
}

// The window goes first because it works inside the folder. The order matters for the SQLite
// engine and the settings file it may write on destruction.
void JanelaTest::cleanup() {
  janela_.reset();
  pasta_.reset();
}

// The abridor is optional in ServicosConverte and is set after aggregate construction. The new
// window is built before the assignment destroys any previous one, and it is not loaded: callers
// call carregar or executar themselves.
ConverteGravada& JanelaTest::novaJanela() {
  ServicosConverte servicos{mensageiro_, seletor_, relogio_, motor_, ini()};
  servicos.abridor = &abridor_;
  janela_ = std::make_unique<ConverteGravada>(servicos);
  return *janela_;
}

// Database first, then the samples, then the window, so carregar finds a database. A refused load
// returns null, which every caller checks with QVERIFY before use.
ConverteGravada* JanelaTest::janelaNasAmostras() {
  pasta_->criarBanco();
  copiarAmostras(tabelas());
  ConverteGravada& janela = novaJanela();
  if (!janela.carregar()) return nullptr;
  janela.show();
  // Set after show and after carregar, so this path replaces whatever folder the load restored and
  // File1 lists the three samples.
  controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(tabelas());
  return &janela;
}

// Both rows must leave the settings as found: no file stays no file, and stored folders stay byte
// for byte.
void JanelaTest::semBancoOProgramaTermina_data() {
  QTest::addColumn<QByteArray>("configuracao");
  QTest::newRow("no settings file") << QByteArray();
  QTest::newRow("stored folders") << iniCom(u"/guardado"_s, u"/"_s);
}

// No database is created in this slot, so executar must end the program with a non-zero code after
// a single critical box.
void JanelaTest::semBancoOProgramaTermina() {
  QFETCH(QByteArray, configuracao);
  if (!configuracao.isEmpty()) escreverArquivo(ini(), configuracao);
  ConverteGravada& janela = novaJanela();

  QVERIFY(janela.executar() != 0);

  // The exact first line, then where it looked and how to make one.
  QCOMPARE(textos(mensageiro_.mensagens),
           QStringList{kSemBanco + u"\nPasta procurada: "_s + QDir::currentPath() +
                       u"\nPara criar um banco vazio nela, use: tarvo-paletra-cli criar-banco"_s});
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
  // The window is never shown, and txtCaminho stays empty although one row stores a drive. This
  // shows the database check comes before the stored folders are read into the controls.
  QVERIFY(!janela.isVisible());
  QCOMPARE(controle<QLineEdit>(janela, u"txtCaminho"_s)->text(), QString());
  QCOMPARE(janela.windowTitle(), u"Tarvo - Paletra"_s);
  // Destroying the window stands for the program's exit, so any settings write on close would
  // happen here, before the file is compared.
  janela_.reset();  // as the program ends
  QCOMPARE(QFile::exists(ini()), !configuracao.isEmpty());
  QCOMPARE(lerArquivo(ini()), configuracao);
}

// Files are created so that only three should list. Names ending in .txt in any case show; hidden
// files, other extensions, a bare "txt" and a folder named pasta.txt do not.
void JanelaTest::inicioRestauraAsPastas() {
  pasta_->criarBanco();
  for (const char* nome : {"c.Txt", "A.TXT", "b.txt", ".oculto.txt", "notas.csv", "txt"}) {
    escreverArquivo(QDir(tabelas()).filePath(QString::fromLatin1(nome)), "x");
  }
  QDir(tabelas()).mkdir(u"pasta.txt"_s);
  // The drive key is deliberately a path that does not exist. The window shows it in txtCaminho
  // without checking it, while Dir1 follows the directory key.
  escreverArquivo(ini(), iniCom(u"/não/é/verificado"_s, tabelas()));
  ConverteGravada& janela = novaJanela();

  QVERIFY(janela.carregar());

  QVERIFY(mensageiro_.mensagens.isEmpty());
  QCOMPARE(controle<QLineEdit>(janela, u"txtCaminho"_s)->text(), u"/não/é/verificado"_s);
  QCOMPARE(controle<ListaDePastas>(janela, u"Dir1"_s)->path(), tabelas());
  // Sorted without regard to case: A.TXT, b.txt, c.Txt. In a case-sensitive sort the two
  // capitalised names would come first.
  QCOMPARE(nomes(*controle<QListWidget>(janela, u"File1"_s)),
           QStringList({u"A.TXT"_s, u"b.txt"_s, u"c.Txt"_s}));
  // The host's request already holds the lists shown, and the first is the first row of File1.
  QCOMPARE(janela.hospede().pedido().listas.value(0).caminho, tabelas() + u"/A.TXT"_s);
  QCOMPARE(janela.windowTitle(),
           ::legendaComVersao(u"Tarvo - Paletra"_s, kVersaoMaior, kVersaoMenor, kVersaoRevisao));
}

// Each row is a settings state that gives no usable folder: no file, empty values, a folder gone,
// or the database file given as a folder.
void JanelaTest::inicioSemPastaGuardadaUtil_data() {
  QTest::addColumn<QByteArray>("configuracao");
  QTest::newRow("first run") << QByteArray();
  QTest::newRow("empty values") << iniCom(QString(), QString());
  QTest::newRow("stored folder gone") << iniCom(u"/x"_s, u"/não/existe/mais"_s);
  QTest::newRow("stored folder is a file") << iniCom(u"/x"_s, u"Paletra.mdb"_s);
}

// In every row the window falls back to the current working folder without a box, so File1 shows
// the lista.txt written there.
void JanelaTest::inicioSemPastaGuardadaUtil() {
  QFETCH(QByteArray, configuracao);
  pasta_->criarBanco();
  escreverArquivo(pasta_->caminho(u"lista.txt"_s), "x");
  if (!configuracao.isEmpty()) escreverArquivo(ini(), configuracao);
  ConverteGravada& janela = novaJanela();

  QVERIFY(janela.carregar());

  QVERIFY(mensageiro_.mensagens.isEmpty());
  QCOMPARE(controle<ListaDePastas>(janela, u"Dir1"_s)->path(), pasta_->caminho());
  QCOMPARE(nomes(*controle<QListWidget>(janela, u"File1"_s)), QStringList{u"lista.txt"_s});
}

// Minor and revision are padded to two digits and longer values kept whole. For example, 5 and 8
// give v7.05.08, and 12 and 123 give v7.12.123.
void JanelaTest::legendaComVersao_data() {
  QTest::addColumn<int>("menor");
  QTest::addColumn<int>("revisao");
  QTest::addColumn<QString>("legenda");
  QTest::newRow("7.5.8") << 5 << 8 << u"Tarvo - Paletra - v7.05.08"_s;
  QTest::newRow("two and three digits") << 12 << 123 << u"Tarvo - Paletra - v7.12.123"_s;
  QTest::newRow("zeros") << 0 << 0 << u"Tarvo - Paletra - v7.00.00"_s;
}

void JanelaTest::legendaComVersao() {
  QFETCH(int, menor);
  QFETCH(int, revisao);
  QFETCH(QString, legenda);
  // The free function, not the window's method, hence the global scope qualifier. The slot of the
  // same name would otherwise shadow it.
  QCOMPARE(::legendaComVersao(u"Tarvo - Paletra"_s, 7, menor, revisao), legenda);
}

// The window's fixed size is checked before carregar, since the background is painted for that
// size during the load.
void JanelaTest::fundoPintadoNaCarga() {
  pasta_->criarBanco();
  ConverteGravada& janela = novaJanela();
  // 487 pixels across and 332 rows, so x 486 is the right edge and row 331 the last one sampled
  // below.
  QCOMPARE(janela.size(), QSize(487, 332));
  QVERIFY(janela.carregar());

  // Band k of the gradient is pixel row k: 15 twips to the pixel.
  const QImage fundo = janela.fundo().toImage();
  // Both edges of each row must match, which shows the gradient runs only from top to bottom. Each
  // channel at row 166 is about halfway between white and the last row's colour, for example red
  // 212, the midpoint of 255 and 169.
  for (int x : {0, 486}) {
    QCOMPARE(fundo.pixelColor(x, 0), QColor(255, 255, 255));
    QCOMPARE(fundo.pixelColor(x, 166), QColor(212, 232, 239));
    QCOMPARE(fundo.pixelColor(x, 331), QColor(169, 209, 222));
  }
}

// The settings file carries a comment line and another section before [Tintas]. Saving must keep
// them and change only the one value.
void JanelaTest::fecharGravaAsPastas() {
  pasta_->criarBanco();
  QDir(tabelas()).mkpath(u"sub"_s);
  escreverArquivo(ini(), "; kept\n[Geral]\nUsuario=ana\n" + iniCom(u"/escolhida"_s, tabelas()));
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();

  // Moving through Dir1 leaves the folder box alone: the two keys end up different.
  auto* Dir1 = controle<ListaDePastas>(janela, u"Dir1"_s);
  // The user's way of entering a folder: select the item, then press Return. setPath is not used,
  // so the test covers the control's own navigation.
  Dir1->setCurrentItem(Dir1->findItems(u"sub"_s, Qt::MatchExactly).value(0));
  QTest::keyClick(Dir1, Qt::Key_Return);
  QCOMPARE(Dir1->path(), tabelas() + u"/sub"_s);

  // close returns true when the window accepts the close event. The settings are saved on this
  // path.
  QVERIFY(janela.close());

  QVERIFY(!janela.isVisible());
  // Only the changed value's bytes differ.
  QCOMPARE(lerArquivo(ini()),
           "; kept\n[Geral]\nUsuario=ana\n" + iniCom(u"/escolhida"_s, tabelas() + u"/sub"_s));
}

// Folders B, c and a hidden one are made inside tabelas, and one list is put in the folder above,
// so both directions can be checked.
void JanelaTest::dir1MostraAcimaEDentro() {
  pasta_->criarBanco();
  for (const char* nome : {"c", "B", ".oculta"}) {
    QDir(tabelas()).mkpath(QString::fromLatin1(nome));
  }
  escreverArquivo(pasta_->caminho(u"acima.txt"_s), "x");
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  auto* Dir1 = controle<ListaDePastas>(janela, u"Dir1"_s);
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  Dir1->setPath(tabelas());

  // The root, each folder down to the current one, then the folders inside it.
  QStringList esperado{u"/"_s};
  // For example, /tmp/x/tabelas gives "/", "tmp", "x", "tabelas". The current folder is the last
  // path entry, followed by its visible subfolders in case-insensitive order.
  esperado += tabelas().split(u'/', Qt::SkipEmptyParts);
  esperado += {u"B"_s, u"c"_s};
  QCOMPARE(nomes(*Dir1), esperado);
  QCOMPARE(Dir1->currentItem()->text(), u"tabelas"_s);
  // tabelas holds only folders, so File1 shows nothing there.
  QVERIFY(File1->count() == 0);

  // A double click on the folder above opens it, and File1 follows.
  QListWidgetItem* acima = Dir1->item(Dir1->count() - 4);
  // Through the window, so that the double click is made of presses as a user's is.
  QTest::mouseDClick(janela.windowHandle(), Qt::LeftButton, {},
                     Dir1->viewport()->mapTo(&janela, Dir1->visualItemRect(acima).center()));
  // After the double click Dir1 is in the working folder and File1 lists its only list, acima.txt.
  QCOMPARE(Dir1->path(), pasta_->caminho());
  QCOMPARE(nomes(*File1), QStringList{u"acima.txt"_s});
}

// The caption must toggle even when there is nothing to select, and File1 must stay empty.
void JanelaTest::botMarcarComListaVazia() {
  pasta_->criarBanco();
  QDir().mkdir(tabelas());
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(tabelas());
  auto* botMarcar = controle<QPushButton>(janela, u"botMarcar"_s);

  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(botMarcar->text(), u"&Desmarcar Todos"_s);
  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(botMarcar->text(), u"&Marcar Todos"_s);
  QCOMPARE(controle<QListWidget>(janela, u"File1"_s)->count(), 0);
}

void JanelaTest::botMarcarDepoisDeMudarDePasta() {
  pasta_->criarBanco();
  copiarAmostras(tabelas());
  copiarAmostras(pasta_->caminho(u"outra"_s), {kAmostras[0]});
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  auto* Dir1 = controle<ListaDePastas>(janela, u"Dir1"_s);
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  auto* botMarcar = controle<QPushButton>(janela, u"botMarcar"_s);
  Dir1->setPath(tabelas());

  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(selecionados(*File1), QList<int>({0, 1, 2}));

  Dir1->setPath(pasta_->caminho(u"outra"_s));
  QCOMPARE(nomes(*File1), QStringList{kAmostras[0]});
  QVERIFY(selecionados(*File1).isEmpty());
  // Nothing is selected in the new folder: the caption says so.
  QCOMPARE(botMarcar->text(), u"&Marcar Todos"_s);

  // The next press, by its access key, selects the new folder's lists.
  QVERIFY(QTest::qWaitForWindowActive(&janela));
  QTest::keyClick(janela.windowHandle(), Qt::Key_M, Qt::AltModifier);
  QTRY_COMPARE(botMarcar->text(), u"&Desmarcar Todos"_s);  // an access key clicks after a delay
  QCOMPARE(selecionados(*File1), QList<int>{0});
}

// Presses alternate between selecting and clearing everything, whatever the user selected by hand
// in between. The second press clears even though rows 1 and 2 are still selected, and the third
// selects all with only row 2 selected.
void JanelaTest::botMarcarSobreSelecaoManual() {
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  auto* botMarcar = controle<QPushButton>(janela, u"botMarcar"_s);

  File1->item(1)->setSelected(true);
  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(selecionados(*File1), QList<int>({0, 1, 2}));

  File1->item(0)->setSelected(false);
  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QVERIFY(selecionados(*File1).isEmpty());

  // Ctrl+click picks one file by hand; the next press still selects them all.
  QTest::mouseClick(File1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    File1->visualItemRect(File1->item(2)).center());
  QCOMPARE(selecionados(*File1), QList<int>({2}));
  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(selecionados(*File1), QList<int>({0, 1, 2}));
}

// The column holds the state under test; the slot first sets the opposite one, so the call being
// checked actually changes something.
void JanelaTest::pHabilitarControles_data() {
  QTest::addColumn<bool>("Habilitar");
  QTest::newRow("lock") << false;
  QTest::newRow("unlock") << true;
}

void JanelaTest::pHabilitarControles() {
  QFETCH(bool, Habilitar);
  pasta_->criarBanco();
  copiarAmostras(pasta_->caminho());
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  // Starts in the opposite state, so the next call must change every control listed below.
  janela.hospede().pHabilitarControles(!Habilitar);

  janela.hospede().pHabilitarControles(Habilitar);

  // Every control that can start or change a run follows the lock, including the folder button
  // imgAbrir.
  for (const QString& nome : {u"BotaoImportar"_s, u"txtCaminho"_s, u"File1"_s, u"Dir1"_s,
                              u"chkApagar"_s, u"imgAbrir"_s}) {
    QVERIFY2(controle<QWidget>(janela, nome)->isEnabled() == Habilitar, qPrintable(nome));
  }
  // The progress label shows only while the window is locked.
  QCOMPARE(controle<QLabel>(janela, u"lblProgresso"_s)->isVisible(), !Habilitar);

  // A locked folder button ignores the click; botMarcar works either way.
  QTest::mouseClick(controle<QWidget>(janela, u"imgAbrir"_s), Qt::LeftButton);
  // The chooser is reached only when the folder button is enabled, so the count is 1 unlocked and
  // 0 locked.
  QCOMPARE(seletor_.chamadas, Habilitar ? 1 : 0);
  auto* botMarcar = controle<QPushButton>(janela, u"botMarcar"_s);
  // botMarcar is left out of the lock in both states, which lets botMarcarDuranteImportacao use it
  // during a run.
  QVERIFY(botMarcar->isEnabled());
  QTest::mouseClick(botMarcar, Qt::LeftButton);
  QCOMPARE(selecionados(*controle<QListWidget>(janela, u"File1"_s)), QList<int>({0, 1, 2}));
}

// One click imports all three samples. The hooks record what the user could see during the run and
// at the moment the closing box appears.
void JanelaTest::importarDaJanela() {
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  auto* lblProgresso = controle<QLabel>(janela, u"lblProgresso"_s);
  auto* BotaoImportar = controle<QPushButton>(janela, u"BotaoImportar"_s);

  // What the user could see at each turn of the event loop, and under the closing message.
  QStringList vistos;
  // The first turn comes from the database check, before the window is locked.
  janela.aoCeder = [&] {
    // Turns while BotaoImportar is still enabled come before the lock, so there is nothing to
    // check in them yet.
    if (BotaoImportar->isEnabled()) return;
    QVERIFY(lblProgresso->isVisible());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    vistos.append(lblProgresso->text());
  };
  bool destravadaNaMensagem = false;
  // Records, at the moment the box is raised, whether the button is enabled, the label hidden and
  // the cursor restored. Unlocking must happen before the box.
  mensageiro_.aoMostrar = [&] {
    destravadaNaMensagem = BotaoImportar->isEnabled() && !lblProgresso->isVisible() &&
                           QApplication::overrideCursor() == nullptr;
  };

  QTest::mouseClick(controle<QPushButton>(janela, u"botMarcar"_s), Qt::LeftButton);
  QTest::mouseClick(BotaoImportar, Qt::LeftButton);

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  QVERIFY(mensageiro_.mensagens[0].texto.startsWith(kSucesso + u"\n\n"_s));
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Informacao);
  // The box's owner is the window itself, so it is modal over the window.
  QCOMPARE(mensageiro_.donos.value(0), static_cast<QWidget*>(&janela));
  QVERIFY(destravadaNaMensagem);
  QCOMPARE(janela.travas, 1);
  // Each file's first line must have been on screen at some turn, since the first turn in a file
  // shows its text at once.
  for (const QString& nome : kAmostras) {
    QVERIFY2(vistos.contains(textos_do_progresso::daLinha(nome, 1)),
             qPrintable(vistos.join(u'\n')));
  }
  // The last line's text, set without a repaint, is what the hidden label holds at the end.
  QCOMPARE(lblProgresso->text(), textos_do_progresso::daLinha(u"tabela-xtonale.txt", 46));
  QVERIFY(!lblProgresso->isVisible());
  // A screen reader that comes to the hidden label hears no stale progress.
  QCOMPARE(lblProgresso->accessibleDescription(), QString());
  // At least one product was written, so the run really reached the database.
  const QStringList linhas = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  QVERIFY(!linhas.isEmpty());
}

// The user clears the selection while the first file is being read. The run must finish that file
// and skip the ones it has not reached yet.
void JanelaTest::botMarcarDuranteImportacao() {
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  auto* botMarcar = controle<QPushButton>(janela, u"botMarcar"_s);
  auto* lblProgresso = controle<QLabel>(janela, u"lblProgresso"_s);
  QTest::mouseClick(botMarcar, Qt::LeftButton);

  // At the first line of the first file the user deselects everything: the files the run has
  // not reached yet are skipped.
  QStringList vistos;
  janela.aoCeder = [&] {
    // Ignores turns before the lock and turns before any text, so only texts the user could see
    // are recorded.
    if (lblProgresso->isHidden() || lblProgresso->text().isEmpty()) return;
    vistos.append(lblProgresso->text());
    if (lblProgresso->text().endsWith(u"acrilicos.txt... linha 1"_s) &&
        botMarcar->text() == u"&Desmarcar Todos"_s) {
      QTest::mouseClick(botMarcar, Qt::LeftButton);
    }
  };
  QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  // The first file's full counts: 85 lines read, 60 new products, and no update, because the
  // database starts empty.
  QVERIFY2(mensageiro_.mensagens[0].texto.startsWith(
               kSucesso + u"\n\ntabela-acrilicos.txt: 85 linhas, 60 novos, 0 atualizados\n"_s),
           qPrintable(mensageiro_.mensagens[0].texto));
  QCOMPARE(botMarcar->text(), u"&Marcar Todos"_s);
  for (const QString& visto : vistos) {
    QVERIFY2(!visto.contains(u"esmaltes"_s) && !visto.contains(u"xtonale"_s), qPrintable(visto));
  }
  const QStringList linhas = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  QVERIFY(!linhas.isEmpty());
  // Every stored row starts with the first sample's product line, so nothing from the skipped
  // files was written.
  for (const QString& linha : linhas) QVERIFY2(linha.startsWith(u"ACRÍLICO"_s), qPrintable(linha));
}

// Columns: the setup case, the box's expected beginning and end, and the number of runs that
// locked the window. A run refused before the lock counts 0.
void JanelaTest::erroNaImportacao_data() {
  QTest::addColumn<QString>("caso");
  QTest::addColumn<QString>("mensagem");
  QTest::addColumn<QString>("fim");
  QTest::addColumn<int>("travas");
  QTest::newRow("database gone") << u"sem banco"_s << kSemBanco + u'\n'
                                 << u"tarvo-paletra-cli criar-banco"_s << 0;
  QTest::newRow("not a database") << u"banco inválido"_s << u"Ocorreu o erro 3343 - "_s
                                  << u"Paletra.mdb' não reconhecido."_s << 1;
  // The error's own line, then the file and line to mend.
  QTest::newRow("price that does not convert")
      << u"preço inválido"_s << u"Ocorreu o erro 13 - Tipos incompatíveis: Preco \"1,234.50\"\n"_s
      << u"\nArquivo tabela.txt, linha 16"_s << 1;
  // A clearing run of a list without a byte is refused before the window is even locked.
  QTest::newRow("clearing with an empty list")
      << u"lista vazia zerando"_s
      << u"A tabela não foi zerada: a lista \"tabela.txt\" está vazia (não tem nenhum byte)"_s
      << u"um download que falhou)."_s << 0;
}

void JanelaTest::erroNaImportacao() {
  QFETCH(QString, caso);
  QFETCH(QString, mensagem);
  QFETCH(QString, fim);
  QFETCH(int, travas);
  pasta_->criarBanco();
  pasta_->escrever(u"tabela.txt"_s,
                   tabelaDePrecos({u"FOSCO SEDOSO"_s, colunasPadrao(),
                                   linhaDeDados(u"C2"_s, u"AZUL"_s, u"GL"_s, u"1,234.50"_s)}));
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  // Each case sabotages things only after carregar, so the load succeeds with a good database and
  // the fault is met by the run itself.
  if (caso == u"sem banco"_s) QFile::remove(pasta_->caminho(u"Paletra.mdb"_s));
  if (caso == u"banco inválido"_s) {
    escreverArquivo(pasta_->caminho(u"Paletra.mdb"_s), QByteArray(4096, 'x'));
  }
  // The same list emptied to zero bytes and clearing switched on. The run is refused before it
  // locks the window, as the data row's 0 says.
  if (caso == u"lista vazia zerando"_s) {
    pasta_->escrever(u"tabela.txt"_s, {});
    controle<QCheckBox>(janela, u"chkApagar"_s)->setChecked(true);
  }
  QTest::mouseClick(controle<QPushButton>(janela, u"botMarcar"_s), Qt::LeftButton);

  QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  QVERIFY2(mensageiro_.mensagens[0].texto.startsWith(mensagem),
           qPrintable(mensageiro_.mensagens[0].texto));
  QVERIFY2(mensageiro_.mensagens[0].texto.endsWith(fim),
           qPrintable(mensageiro_.mensagens[0].texto));
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
  // Checks whether the lock happened. After the assertions below, every case leaves the window
  // unlocked with the default cursor.
  QCOMPARE(janela.travas, travas);
  QVERIFY(controle<QWidget>(janela, u"BotaoImportar"_s)->isEnabled());
  // The label counts as hidden only after a lock and unlock, so its hidden flag is tied to whether
  // the run locked the window.
  QCOMPARE(controle<QLabel>(janela, u"lblProgresso"_s)->isHidden(), travas > 0);
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The child process of fecharDuranteImportacao: the desktop tool's start-up with a window that
// the user closes while the second file is being read.
int processoFilho(int argc, char** argv) {
  // A program of its own with its own QApplication, which is why main calls this before
  // constructing one.
  QApplication app(argc, argv);
  MensageiroFalso mensageiro;
  // Prints each box to standard output, so the parent's exact comparison with "exit 0\n" also
  // proves no box appeared.
  mensageiro.aoMostrar = [&] {
    std::printf("message: %s\n", qPrintable(mensageiro.mensagens.last().texto));
  };
  SeletorFalso seletor;
  // The folder chooser answers tabelas in the current folder, which the parent made the child's
  // working directory, so the run reads the samples copied there.
  seletor.resposta = [] { return QDir::current().filePath(u"tabelas"_s); };
  SteadyClock relogio;
  sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
  // The settings go to the default path, not a test path. The parent finds them at its ini()
  // because it redirects XDG_CONFIG_HOME.
  ConverteGravada janela(
      ServicosConverte{mensageiro, seletor, relogio, motor, Configuracoes::caminhoPadrao()});
  // The user closes the window (or the session ends it with a signal) in the turn at the first
  // line of the second file.
  const int sinal = argc > 2 ? std::atoi(argv[2]) : 0;
  // Fires once the last progress text belongs to the second sample file. It runs before the host's
  // turn, so the queued close is handled inside that same turn.
  janela.antesDeCeder = [&] {
    if (janela.ultimoProgresso.startsWith(
            textos_do_progresso::prefixoDaLinha(u"tabela-esmaltes.txt"))) {
      if (sinal != 0) {
        ::raise(sinal);
      } else {
        // Queued, not called directly, so the close event is delivered by the event loop during
        // the host's turn, as a user's click on the close box would be.
        QMetaObject::invokeMethod(&janela, &QWidget::close, Qt::QueuedConnection);
      }
    }
  };
  // Once the window is up; the start-up's own turn of the event loop comes before that.
  std::function<void()> usuario = [&] {
    if (!janela.isVisible()) {
      QTimer::singleShot(0, &janela, usuario);
      return;
    }
    // The chooser click sets both folders to tabelas. The parent expects both settings keys to
    // hold that path after the child exits.
    QTest::mouseClick(controle<QWidget>(janela, u"imgAbrir"_s), Qt::LeftButton);
    // Clearing is on, so the run first empties the table. The parent then expects exactly the
    // first file's rows, the same as a clean import of that file alone.
    controle<QCheckBox>(janela, u"chkApagar"_s)->setChecked(true);
    QTest::mouseClick(controle<QPushButton>(janela, u"botMarcar"_s), Qt::LeftButton);
    QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);
  };
  QTimer::singleShot(0, &janela, usuario);
  // executar returns when the program ends; the parent expects 0 after the close, with or without
  // a signal.
  const int saida = janela.executar();
  std::printf("exit %d\n", saida);
  return saida;
}

// One row closes through the window, and each of the others sends the child one of the signals a
// session or terminal may send.
void JanelaTest::fecharDuranteImportacao_data() {
  QTest::addColumn<int>("sinal");
  QTest::newRow("close box") << 0;
  QTest::newRow("SIGTERM") << int(SIGTERM);
  QTest::newRow("SIGHUP") << int(SIGHUP);
  QTest::newRow("SIGINT") << int(SIGINT);
}

// First computes, in a separate working folder, which rows an import of the first sample alone
// leaves. The child's database is compared with that.
void JanelaTest::fecharDuranteImportacao() {
  QFETCH(int, sinal);
  // The rows of the first file alone, imported by a window in a folder of its own.
  QStringList soPrimeiro;
  {
    // A second working folder, alive only for this block, so this reference import does not touch
    // the main folder's database.
    PastaDeTrabalho outra;
    outra.criarBanco();
    ConverteGravada& janela = novaJanela();
    QVERIFY(janela.carregar());
    controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(QStringLiteral(TARVO_AMOSTRAS));
    controle<QListWidget>(janela, u"File1"_s)->item(0)->setSelected(true);
    QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);
    QCOMPARE(mensageiro_.mensagens.size(), 1);
    QVERIFY(mensageiro_.mensagens[0].texto.startsWith(kSucesso));
    soPrimeiro = linhasDeProdutos();
    // Destroyed inside the block, before the folder it worked in goes out of scope.
    janela_.reset();
  }
  QVERIFY(!soPrimeiro.isEmpty());

  pasta_->criarBanco();
  copiarAmostras(tabelas());
  QProcess filho;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  // Redirects the child's default settings path into this test's config folder, and the offscreen
  // platform lets it run without a display.
  ambiente.insert(u"XDG_CONFIG_HOME"_s, pasta_->caminho(u"config"_s));
  ambiente.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  filho.setProcessEnvironment(ambiente);
  filho.setWorkingDirectory(pasta_->caminho());
  filho.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kModoFecharDuranteImportacao), QString::number(sinal)});
  // Up to 60 seconds for the whole child: load, import of the first file, then the close.
  QVERIFY(filho.waitForFinished(60000));

  const QByteArray saida = filho.readAllStandardOutput();
  QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
  QCOMPARE(filho.exitCode(), 0);
  // No message and nothing of the run after the close.
  QCOMPARE(saida, "exit 0\n"_ba);
  const QByteArray configuracao = lerArquivo(ini());
  QCOMPARE(configuracao, iniCom(tabelas(), tabelas()));
  // The first file was fully written and nothing of the second, so the stored rows equal the
  // reference import's.
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)), soPrimeiro);
  // No file named Paletra.BAK appears beside the database, which the assertion's text ties to
  // compaction.
  QVERIFY2(!QFile::exists(pasta_->caminho(u"Paletra.BAK"_s)), "compacted after the close");
}

// Columns: the chooser's answer, whether the chooser throws, whether a refusal box and beep are
// expected, and the expected txtCaminho text and folder. The folder applies to both Dir1 and
// File1.
void JanelaTest::escolherPasta_data() {
  QTest::addColumn<QString>("resposta");
  QTest::addColumn<bool>("falha");
  QTest::addColumn<bool>("erro");
  QTest::addColumn<QString>("caixa");
  QTest::addColumn<QString>("pasta");
  // <antes> is the folder the lists show before the click, <tabelas> a folder with files.
  QTest::newRow("cancel") << QString() << false << false << u"anterior"_s << u"<antes>"_s;
  QTest::newRow("blanks only") << u"   "_s << false << false << u"anterior"_s << u"<antes>"_s;
  QTest::newRow("a folder") << u"<tabelas>"_s << false << false << u"<tabelas>"_s << u"<tabelas>"_s;
  QTest::newRow("root") << u"/"_s << false << false << u"/"_s << u"/"_s;
  QTest::newRow("254 characters") << u"<longa254>"_s << false << false << u"<longa254>"_s
                                  << u"<longa254>"_s;
  // One character over the 254 that the row above accepts, so the limit sits exactly between the
  // two.
  QTest::newRow("255 characters") << u"<longa255>"_s << false << true << u"/"_s << u"<antes>"_s;
  QTest::newRow("folder Dir1 cannot open")
      << u"/não/existe"_s << false << true << u"/"_s << u"<antes>"_s;
  // When the chooser itself fails, the outcome matches a refused folder: box "/", lists unchanged,
  // one beep and one box.
  QTest::newRow("chooser fails") << QString() << true << true << u"/"_s << u"<antes>"_s;
}

void JanelaTest::escolherPasta() {
  QFETCH(QString, resposta);
  QFETCH(bool, falha);
  QFETCH(bool, erro);
  QFETCH(QString, caixa);
  QFETCH(QString, pasta);
  pasta_->criarBanco();
  copiarAmostras(tabelas());
  // Folders whose full paths are 254 and 255 characters long.
  const QString base = pasta_->caminho();
  // Padding makes the length exact. For example, a base of 40 characters gives 40 + 1 + 213 = 254.
  const QString longa254 = base + u'/' + QString(254 - base.size() - 1, u'p');
  const QString longa255 = base + u'/' + QString(255 - base.size() - 1, u'q');
  QDir().mkpath(longa254);
  QDir().mkpath(longa255);
  const auto expandir = [&](QString texto) {
    return texto.replace(u"<antes>"_s, base)
        .replace(u"<tabelas>"_s, tabelas())
        .replace(u"<longa254>"_s, longa254)
        .replace(u"<longa255>"_s, longa255);
  };
  // The drive key is "anterior" and the directory key empty, so the load shows "anterior" in the
  // box and the lists fall back to the working folder.
  escreverArquivo(ini(), iniCom(u"anterior"_s, QString()));
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  auto* txtCaminho = controle<QLineEdit>(janela, u"txtCaminho"_s);
  auto* File1 = controle<ListaDeArquivos>(janela, u"File1"_s);
  // Reads the row's values by reference, so the lambda answers with the expanded path or throws
  // Erro 76 when falha is set.
  seletor_.resposta = [&] {
    if (falha) throw Erro(76, u"Caminho não encontrado"_s);
    return expandir(resposta);
  };

  QTest::mouseClick(controle<QWidget>(janela, u"imgAbrir"_s), Qt::LeftButton);

  QCOMPARE(seletor_.chamadas, 1);
  QCOMPARE(seletor_.tituloRecebido, u"Local de gravação do arquivo."_s);
  QCOMPARE(seletor_.donoRecebido, static_cast<QWidget*>(&janela));
  // It opens where the window's lists are, not at the root.
  QCOMPARE(seletor_.inicioRecebido, base);
  QCOMPARE(txtCaminho->text(), expandir(caixa));
  QCOMPARE(controle<ListaDePastas>(janela, u"Dir1"_s)->path(), expandir(pasta));
  QCOMPARE(File1->path(), expandir(pasta));
  // One beep per refused folder and none otherwise.
  QCOMPARE(mensageiro_.bipes, erro ? 1 : 0);
  QCOMPARE(textos(mensageiro_.mensagens), erro ? QStringList{kDriveIndisponivel} : QStringList());
  if (erro) QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
}

// Selects the files named in `quais` (all when it holds "*") and presses BotaoImportar.
void importarSelecionados(Converte& janela, const QStringList& quais, bool zerar) {
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  for (int i = 0; i < File1->count(); ++i) {
    File1->item(i)->setSelected(quais.contains(u"*"_s) || quais.contains(File1->item(i)->text()));
  }
  // Set on every call, so a run never inherits the clearing choice of the previous one.
  controle<QCheckBox>(janela, u"chkApagar"_s)->setChecked(zerar);
  QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);
}

// Writes ruim.txt with a valid R1 line followed by R2, priced "1,234.50". A run over it therefore
// writes R1 and then stops.
ConverteGravada* JanelaTest::janelaComRuimDepoisDaPrimeira() {
  QDir().mkpath(tabelas());
  escreverArquivo(QDir(tabelas()).filePath(u"ruim.txt"_s),
                  tabelaDePrecos({u"FOSCO SEDOSO"_s, colunasPadrao(),
                                  linhaDeDados(u"R1"_s, u"AZUL"_s, u"GL"_s, u"1.00"_s),
                                  linhaDeDados(u"R2"_s, u"AZUL"_s, u"GL"_s, u"1,234.50"_s)}));
  ConverteGravada* janela = janelaNasAmostras();
  // Only the first sample is imported here, so the table holds its products before the test
  // starts.
  if (janela) importarSelecionados(*janela, {kAmostras[0]}, false);
  return janela;
}

// Columns: which lists to select, whether to clear, and the box's text before the undo hint.
void JanelaTest::mensagemDeSucesso_data() {
  QTest::addColumn<QStringList>("selecao");
  QTest::addColumn<bool>("zerar");
  QTest::addColumn<QString>("mensagem");
  // The second import's counts over an already imported table: the 60, 13 and 24 products are all
  // updated, 97 in total.
  const QString listas =
      u"tabela-acrilicos.txt: 85 linhas, 0 novos, 60 atualizados\n"
      u"tabela-esmaltes.txt: 37 linhas, 0 novos, 13 atualizados\n"
      u"tabela-xtonale.txt: 46 linhas, 0 novos, 24 atualizados\n"_s;
  // A first import of every sample is in the table before each case.
  QTest::newRow("the same lists again")
      << kAmostras << false << kSucesso + u"\n\n"_s + listas + u"Nenhum preço subiu ou caiu."_s;
  // A run that imported nothing says what happened, with no success heading.
  QTest::newRow("nothing selected")
      << QStringList() << false << u"Nenhuma lista estava selecionada; nada foi importado."_s;
  // Clearing with nothing selected removes all 97 rows and imports nothing, with no success
  // heading.
  QTest::newRow("clearing with nothing selected")
      << QStringList() << true
      << u"A tabela foi esvaziada: 97 produto(s) removido(s); nenhuma lista foi importada."_s;
  QTest::newRow("the only list selected gone")
      << QStringList{u"sumiu.txt"_s} << false
      << u"Nenhuma lista foi importada.\n\n"
         u"sumiu.txt: não estava mais na pasta; não foi importada."_s;
  // vazia.txt is read (3 lines, nothing written), so the heading appears. The notes about lists
  // gone or without prices come after a blank line.
  QTest::newRow("a list gone and a list without prices")
      << QStringList{u"sumiu.txt"_s, u"vazia.txt"_s} << false
      << kSucesso +
             u"\n\nvazia.txt: 3 linhas, 0 novos, 0 atualizados\n\n"
             u"sumiu.txt: não estava mais na pasta; não foi importada.\n"
             u"vazia.txt: nenhum produto com preço encontrado; é mesmo uma tabela de preços "
             u"Paletra?"_s;
}

// Every row starts from the same state: the three samples imported once, 97 products, and an empty
// message log.
void JanelaTest::mensagemDeSucesso() {
  QFETCH(QStringList, selecao);
  QFETCH(bool, zerar);
  QFETCH(QString, mensagem);
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  // Written before the first import and removed just before the run under test, so File1 still
  // lists it when the test selects it.
  escreverArquivo(QDir(tabelas()).filePath(u"sumiu.txt"_s), "x");
  // Three lines with no product or price, which the box reports as a list that may not be a price
  // table.
  escreverArquivo(QDir(tabelas()).filePath(u"vazia.txt"_s), "nada\r\naqui\r\nainda\r\n");
  controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(tabelas());
  importarSelecionados(janela, kAmostras, false);
  const qsizetype antes = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size();
  QCOMPARE(antes, 97);
  mensageiro_.mensagens.clear();
  // Removed without turning the event loop, so File1 still shows it and the run finds the selected
  // list missing.
  QFile::remove(QDir(tabelas()).filePath(u"sumiu.txt"_s));

  importarSelecionados(janela, selecao, zerar);

  // Cuts the box at "\n\nCtrl+Z", so this comparison ignores the undo hint, which is checked
  // separately below.
  QCOMPARE(textos(mensageiro_.mensagens).value(0).section(u"\n\nCtrl+Z"_s, 0, 0), mensagem);
  QCOMPARE(mensageiro_.mensagens.size(), 1);
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Informacao);
  // Only a run that changed the table made a point to undo it with.
  const bool mudou = zerar || selecao == kAmostras;
  QCOMPARE(mensageiro_.mensagens[0].texto.endsWith(u"\n\nCtrl+Z desfaz esta importação."_s), mudou);
  // Clearing empties the table; otherwise the count stays at 97, since a repeated import only
  // updates.
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size(), zerar ? 0 : antes);
}

// A list whose last line, priced, has no line end: its line in the box says so, and the box
// names the line that was not written, as file:line.
void JanelaTest::listaCortadaNaMensagemDeSucesso() {
  pasta_->criarBanco();
  const QByteArray inteira = tabelaDePrecos(
      {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"A1"_s, u"AZUL"_s, u"GL"_s, u"10.00"_s),
       linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"20.50"_s)});
  // chopped(4) drops the file's last four bytes, the line end and the tail of A2's price. The box
  // reports that line as not written, at 20.0000.
  escreverArquivo(QDir(tabelas()).filePath(u"cortada.txt"_s), inteira.chopped(4));
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(tabelas());

  importarSelecionados(janela, {u"cortada.txt"_s}, false);

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  const QString texto = mensageiro_.mensagens[0].texto;
  QVERIFY2(
      texto.contains(u"\ncortada.txt: 17 linhas, 1 novos, 0 atualizados, última linha cortada (não "
                     u"gravada)\n"_s),
      qPrintable(texto));
  QVERIFY2(texto.contains(u"\n• cortada.txt:17: a lista parece cortada; (FOSCO SEDOSO, A2, AZUL, "
                          u"GL) com o preço 20.0000 não foi gravado"_s),
           qPrintable(texto));
  // Only A1 is stored. Its 10.00 is kept as the integer 100000, the price times 10000.
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)),
           QStringList{u"FOSCO SEDOSO|A1|AZUL|GL|100000"_s});
}

// The clearing run's compaction fails while another process holds the database open for writing.
// The box must still say the lists were imported.
void JanelaTest::compactacaoRecusadaDizQueAsListasEntraram() {
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  {
    // Another program holds the database open: the clearing's compaction is refused.
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      // The engine opens the database by relative name, so the other process must share the test's
      // current folder to reach the same file.
      sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
      auto banco = motor.OpenDatabase(DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
      aguardar();
    });
    // Inside the block, so the other process still holds the database when the run reaches
    // compaction. It lets go when the block ends.
    importarSelecionados(*aberta, {u"*"_s}, true);
  }

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  const QString texto = mensageiro_.mensagens[0].texto;
  QVERIFY2(texto.startsWith(u"Ocorreu o erro 75 - "_s), qPrintable(texto));
  QVERIFY2(texto.contains(u"\nAs listas foram importadas e estão no banco; só a compactação"_s),
           qPrintable(texto));
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
  // All 97 products of the three samples are in the table despite the error.
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size(), 97);
}

void JanelaTest::desfazerComCtrlZ_data() {
  QTest::addColumn<QString>("caso");
  QTest::newRow("yes") << u"sim"_s;
  QTest::newRow("no") << u"não"_s;
  QTest::newRow("database in use") << u"em uso"_s;
  QTest::newRow("nothing imported yet") << u"sem importação"_s;
  QTest::newRow("restore points switched off") << u"pontos desligados"_s;
}

// The first run imports one sample, the second imports all of them. Ctrl+Z should undo the second,
// leaving the table as after the first.
void JanelaTest::desfazerComCtrlZ() {
  QFETCH(QString, caso);
  // Written before the window exists, so the window loads with restore points switched off.
  if (caso == u"pontos desligados"_s) escreverArquivo(ini(), "[Tintas]\nPontos de restauracao=0\n");
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  importarSelecionados(janela, {kAmostras[0]}, false);
  const QStringList depoisDaPrimeira = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  if (caso != u"sem importação"_s) importarSelecionados(janela, {u"*"_s}, false);
  const QStringList depoisDaSegunda = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  QVERIFY(depoisDaSegunda != depoisDaPrimeira || caso == u"sem importação"_s);
  // A fresh window: the first import is this window's only when made in it.
  if (caso == u"sem importação"_s) {
    aberta = &novaJanela();
    QVERIFY(aberta->carregar());
    aberta->show();
  }
  mensageiro_.mensagens.clear();
  // Yes to the question in every case but "não". In "em uso" the yes meets a table in use.
  mensageiro_.resposta = [&] { return caso != u"não"_s; };
  // Counts the restore points before Ctrl+Z. A completed undo must add exactly one, and a refused
  // or declined one none.
  const qsizetype pontosAntes = motor_.listarPontos(produtos::tabela()).size();

  const auto ctrlZ = [&] {
    // Ctrl+Z is sent through the window handle, which only reaches the shortcut when the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(aberta));
    QTest::keyClick(aberta->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  };
  if (caso == u"em uso"_s) {
    // A shared reservation taken by another process for the whole Ctrl+Z, so the window's restore
    // is refused.
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
      auto reserva = motor.reservar(DBEngine::ModoDeReserva::Compartilhada);
      aguardar();
    });
    ctrlZ();
  } else {
    ctrlZ();
  }

  const QStringList agora = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  if (caso == u"sem importação"_s) {
    QVERIFY(mensageiro_.perguntas.isEmpty());
    QCOMPARE(textos(mensageiro_.mensagens),
             QStringList{u"Não há importação feita nesta janela para desfazer."_s});
    QCOMPARE(agora, depoisDaPrimeira);
    return;
  }
  if (caso == u"pontos desligados"_s) {
    // Not "nothing to undo": the runs were made, the setting is what keeps them from undoing.
    QVERIFY(mensageiro_.perguntas.isEmpty());
    QCOMPARE(textos(mensageiro_.mensagens),
             QStringList{u"Os pontos de restauração estão desligados (Pontos de restauracao=0 no "
                         u"Tarvo.ini): as importações não guardam o estado de antes e não podem "
                         u"ser desfeitas.\nPara ligá-los, ponha na seção [Tintas] do Tarvo.ini, "
                         u"por exemplo, Pontos de restauracao=10."_s});
    QCOMPARE(agora, depoisDaSegunda);
    return;
  }
  // The question names the point's moment and what the table will hold.
  QCOMPARE(mensageiro_.perguntas.size(), 1);
  const QString pergunta = mensageiro_.perguntas[0];
  QVERIFY2(pergunta.startsWith(u"Desfazer a última importação feita nesta janela?"_s),
           qPrintable(pergunta));
  // The question shows the point's date in dd/MM/yyyy. The point was made during this test, so it
  // carries today's date.
  QVERIFY2(pergunta.contains(QDate::currentDate().toString(u"dd/MM/yyyy"_s)), qPrintable(pergunta));
  // The count the table returns to: the rows after the first run.
  QVERIFY2(pergunta.contains(u"terá %1 produtos"_s.arg(depoisDaPrimeira.size())),
           qPrintable(pergunta));
  const qsizetype pontosDepois = motor_.listarPontos(produtos::tabela()).size();
  if (caso == u"não"_s) {
    QVERIFY(mensageiro_.mensagens.isEmpty());
    QCOMPARE(agora, depoisDaSegunda);
    QCOMPARE(pontosDepois, pontosAntes);
  } else if (caso == u"em uso"_s) {
    QCOMPARE(mensageiro_.mensagens.size(), 1);
    QVERIFY2(mensageiro_.mensagens[0].texto.startsWith(
                 u"A importação não foi desfeita.\nOutro programa está usando o banco"_s),
             qPrintable(mensageiro_.mensagens[0].texto));
    // Said once, by whichever part knows what is going on.
    QCOMPARE(mensageiro_.mensagens[0].texto.count(u"tente de novo"_s), 1);
    QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
    QCOMPARE(agora, depoisDaSegunda);
    QCOMPARE(pontosDepois, pontosAntes);
  } else {
    QCOMPARE(agora, depoisDaPrimeira);
    // The state undone is a point of its own, as `restaurar` leaves it.
    QCOMPARE(pontosDepois, pontosAntes + 1);
    QCOMPARE(mensageiro_.mensagens.size(), 1);
    QVERIFY2(mensageiro_.mensagens[0].texto.startsWith(u"Importação desfeita"_s),
             qPrintable(mensageiro_.mensagens[0].texto));
    // Undone once: the next Ctrl+Z has nothing of this window's left.
    mensageiro_.mensagens.clear();
    ctrlZ();
    // The second Ctrl+Z asks nothing, so the question count stays at 1 from the first press.
    QCOMPARE(mensageiro_.perguntas.size(), 1);
    QCOMPARE(textos(mensageiro_.mensagens),
             QStringList{u"Não há importação feita nesta janela para desfazer."_s});
  }
}

// A run that wrote rows and then stopped at an error is undone by its own point: the table goes
// back to where this run found it, not to before the run that succeeded before it.
void JanelaTest::desfazerDepoisDeUmErro() {
  ConverteGravada* aberta = janelaComRuimDepoisDaPrimeira();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  const QStringList depoisDaPrimeira = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  mensageiro_.mensagens.clear();

  importarSelecionados(janela, {u"ruim.txt"_s}, false);

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  const QString erro = mensageiro_.mensagens[0].texto;
  QVERIFY2(erro.startsWith(u"Ocorreu o erro 13 - "_s), qPrintable(erro));
  // Even a failed run that wrote rows offers Ctrl+Z, at the very end of its error box.
  QVERIFY2(erro.endsWith(u"linha 17\n\nCtrl+Z desfaz esta importação."_s), qPrintable(erro));
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size(), depoisDaPrimeira.size() + 1);

  mensageiro_.mensagens.clear();
  mensageiro_.resposta = [] { return true; };
  QVERIFY(QTest::qWaitForWindowActive(&janela));
  QTest::keyClick(janela.windowHandle(), Qt::Key_Z, Qt::ControlModifier);

  QCOMPARE(mensageiro_.perguntas.size(), 1);
  // The question offers the count after the first import, so the undo removes only R1, this run's
  // write.
  QVERIFY2(mensageiro_.perguntas[0].contains(u"terá %1 produtos"_s.arg(depoisDaPrimeira.size())),
           qPrintable(mensageiro_.perguntas[0]));
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)), depoisDaPrimeira);
}

// Each row selects lists, sets clearing and names the dialog button to press. "cancelar" presses
// botaoFechar at once, without waiting for the comparison.
void JanelaTest::conferirAntesDeImportar_data() {
  QTest::addColumn<QStringList>("selecao");
  QTest::addColumn<bool>("zerar");
  QTest::addColumn<QString>("botao");  // what the clerk presses in the dialog
  QTest::newRow("every list, then import") << QStringList{u"*"_s} << false << u"botaoImportar"_s;
  QTest::newRow("one list clearing, then import")
      << QStringList{kAmostras[1]} << true << u"botaoImportar"_s;
  QTest::newRow("a line that stops the run, then import")
      << QStringList{kAmostras[1], u"ruim.txt"_s} << false << u"botaoImportar"_s;
  QTest::newRow("closed") << QStringList{u"*"_s} << true << u"botaoFechar"_s;
  QTest::newRow("cancelled before it compared") << QStringList{u"*"_s} << true << u"cancelar"_s;
}

// "Conferir" tells what the import would change, computed as `comparar` computes it for the
// same lists and clearing, changing nothing; its "Importar" then runs the window's own import,
// which changes exactly that.
void JanelaTest::conferirAntesDeImportar() {
  QFETCH(QStringList, selecao);
  QFETCH(bool, zerar);
  QFETCH(QString, botao);
  ConverteGravada* aberta = janelaComRuimDepoisDaPrimeira();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  const QStringList antes = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  mensageiro_.mensagens.clear();
  QStringList listas;
  // The same lists the window will select, in name order with full paths, for the direct
  // comparison that gives the expected summary.
  for (const QString& nome : QDir(tabelas()).entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
    if (selecao.contains(u"*"_s) || selecao.contains(nome)) listas << tabelas() + u'/' + nome;
  }
  // compararListas runs on the test's own engine with no event handling. It changes nothing and
  // gives the figures the dialog must show.
  SemEventos semEventos;
  const comparacao::Resumo esperado =
      comparacao::compararListas(motor_, listas, zerar, semEventos)->resumo();

  comparacao::Resumo visto;
  QString texto;
  for (int i = 0; i < controle<QListWidget>(janela, u"File1"_s)->count(); ++i) {
    auto* item = controle<QListWidget>(janela, u"File1"_s)->item(i);
    item->setSelected(selecao.contains(u"*"_s) || selecao.contains(item->text()));
  }
  controle<QCheckBox>(janela, u"chkApagar"_s)->setChecked(zerar);
  QTest::mouseClick(controle<QPushButton>(janela, u"BotaoConferir"_s), Qt::LeftButton);
  // The dialog may open after the click returns, so the test waits until it exists.
  QTRY_VERIFY(janela.findChild<DialogoConferir*>() != nullptr);
  // A QPointer, so the later check can see the dialog deleted after either button.
  QPointer<DialogoConferir> dialogo = janela.findChild<DialogoConferir*>();
  QVERIFY(dialogo->isVisible());
  if (botao == u"cancelar"_s) {
    QTest::mouseClick(dialogo->findChild<QPushButton*>(u"botaoFechar"_s), Qt::LeftButton);
  } else {
    // The comparison completes later, so the test waits for it before reading the summary and
    // text.
    QTRY_VERIFY(dialogo->comparacao() != nullptr);
    visto = dialogo->comparacao()->resumo();
    texto = dialogo->texto();
    QCOMPARE(dialogo->findChild<QPlainTextEdit*>(u"resultado"_s)->toPlainText(), texto);
    // Nothing changed by comparing.
    QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)), antes);
    QTest::mouseClick(dialogo->findChild<QPushButton*>(botao), Qt::LeftButton);
  }
  QTRY_VERIFY(dialogo.isNull());

  const QStringList depois = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s));
  // Closing, or cancelling before the comparison, must leave the table and the message log as they
  // were.
  if (botao != u"botaoImportar"_s) {
    QCOMPARE(depois, antes);
    QVERIFY(mensageiro_.mensagens.isEmpty());
    return;
  }
  QCOMPARE(visto.quantos, esperado.quantos);
  QCOMPARE(visto.mediaDaAlta, esperado.mediaDaAlta);
  // The dialog's text opens with the rise count and lists new products on their own line, both
  // from the expected summary.
  QVERIFY2(texto.startsWith(u"Sobem: %1"_s.arg(esperado.de(comparacao::Tipo::Sobe))),
           qPrintable(texto));
  QVERIFY2(texto.contains(u"\nNovos: %1\n"_s.arg(esperado.de(comparacao::Tipo::Novo))),
           qPrintable(texto));
  // The notice of where the import would stop appears exactly when ruim.txt is among the lists.
  QCOMPARE(texto.contains(u"A importação pararia em ruim.txt, linha 17: Ocorreu o erro 13"_s),
           listas.contains(tabelas() + u"/ruim.txt"_s));
  // The import that followed did what was shown: since its point, the same rises, falls and
  // new products.
  QCOMPARE(mensageiro_.mensagens.size(), 1);
  // The window's undo point for the import just made. diferencasDoPonto compares the table since
  // that point, giving what the import actually changed.
  const std::optional<QString> ponto = janela.hospede().pontoParaDesfazer();
  QVERIFY(ponto);
  const comparacao::Resumo feito =
      comparacao::diferencasDoPonto(motor_, *ponto, semEventos)->resumo();
  for (const comparacao::Tipo tipo :
       {comparacao::Tipo::Sobe, comparacao::Tipo::Desce, comparacao::Tipo::Novo}) {
    QCOMPARE(feito.de(tipo), esperado.de(tipo));
  }
  QCOMPARE(feito.de(comparacao::Tipo::Removido), esperado.de(comparacao::Tipo::Removido));
}

// Three states: a table present, a database without the products table, and a server that refuses
// connections.
void JanelaTest::servidor_data() {
  QTest::addColumn<QString>("caso");
  QTest::newRow("reachable") << u"alcançável"_s;
  QTest::newRow("no table") << u"sem tabela"_s;
  QTest::newRow("unreachable") << u"inalcançável"_s;
}

void JanelaTest::servidor() {
  QFETCH(QString, caso);
  // A file stands in for a reachable server: the window asks the engine the same things.
  std::unique_ptr<DBEngine> motor;
  // A connection to port 1 on this machine, with connect_timeout of 5 seconds as a bound should
  // the refusal not be immediate.
  if (caso == u"inalcançável"_s) {
    // Port 1 of this machine: refused at once, nothing to wait for.
    motor = std::make_unique<postgres::PostgresEngine>(
        u"host=127.0.0.1 port=1 dbname=precos connect_timeout=5"_s);
  } else {
    if (caso == u"alcançável"_s) pasta_->criarBanco();
    if (caso == u"sem tabela"_s) {
      // A database is created and then its products table dropped, so the file opens but the check
      // for the table fails.
      pasta_->criarBanco();
      sqlite::executar(
          sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao)
              ->conexao(),
          u"DROP TABLE "_s + produtos::tabela(), {});
    }
    motor = std::make_unique<sqlite::SqliteEngine>(u"Paletra.mdb"_s);
  }
  // Built directly, not through novaJanela, because this engine is local to the slot. The window
  // must be destroyed before it, which cleanup does while motor is still alive only if the window
  // is reset first.
  janela_ = std::make_unique<ConverteGravada>(
      ServicosConverte{mensageiro_, seletor_, relogio_, *motor, ini(), true});

  const bool carregou = janela_->carregar();

  QCOMPARE(carregou, caso == u"alcançável"_s);
  const QString legenda =
      ::legendaComVersao(u"Tarvo - Paletra"_s, kVersaoMaior, kVersaoMenor, kVersaoRevisao);
  if (carregou) {
    QVERIFY(mensageiro_.mensagens.isEmpty());
    // A loaded window's title ends with " - " and the engine's name, which tells the user which
    // database it works on.
    QCOMPARE(janela_->windowTitle(), legenda + u" - "_s + motor->nome());
    return;
  }
  QCOMPARE(mensageiro_.mensagens.size(), 1);
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Critico);
  const QString texto = mensageiro_.mensagens[0].texto;
  if (caso == u"sem tabela"_s) {
    // The box names the engine and gives the command to create the table, with --banco and the
    // same name.
    QCOMPARE(texto, u"O banco de dados "_s + motor->nome() + u" não tem a tabela PRODUTOS!\n"_s +
                        u"Para criá-la, use: tarvo-paletra-cli --banco "_s + motor->nome() +
                        u" criar-banco"_s);
  } else {
    // Ours first, naming the server; libpq's reason after; no word of a file.
    QVERIFY2(texto.startsWith(u"O servidor do banco de dados 127.0.0.1:1/precos não respondeu!\n"
                              u"Ocorreu o erro 3024 - Não foi possível conectar ao servidor do "
                              u"banco de dados '127.0.0.1:1/precos'. Resposta: "_s),
             qPrintable(texto));
    QVERIFY2(!texto.contains(u"arquivo '"_s), qPrintable(texto));
  }
  // A window that did not load keeps the bare title, with no version or engine name.
  QCOMPARE(janela_->windowTitle(), u"Tarvo - Paletra"_s);
}

// Each control must expose a non-empty accessible name and the right role. The two lists and the
// two logos must not share a name.
void JanelaTest::nomesAcessiveis() {
  pasta_->criarBanco();
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  struct Esperado {
    QString controle;
    QAccessible::Role papel;
  };
  const QList<Esperado> esperados = {
      {u"Image"_s, QAccessible::Graphic},
      {u"Image1"_s, QAccessible::Graphic},
      {u"txtCaminho"_s, QAccessible::EditableText},
      {u"imgAbrir"_s, QAccessible::Button},
      {u"File1"_s, QAccessible::List},
      {u"Dir1"_s, QAccessible::List},
      {u"botMarcar"_s, QAccessible::Button},
      {u"BotaoImportar"_s, QAccessible::Button},
      {u"chkApagar"_s, QAccessible::CheckBox},
      {u"lblProgresso"_s, QAccessible::StaticText},
  };
  QStringList nomesVistos;
  for (const Esperado& esperado : esperados) {
    QAccessibleInterface* acessivel =
        QAccessible::queryAccessibleInterface(controle<QWidget>(janela, esperado.controle));
    QVERIFY2(acessivel, qPrintable(esperado.controle));
    const QString nome = acessivel->text(QAccessible::Name).remove(u'&');
    QVERIFY2(!nome.isEmpty(), qPrintable(esperado.controle));
    QCOMPARE(acessivel->role(), esperado.papel);
    nomesVistos << nome;
  }
  // The two lists are told apart by name, and so are the two logos.
  QVERIFY(nomesVistos[4] != nomesVistos[5]);
  QVERIFY(nomesVistos[0] != nomesVistos[1]);
  // The folder button can be pressed through the interface.
  QAccessibleInterface* botao =
      QAccessible::queryAccessibleInterface(controle<QWidget>(janela, u"imgAbrir"_s));
  QVERIFY(botao->actionInterface());
  // Exactly one action, press, is offered by the folder button's interface.
  QCOMPARE(botao->actionInterface()->actionNames(),
           QStringList{QAccessibleActionInterface::pressAction()});
  // Pressing through the interface must reach the folder chooser just as a click does.
  botao->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(seletor_.chamadas, 1);
}

// Tab order runs txtCaminho, imgAbrir, Dir1, and both Space and Return press the folder button.
void JanelaTest::botaoDaPastaPeloTeclado() {
  pasta_->criarBanco();
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  QVERIFY(QTest::qWaitForWindowActive(&janela));
  auto* txtCaminho = controle<QLineEdit>(janela, u"txtCaminho"_s);
  auto* imgAbrir = controle<QWidget>(janela, u"imgAbrir"_s);
  txtCaminho->setFocus();

  QTest::keyClick(txtCaminho, Qt::Key_Tab);
  QVERIFY(imgAbrir->hasFocus());
  QTest::keyClick(imgAbrir, Qt::Key_Space);
  QTest::keyClick(imgAbrir, Qt::Key_Return);
  // Space and Return each opened the chooser once, so the count is 2.
  QCOMPARE(seletor_.chamadas, 2);
  QTest::keyClick(imgAbrir, Qt::Key_Tab);
  QVERIFY(controle<QWidget>(janela, u"Dir1"_s)->hasFocus());
}

// Row 1 (the second sample) is selected before a new list and a new folder appear on disk, and the
// watched lists must follow.
void JanelaTest::listasAcompanhamAPasta() {
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  ConverteGravada& janela = *aberta;
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  auto* Dir1 = controle<ListaDePastas>(janela, u"Dir1"_s);
  File1->item(1)->setSelected(true);

  QFile::copy(QStringLiteral(TARVO_AMOSTRAS "/") + kAmostras[0],
              QDir(tabelas()).filePath(u"nova.txt"_s));
  QDir(tabelas()).mkdir(u"arquivo morto"_s);

  // nova.txt sorts first, so the samples move down one row each. The test waits, since the watcher
  // updates through the event loop.
  QTRY_COMPARE(nomes(*File1),
               QStringList({u"nova.txt"_s, kAmostras[0], kAmostras[1], kAmostras[2]}));
  QTRY_VERIFY(nomes(*Dir1).contains(u"arquivo morto"_s));
  // The selection stays on the list it was on.
  QCOMPARE(selecionados(*File1), QList<int>{2});

  // The restore points beside the database are the tool's own, no folder of lists.
  importarSelecionados(janela, {u"*"_s}, false);
  // An import creates a Paletra.pontos folder beside the database, which Dir1 must leave out while
  // still showing ordinary folders such as tabelas.
  QVERIFY(QDir(pasta_->caminho(u"Paletra.pontos"_s)).exists());
  Dir1->setPath(pasta_->caminho());
  QVERIFY(!nomes(*Dir1).contains(u"Paletra.pontos"_s));
  QVERIFY(nomes(*Dir1).contains(u"tabelas"_s));
}

// A file name of about 100 characters makes the progress text wider than the label, so the shown
// text must drop its middle.
void JanelaTest::progressoLongoPerdeOMeio() {
  pasta_->criarBanco();
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  auto* lblProgresso = controle<RotuloDeProgresso>(janela, u"lblProgresso"_s);
  // Built with daLinha, the same helper used to write progress texts, so the prefix and suffix
  // checked below are the ones the label got.
  const QString texto =
      textos_do_progresso::daLinha(u"tabela de preços de "_s + QString(80, u'x') + u".txt"_s, 12);

  janela.hospede().pHabilitarControles(false);
  // Shown at once, with no event-loop turn, so the label can be read right after the call.
  janela.hospede().definirProgresso(texto, true);

  QCOMPARE(lblProgresso->text(), texto);
  const QString visto = lblProgresso->textoMostrado();
  // What remains is the part before the name, the start of the name, an ellipsis, the end of the
  // name with ".txt", and the line number 12.
  QVERIFY2(visto.startsWith(QStringView(textos_do_progresso::kAntesDoNome)), qPrintable(visto));
  QVERIFY2(
      visto.endsWith(u".txt"_s + QString::fromUtf16(textos_do_progresso::kDepoisDoNome) + u"12"_s),
      qPrintable(visto));
  QVERIFY2(visto.contains(u'…'), qPrintable(visto));
  // The elided text fits the label's width in the label's own font.
  QVERIFY(lblProgresso->fontMetrics().horizontalAdvance(visto) <= lblProgresso->width());
  // Whoever cannot see it hears the whole text.
  QCOMPARE(lblProgresso->accessibleDescription(), texto);
  // Unlocks again, so the window ends the test as it began.
  janela.hospede().pHabilitarControles(true);
}

// A list the user selected that left the folder before the click: the folder's watcher takes it
// off File1, and the box names it all the same, as it names one gone during the run.
void JanelaTest::listaQueSaiuDaPastaAntesDoClique_data() {
  // In both rows sumiu.txt is selected and then deleted before the click. The second row also
  // selects the second sample.
  QTest::addColumn<QStringList>("selecao");
  QTest::addColumn<QString>("mensagem");
  // With nothing imported, the box has no success heading and names the vanished list only.
  QTest::newRow("alone") << QStringList{u"sumiu.txt"_s}
                         << u"Nenhuma lista foi importada.\n\n"
                            u"sumiu.txt: não estava mais na pasta; não foi importada."_s;
  // The fresh database makes the second sample's 13 products all new. Its report comes before the
  // vanished list's note.
  QTest::newRow("with a list imported")
      << QStringList{u"sumiu.txt"_s, kAmostras[1]}
      << kSucesso +
             u"\n\ntabela-esmaltes.txt: 37 linhas, 13 novos, 0 atualizados\n"
             u"Nenhum preço subiu ou caiu.\n\n"
             u"sumiu.txt: não estava mais na pasta; não foi importada."_s;
}

void JanelaTest::listaQueSaiuDaPastaAntesDoClique() {
  QFETCH(QStringList, selecao);
  QFETCH(QString, mensagem);
  pasta_->criarBanco();
  copiarAmostras(tabelas(), {kAmostras[1]});
  escreverArquivo(QDir(tabelas()).filePath(u"sumiu.txt"_s), "x");
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  controle<ListaDePastas>(janela, u"Dir1"_s)->setPath(tabelas());
  auto* File1 = controle<QListWidget>(janela, u"File1"_s);
  for (int i = 0; i < File1->count(); ++i) {
    File1->item(i)->setSelected(selecao.contains(File1->item(i)->text()));
  }

  // Removed after it was selected. QTRY waits until the watcher takes it off File1, so the click
  // happens with it already gone from the screen.
  QFile::remove(QDir(tabelas()).filePath(u"sumiu.txt"_s));
  QTRY_VERIFY(!nomes(*File1).contains(u"sumiu.txt"_s));
  QTest::mouseClick(controle<QPushButton>(janela, u"BotaoImportar"_s), Qt::LeftButton);

  // The note about the vanished list is compared without the undo hint, as in mensagemDeSucesso.
  QCOMPARE(textos(mensageiro_.mensagens).value(0).section(u"\n\nCtrl+Z"_s, 0, 0), mensagem);
  QCOMPARE(mensageiro_.mensagens[0].icone, Icone::Informacao);
  // Told once: the next box is of the next run alone.
  mensageiro_.mensagens.clear();
  // The next run has nothing selected, and its box mentions no earlier list.
  importarSelecionados(janela, {}, false);
  QCOMPARE(textos(mensageiro_.mensagens),
           QStringList{u"Nenhuma lista estava selecionada; nada foi importado."_s});
}

// Putting the window's point back drops what other programs or stations saved after it: the
// question says so before the answer.
void JanelaTest::desfazerDizOQueVeioDepois_data() {
  // How many restore points another connection makes after the window's second import.
  QTest::addColumn<int>("depois");
  QTest::newRow("nothing after the run") << 0;
  QTest::newRow("a point made by another program") << 1;
  QTest::newRow("two") << 2;
}

void JanelaTest::desfazerDizOQueVeioDepois() {
  QFETCH(int, depois);
  ConverteGravada* aberta = janelaNasAmostras();
  QVERIFY(aberta);
  // The first run leaves daJanela rows. The second run's point records that state, and Ctrl+Z
  // would return to it.
  importarSelecionados(*aberta, {kAmostras[0]}, false);
  const qsizetype daJanela = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size();
  importarSelecionados(*aberta, {u"*"_s}, false);
  const qsizetype agora = linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size();
  QString ultimo;
  for (int i = 0; i < depois; ++i) {
    // Another connection, as another program or station would make it.
    sqlite::SqliteEngine outro(u"Paletra.mdb"_s);
    ultimo = outro.OpenDatabase(DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao)
                 ->criarPonto(produtos::tabela(), 10)
                 .quando.toLocalTime()
                 .toString(u"dd/MM/yyyy HH:mm:ss"_s);
  }
  // Cleared so the question from the coming Ctrl+Z is the only one counted.
  mensageiro_.perguntas.clear();

  QVERIFY(QTest::qWaitForWindowActive(aberta));
  QTest::keyClick(aberta->windowHandle(), Qt::Key_Z, Qt::ControlModifier);

  QCOMPARE(mensageiro_.perguntas.size(), 1);
  const QString pergunta = mensageiro_.perguntas[0];
  // The warning gives the number of later points, the time of the last one, and the count the
  // table will keep: the rows after this window's first run.
  const QString aviso =
      u"\n\nAtenção: depois dela, outros programas ou estações fizeram %1 importação(ões) ou "
      u"restauração(ões) nesta tabela, a última em %2. Desfazer apaga também o que elas "
      u"gravaram: a tabela fica só com os %3 produtos do ponto.\n"_s.arg(depois)
          .arg(ultimo)
          .arg(daJanela);
  // With no later point the question carries no warning.
  if (depois == 0) {
    QVERIFY2(!pergunta.contains(u"Atenção"_s), qPrintable(pergunta));
  } else {
    QVERIFY2(pergunta.contains(aviso), qPrintable(pergunta));
  }
  // Unanswered, the question is a "Não": nothing changed.
  QCOMPARE(linhasDeProdutos(pasta_->caminho(u"Paletra.mdb"_s)).size(), agora);
}

// On a server the boxes speak of stations and of the table, and the commands they suggest
// name the server as the user did, user included, password masked.
void JanelaTest::comandosEAvisosNoServidor_data() {
  // Each row checks one box for a fragment: the create-table command, the restore command in the
  // undo box, and the in-use wording for a server.
  QTest::addColumn<QString>("caso");
  QTest::addColumn<QString>("trecho");
  // The connection string as the box must write it: user kept, password replaced by asterisks, the
  // whole quoted after --banco.
  const QString banco = u"--banco 'host=db.exemplo user=ana password=*** dbname=precos' "_s;
  QTest::newRow("no table") << u"sem tabela"_s
                            << u"Para criá-la, use: tarvo-paletra-cli "_s + banco +
                                   u"criar-banco"_s;
  QTest::newRow("undone") << u"desfeita"_s
                          << u"(volte a ele com: tarvo-paletra-cli "_s + banco + u"restaurar "_s;
  QTest::newRow("in use")
      << u"em uso"_s
      << u"A importação não foi desfeita.\nOutra estação ou outro programa está usando a tabela "
         u"PRODUTOS no servidor (uma importação ou uma restauração).\n"_s;
}

void JanelaTest::comandosEAvisosNoServidor() {
  QFETCH(QString, caso);
  QFETCH(QString, trecho);
  // A file stands in for the server: the window asks the engine the same things.
  pasta_->criarBanco();
  copiarAmostras(tabelas());
  if (caso == u"sem tabela"_s) {
    sqlite::executar(
        sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao)
            ->conexao(),
        u"DROP TABLE "_s + produtos::tabela(), {});
  }
  ServicosConverte servicos{mensageiro_, seletor_, relogio_, motor_, ini(), true};
  // The destination the user named, password included, which no box may repeat.
  servicos.destino = u"host=db.exemplo user=ana password=segredo dbname=precos"_s;
  janela_ = std::make_unique<ConverteGravada>(servicos);
  if (caso == u"sem tabela"_s) {
    // Without the table the load fails and the only box is the create command's.
    QVERIFY(!janela_->carregar());
  } else {
    QVERIFY(janela_->carregar());
    janela_->show();
    controle<ListaDePastas>(*janela_, u"Dir1"_s)->setPath(tabelas());
    importarSelecionados(*janela_, {u"*"_s}, false);
    // Cleared after the import, so the only message left is the one from Ctrl+Z.
    mensageiro_.mensagens.clear();
    mensageiro_.resposta = [] { return true; };
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    if (caso == u"em uso"_s) {
      // The same shared reservation as desfazerComCtrlZ, so the box takes its server wording for a
      // table in use.
      OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
        sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
        auto reserva = motor.reservar(DBEngine::ModoDeReserva::Compartilhada);
        aguardar();
      });
      QTest::keyClick(janela_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    } else {
      QTest::keyClick(janela_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    }
  }

  QCOMPARE(mensageiro_.mensagens.size(), 1);
  const QString texto = mensageiro_.mensagens[0].texto;
  QVERIFY2(texto.contains(trecho), qPrintable(texto));
  // The real password must not appear in any box.
  QVERIFY2(!texto.contains(u"segredo"_s), qPrintable(texto));
}

// A Tarvo.ini in Windows-1252 (as the other programs of the system write it) keeps that
// encoding: a folder it cannot hold is said when opened, and never written as 0x1A.
void JanelaTest::pastaQueOArquivoDeConfiguracoesNaoGuarda_data() {
  // The same settings content in two encodings: the window must keep each file's encoding and
  // write nothing in its place that the encoding cannot hold.
  QTest::addColumn<QByteArray>("arquivo");
  QTest::addColumn<bool>("guarda");
  QTest::newRow("Windows-1252") << "[Tintas]\r\nDrive Paletra=/Pre\xE7os\r\n"_ba << false;
  QTest::newRow("UTF-8") << "[Tintas]\r\nDrive Paletra=/Pre\xC3\xA7os\r\n"_ba << true;
}

void JanelaTest::pastaQueOArquivoDeConfiguracoesNaoGuarda() {
  QFETCH(QByteArray, arquivo);
  QFETCH(bool, guarda);
  pasta_->criarBanco();
  // Ł and ő: letters Windows-1252 lacks.
  const QString lodz = QDir(tabelas()).filePath(u"Łódź"_s);
  const QString gyor = QDir(tabelas()).filePath(u"Győr"_s);
  // Both folders are created, so Dir1 can enter each in turn.
  QVERIFY(QDir().mkpath(lodz) && QDir().mkpath(gyor));
  escreverArquivo(ini(), arquivo);
  ConverteGravada& janela = novaJanela();
  QVERIFY(janela.carregar());
  janela.show();
  auto* Dir1 = controle<ListaDePastas>(janela, u"Dir1"_s);

  // Two folders with names the legacy encoding cannot hold, one after the other. The notice must
  // appear once and name the first.
  Dir1->setPath(lodz);
  Dir1->setPath(gyor);

  if (guarda) {
    QVERIFY(mensageiro_.mensagens.isEmpty());
  } else {
    // Once, not at every folder.
    QCOMPARE(
        textos(mensageiro_.mensagens),
        QStringList{u"A pasta \"%1\" não poderá ser lembrada ao fechar: o arquivo de "
                    u"configurações (%2) está na codificação Windows-1252, que os outros "
                    u"programas do sistema leem, e ela não tem algum caractere do nome. Na "
                    u"próxima vez a janela abre na última pasta guardada."_s.arg(lodz, ini())});
  }
  QVERIFY(janela.close());
  const QByteArray gravado = lerArquivo(ini());
  QVERIFY(!gravado.contains('\x1A'));
  // The original bytes stay at the start of the file, so saving only adds or replaces what follows
  // them.
  QVERIFY(gravado.startsWith(arquivo));
  // With UTF-8 the last folder, Győr, is stored. With the legacy encoding the directory key stays
  // unset and reads as empty.
  QCOMPARE(Configuracoes(ini()).diretorio(), guarda ? gyor : QString());
}

// The chooser dialog is built without being shown. It opens in the starting folder, picks folders
// only, and carries Portuguese labels for its buttons and "look in" field.
void JanelaTest::seletorDePastaEmPortugues() {
  QWidget dono;
  const auto dialogo = SeletorDePastaQt::dialogo(&dono, u"Título"_s, pasta_->caminho());
  QCOMPARE(QDir(dialogo->directory()).absolutePath(), pasta_->caminho());
  QCOMPARE(dialogo->windowTitle(), u"Título"_s);
  QCOMPARE(dialogo->fileMode(), QFileDialog::Directory);
  QCOMPARE(dialogo->labelText(QFileDialog::Accept), u"&Escolher"_s);
  QCOMPARE(dialogo->labelText(QFileDialog::Reject), u"&Cancelar"_s);
  QCOMPARE(dialogo->labelText(QFileDialog::LookIn), u"Examinar:"_s);
}

// F1, or "?" in the window's context menu, opens the user guide from the first place that has
// it; without one, a box says where it looked.
void JanelaTest::f1AbreOGuia_data() {
  // Columns: how the guide is asked for (F1 or the context menu), and whether the last place
  // searched has the guide.
  QTest::addColumn<QString>("como");
  QTest::addColumn<bool>("existe");
  QTest::newRow("F1") << u"F1"_s << true;
  QTest::newRow("menu") << u"menu"_s << true;
  QTest::newRow("nowhere") << u"F1"_s << false;
}

void JanelaTest::f1AbreOGuia() {
  QFETCH(QString, como);
  QFETCH(bool, existe);
  pasta_->criarBanco();
  // A development build finds the guide in its source tree.
  const QString doCodigo =
      QFileInfo(QStringLiteral(TARVO_AMOSTRAS "/../docs/guia.md")).absoluteFilePath();
  // The default search list ends with the guide in the source tree, which is where a development
  // build finds it.
  QCOMPARE(QFileInfo(lugaresDoGuia().constLast()).absoluteFilePath(), doCodigo);
  // The first place never exists. In the found rows the second is the source guide, so the search
  // must pass over a missing place to reach it.
  const QStringList lugares = {pasta_->caminho(u"instalado/guia.md"_s),
                               existe ? doCodigo : pasta_->caminho(u"fonte/guia.md"_s)};
  ServicosConverte servicos{mensageiro_, seletor_, relogio_, motor_, ini()};
  servicos.abridor = &abridor_;
  servicos.lugaresDoGuia = lugares;
  janela_ = std::make_unique<ConverteGravada>(servicos);
  QVERIFY(janela_->carregar());
  janela_->show();
  QVERIFY(QTest::qWaitForWindowActive(janela_.get()));

  if (como == u"F1"_s) {
    QTest::keyClick(janela_->windowHandle(), Qt::Key_F1);
  } else {
    // Context menu actions come from the window's own action list. The guide's action is there and
    // its text starts with "?".
    QCOMPARE(janela_->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* acao = janela_->findChild<QAction*>(u"acaoGuia"_s);
    QVERIFY(acao && janela_->actions().contains(acao));
    QVERIFY(acao->text().startsWith(u'?'));
    acao->trigger();
  }

  if (existe) {
    // Only the first existing place is opened, with no box.
    QCOMPARE(abridor_.abertos, QStringList{doCodigo});
    QVERIFY(mensageiro_.mensagens.isEmpty());
  } else {
    QVERIFY(abridor_.abertos.isEmpty());
    // The box lists every place searched, one per line, in search order.
    QCOMPARE(textos(mensageiro_.mensagens),
             QStringList{u"O guia do usuário (guia.md) não foi encontrado. Procurado em:\n"_s +
                         lugares.join(u'\n')});
  }
}

// The child mode is tested before any QApplication exists, because processoFilho builds its own
// and a process may have only one.
int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], kModoFecharDuranteImportacao) == 0) {
    return processoFilho(argc, argv);
  }
  // The normal mode: one application object, then every private slot of JanelaTest through qExec,
  // which also reads QTest's own options from argv.
  QApplication app(argc, argv);
  JanelaTest teste;
  return QTest::qExec(&teste, argc, argv);
}

#include "JanelaTest.moc"
