#include "ui/Converte.h"

#include "Versao.h"
#include "database/Arquivos.h"
#include "database/Erro.h"
#include "import/Aparar.h"
#include "import/ImportarArquivos.h"
#include "ui/Degrade.h"
#include "ui/EscolherPasta.h"
#include "ui/FiguraClicavel.h"
#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"
#include "ui/SinaisDeEncerramento.h"
#include "ui/TituloAplicativo.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLarguraTwips = 7305;
constexpr int kAlturaTwips = 4980;

// Where lblProgresso's right edge stays while it sizes itself to its text.
constexpr int kProgressoDireitaTwips = 5535 + 1650;
constexpr int kProgressoTopoTwips = 4200;

const QString kMarcarTodos = u"&Marcar Todos"_s;
const QString kDesmarcarTodos = u"&Desmarcar Todos"_s;

// &H00E0D5AF&, the back colour of the check box and of both push buttons.
const QColor kCorDosBotoes(0xAF, 0xD5, 0xE0);

// 8.25 points at 96 pixels per inch; in pixels, so the text keeps its proportion to the
// layout, which is fixed in pixels. Where the window's own face is missing, faces of about its
// width come first, so the captions fit their places.
QFont fonteDaJanela(bool negrito) {
  QFont fonte;
  fonte.setFamilies(
      {u"MS Sans Serif"_s, u"Liberation Sans"_s, u"Arimo"_s, u"Nimbus Sans"_s, u"DejaVu Sans"_s});
  fonte.setStyleHint(QFont::SansSerif);
  fonte.setPixelSize(11);
  fonte.setBold(negrito);
  return fonte;
}

}  // namespace

Converte::Converte(const ServicosConverte& servicos, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      servicos_(servicos),
      configuracoes_(servicos.arquivoConfiguracao) {
  setObjectName(u"Converte"_s);
  setWindowTitle(tituloAplicativo());
  setWindowIcon(QIcon(u":/tarvo/icone.png"_s));
  setFixedSize(twipsParaPixels(kLarguraTwips), twipsParaPixels(kAlturaTwips));
  setFont(fonteDaJanela(true));
  fundo_ = QPixmap(size());
  fundo_.fill(palette().color(QPalette::Window));
  criarControles();
}

Converte::~Converte() { definirPonteiro(Ponteiro::Padrao); }

void Converte::criarControles() {
  const auto figura = [](QLabel* rotulo, const QString& nome, const QString& imagem, QRect lugar) {
    rotulo->setObjectName(nome);
    rotulo->setPixmap(QPixmap(imagem));
    rotulo->setGeometry(lugar);
  };
  Image_ = new QLabel(this);
  figura(Image_, u"Image"_s, u":/tarvo/Image.png"_s, retanguloEmTwips(135, 180, 1380, 810));
  Image1_ = new QLabel(this);
  figura(Image1_, u"Image1"_s, u":/tarvo/Image1.png"_s, retanguloEmTwips(6120, 180, 1050, 450));

  Label2_ = new QLabel(u"Localização dos Arquivos Paletra"_s, this);
  Label2_->setObjectName(u"Label2"_s);
  Label2_->move(retanguloEmTwips(1755, 585, 2940, 195).topLeft());
  Label2_->adjustSize();

  const QFont normal = fonteDaJanela(false);

  txtCaminho_ = new QLineEdit(this);
  txtCaminho_->setObjectName(u"txtCaminho"_s);
  txtCaminho_->setReadOnly(true);
  txtCaminho_->setFont(normal);
  txtCaminho_->setGeometry(retanguloEmTwips(1755, 855, 2250, 330));

  imgAbrir_ = new FiguraClicavel(this);
  figura(imgAbrir_, u"imgAbrir"_s, u":/tarvo/pasta.png"_s, retanguloEmTwips(4065, 855, 330, 315));
  imgAbrir_->setCursor(QCursor(QPixmap(u":/tarvo/mao.png"_s), 5, 0));
  connect(imgAbrir_, &FiguraClicavel::clicado, this, &Converte::imgAbrir_Click);

  File1_ = new ListaDeArquivos(this);
  File1_->setObjectName(u"File1"_s);
  File1_->setFont(normal);
  File1_->setGeometry(retanguloEmTwips(4515, 840, 2655, 2820));

  Dir1_ = new ListaDePastas(this);
  Dir1_->setObjectName(u"Dir1"_s);
  Dir1_->setFont(normal);
  Dir1_->setGeometry(retanguloEmTwips(1755, 1260, 2655, 2790));
  connect(Dir1_, &ListaDePastas::mudou, this, &Converte::Dir1_Change);

  QPalette corDosBotoes = palette();
  corDosBotoes.setColor(QPalette::Button, kCorDosBotoes);
  corDosBotoes.setColor(QPalette::Window, kCorDosBotoes);

  botMarcar_ = new QPushButton(kMarcarTodos, this);
  botMarcar_->setObjectName(u"botMarcar"_s);
  botMarcar_->setFont(normal);
  botMarcar_->setPalette(corDosBotoes);
  botMarcar_->setGeometry(retanguloEmTwips(4500, 3735, 1410, 315));
  connect(botMarcar_, &QPushButton::clicked, this, &Converte::botMarcar_Click);

  lblProgresso_ = new QLabel(this);
  lblProgresso_->setObjectName(u"lblProgresso"_s);
  lblProgresso_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblProgresso_->setGeometry(retanguloEmTwips(5535, 4200, 1650, 240));

  BotaoImportar_ = new QPushButton(u"&Importar"_s, this);
  BotaoImportar_->setObjectName(u"BotaoImportar"_s);
  BotaoImportar_->setFont(normal);
  BotaoImportar_->setPalette(corDosBotoes);
  BotaoImportar_->setGeometry(retanguloEmTwips(5760, 4545, 1410, 315));
  connect(BotaoImportar_, &QPushButton::clicked, this, &Converte::BotaoImportar_Click);

  chkApagar_ = new QCheckBox(u"Zerar informações já existentes"_s, this);
  chkApagar_->setObjectName(u"chkApagar"_s);
  chkApagar_->setFont(normal);
  chkApagar_->setPalette(corDosBotoes);
  chkApagar_->setAutoFillBackground(true);
  chkApagar_->setGeometry(retanguloEmTwips(1755, 4590, 2580, 240));
  // A wider face than the window's own would cut the caption; there is room to its right.
  chkApagar_->resize(std::max(chkApagar_->width(), chkApagar_->sizeHint().width()),
                     chkApagar_->height());

  setTabOrder(txtCaminho_, Dir1_);
  setTabOrder(Dir1_, File1_);
  setTabOrder(File1_, botMarcar_);
  setTabOrder(botMarcar_, BotaoImportar_);
  setTabOrder(BotaoImportar_, chkApagar_);
  txtCaminho_->setFocus();
}

bool Converte::carregar() {
  if (!servicos_.motor.existe(*this)) {
    mostrarMensagem(mensagemBancoNaoEncontrado(servicos_.motor.nome()) + u'\n' +
                        orientacaoBancoNaoEncontrado(servicos_.motor.nome()),
                    Icone::Critico);
    return false;
  }
  pDegrade(*this);
  update();
  lerConfiguracoes();
  setWindowTitle(legendaComVersao(windowTitle(), kVersaoMaior, kVersaoMenor, kVersaoRevisao));
  return true;
}

int Converte::executar() {
  try {
    // The window never shows without the database; 1 tells a calling script so.
    if (!carregar()) return 1;
  } catch (const ProgramaEncerrado&) {
    return 0;
  }
  if (const QScreen* tela = screen()) {
    move(tela->availableGeometry().center() - rect().center());
  }
  // A session's end, a kill or Ctrl+C close the window as its close box does.
  SinaisDeEncerramento sinais;
  connect(&sinais, &SinaisDeEncerramento::recebido, this, &QWidget::close);
  show();
  activateWindow();
  txtCaminho_->setFocus();
  return QApplication::exec();
}

void Converte::lerConfiguracoes() {
  if (const QString drive = configuracoes_.drive(); !drive.isEmpty()) txtCaminho_->setText(drive);
  if (const QString diretorio = configuracoes_.diretorio(); !diretorio.isEmpty()) {
    try {
      Dir1_->setPath(diretorio);
    } catch (const Erro&) {
      // A stored folder that is gone: the lists stay in the current directory, as on a first
      // run, and the next close stores that directory instead.
    }
  }
}

void Converte::gravarConfiguracoes() {
  // A failed write is not reported: the program ends all the same.
  configuracoes_.gravarPastas(txtCaminho_->text(), Dir1_->path());
}

void Converte::closeEvent(QCloseEvent* evento) {
  if (!encerrando_) gravarConfiguracoes();
  encerrando_ = true;
  evento->accept();
  encerrar();
}

void Converte::encerrar() {
  // An import in progress sees encerrando_ at its next yield and unwinds; the event loop then
  // returns without running further events of the window.
  encerrando_ = true;
  QCoreApplication::exit(0);
}

void Converte::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  pintor.drawPixmap(0, 0, fundo_);
}

double Converte::ScaleWidth() const { return pixelsParaTwips(width()); }

double Converte::ScaleHeight() const { return pixelsParaTwips(height()); }

void Converte::preencherRetangulo(int x1, int y1, int x2, int y2, const QColor& cor) {
  const QPoint a(twipsParaPixels(std::min(x1, x2)), twipsParaPixels(std::min(y1, y2)));
  const QPoint b(twipsParaPixels(std::max(x1, x2)), twipsParaPixels(std::max(y1, y2)));
  QPainter pintor(&fundo_);
  pintor.fillRect(QRect(a, b), cor);
}

void Converte::botMarcar_Click() {
  // Hidden, the list is drawn once when shown again instead of once per item.
  File1_->hide();
  const int n = File1_->count();
  for (int i = 0; i < n; ++i) File1_->item(i)->setSelected(botMarcar_->text() == kMarcarTodos);
  File1_->show();
  botMarcar_->setText(botMarcar_->text() == kMarcarTodos ? kDesmarcarTodos : kMarcarTodos);
}

void Converte::BotaoImportar_Click() {
  try {
    pImportarArquivos(*this, servicos_.motor);
  } catch (const ProgramaEncerrado&) {
    encerrar();
  } catch (const std::exception& erro) {
    // The run reports its own errors; this is only a last guard, so that nothing escapes the
    // event loop and the window is never left locked.
    pHabilitarControles(true);
    definirPonteiro(Ponteiro::Padrao);
    mostrarMensagem(QString::fromLocal8Bit(erro.what()), Icone::Critico);
  }
}

void Converte::imgAbrir_Click() {
  try {
    const QString pasta =
        fEscolherPasta(this, u"Local de gravação do arquivo."_s, servicos_.seletorDePasta);
    if (!aparar(pasta).isEmpty()) {
      txtCaminho_->setText(pasta);
      Dir1_->setPath(txtCaminho_->text());
    }
  } catch (const std::exception&) {
    servicos_.mensageiro.bipe();
    mostrarMensagem(u"O drive escolhido não está disponível!"_s, Icone::Critico);
    txtCaminho_->setText(QDir::rootPath());
  }
}

void Converte::Dir1_Change() { File1_->setPath(Dir1_->path()); }

void Converte::pHabilitarControles(bool Habilitar) {
  BotaoImportar_->setEnabled(Habilitar);
  txtCaminho_->setEnabled(Habilitar);
  File1_->setEnabled(Habilitar);
  Dir1_->setEnabled(Habilitar);
  chkApagar_->setEnabled(Habilitar);
  imgAbrir_->setEnabled(Habilitar);
  mostrarProgressoPendente(false);
  lblProgresso_->setVisible(!Habilitar);
  repaint();
}

int Converte::quantidadeDeArquivos() { return File1_->count(); }

bool Converte::arquivoSelecionado(int indice) {
  const QListWidgetItem* item = File1_->item(indice);
  return item && item->isSelected();
}

QString Converte::nomeDoArquivo(int indice) {
  const QListWidgetItem* item = File1_->item(indice);
  return item ? item->text() : QString();
}

QString Converte::pastaDoArquivo(int) { return Dir1_->path(); }

bool Converte::apagarMarcado() { return chkApagar_->isChecked(); }

void Converte::definirProgresso(const QString& texto, bool repintar) {
  progressoPendente_ = texto;
  haProgressoPendente_ = true;
  if (repintar) mostrarProgressoPendente(true);
}

void Converte::mostrarProgressoPendente(bool repintar) {
  if (!haProgressoPendente_) return;
  haProgressoPendente_ = false;
  const QRect antes = lblProgresso_->geometry();
  lblProgresso_->setText(progressoPendente_);
  // Sizes itself to the text, growing to the left from its fixed right edge.
  const QSize tamanho = lblProgresso_->sizeHint();
  const int direita = twipsParaPixels(kProgressoDireitaTwips);
  lblProgresso_->setGeometry(direita - tamanho.width(), twipsParaPixels(kProgressoTopoTwips),
                             tamanho.width(), tamanho.height());
  // The label is transparent: what lies under the old and the new text is drawn again.
  if (repintar) repaint(QRegion(antes) + lblProgresso_->geometry());
}

void Converte::definirPonteiro(Ponteiro ponteiro) {
  if (ponteiro == Ponteiro::Ampulheta && !ampulheta_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ampulheta_ = true;
  } else if (ponteiro == Ponteiro::Padrao && ampulheta_) {
    QApplication::restoreOverrideCursor();
    ampulheta_ = false;
  }
}

void Converte::mostrarMensagem(const QString& texto, Icone icone) {
  servicos_.mensageiro.mostrar(this, texto, icone);
}

Clock& Converte::relogio() { return servicos_.relogio; }

int Converte::pontosDeRestauracao() { return configuracoes_.pontosDeRestauracao(); }

bool Converte::encerramentoPedido() {
  constexpr qint64 kIntervaloMs = 50;
  if (!desdeOsUltimosEventos_.isValid() || desdeOsUltimosEventos_.elapsed() >= kIntervaloMs) {
    desdeOsUltimosEventos_.start();
    QCoreApplication::processEvents();
  }
  return encerrando_;
}

void Converte::yieldToEvents() {
  mostrarProgressoPendente(false);
  QCoreApplication::processEvents();
  if (encerrando_) throw ProgramaEncerrado{};
}
