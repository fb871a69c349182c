#include "ui/Converte.h"

#include "Versao.h"
#include "base/Aparar.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "import/ImportarArquivos.h"
#include "produtos/Produtos.h"
#include "produtos/RestauracaoDePonto.h"
#include "ui/ComandoDoBanco.h"
#include "ui/Degrade.h"
#include "ui/DialogoConferir.h"
#include "ui/EscolherPasta.h"
#include "ui/FiguraClicavel.h"
#include "ui/HospedeDaImportacao.h"
#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"
#include "ui/RotuloDeProgresso.h"
#include "ui/SinaisDeEncerramento.h"
#include "ui/TituloAplicativo.h"
#include "ui/twips/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLarguraTwips = 7305;
constexpr int kAlturaTwips = 4980;

const QString kMarcarTodos = u"&Marcar Todos"_s;
const QString kDesmarcarTodos = u"&Desmarcar Todos"_s;

// &H00E0D5AF&, the back colour of the check box and of both push buttons.
const QColor kCorDosBotoes(0xAF, 0xD5, 0xE0);

enum class Fonte { DaJanela, Normal };

// How a control's size follows its text.
enum class Ajuste {
  Nenhum,
  // Its text's size, from the designed top left corner.
  AoTexto,
  // As designed, or wider if its text needs it: a wider face than the window's own would cut
  // the caption, and there is room to its right.
  NoMinimoOTexto,
  // From the window's left edge to the designed right edge, for a right-aligned text of any
  // length that ends where the design has it.
  AteAMargem,
};

struct Desenho {
  std::u16string_view nome;
  int esquerda, topo, largura, altura;  // twips
  Fonte fonte;
  Ajuste ajuste;
};

// The window as designed, in the order its controls are made (a later one lies in front).
// clang-format off
constexpr std::array kDesenho{
  //      nome              esquerda  topo  largura  altura  fonte            ajuste
  Desenho{u"Image",             135,   180,   1380,    810,  Fonte::DaJanela, Ajuste::Nenhum},
  Desenho{u"Image1",           6120,   180,   1050,    450,  Fonte::DaJanela, Ajuste::Nenhum},
  Desenho{u"Label2",           1755,   585,   2940,    195,  Fonte::DaJanela, Ajuste::AoTexto},
  Desenho{u"txtCaminho",       1755,   855,   2250,    330,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"imgAbrir",         4065,   855,    330,    315,  Fonte::DaJanela, Ajuste::Nenhum},
  Desenho{u"File1",            4515,   840,   2655,   2820,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"Dir1",             1755,  1260,   2655,   2790,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"botMarcar",        4500,  3735,   1410,    315,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"BotaoConferir",    6000,  3735,   1170,    315,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"lblProgresso",     5535,  4200,   1650,    240,  Fonte::DaJanela, Ajuste::AteAMargem},
  Desenho{u"BotaoImportar",    5760,  4545,   1410,    315,  Fonte::Normal,   Ajuste::Nenhum},
  Desenho{u"chkApagar",        1755,  4590,   2580,    240,  Fonte::Normal,   Ajuste::NoMinimoOTexto},
};
// clang-format on

const Desenho& desenhoDe(std::u16string_view nome) {
  const auto desenho = std::find_if(kDesenho.begin(), kDesenho.end(),
                                    [nome](const Desenho& d) { return d.nome == nome; });
  if (desenho == kDesenho.end()) throw std::logic_error("control not in the window's design");
  return *desenho;
}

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

// The one place a control of the window is sized, its text and font already set.
void posicionar(QWidget& controle, const Desenho& desenho) {
  const QRect lugar =
      retanguloEmTwips(desenho.esquerda, desenho.topo, desenho.largura, desenho.altura);
  switch (desenho.ajuste) {
    case Ajuste::Nenhum:
      controle.setGeometry(lugar);
      break;
    case Ajuste::AoTexto:
      controle.move(lugar.topLeft());
      controle.adjustSize();
      break;
    case Ajuste::NoMinimoOTexto:
      controle.setGeometry(lugar.x(), lugar.y(),
                           std::max(lugar.width(), controle.sizeHint().width()), lugar.height());
      break;
    case Ajuste::AteAMargem:
      controle.setGeometry(0, lugar.y(), twipsParaPixels(desenho.esquerda + desenho.largura),
                           std::max(lugar.height(), controle.fontMetrics().height()));
      break;
  }
}

}  // namespace

Converte::Converte(const ServicosConverte& servicos, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      servicos_(servicos),
      configuracoes_(servicos.arquivoConfiguracao),
      fundo_(QSize(twipsParaPixels(kLarguraTwips), twipsParaPixels(kAlturaTwips)),
             palette().color(QPalette::Window)) {
  setObjectName(u"Converte"_s);
  setWindowTitle(tituloAplicativo());
  setWindowIcon(QIcon(u":/tarvo/icone.png"_s));
  setFixedSize(fundo_.pixmap().size());
  setFont(fonteDaJanela(true));
  criarControles();
  hospede_ = std::make_unique<HospedeDaImportacao>(
      HospedeDaImportacao::Controles{
          *this,
          *File1_,
          *Dir1_,
          *chkApagar_,
          *lblProgresso_,
          {BotaoImportar_, BotaoConferir_, txtCaminho_, File1_, Dir1_, chkApagar_, imgAbrir_}},
      servicos_.mensageiro, servicos_.relogio, configuracoes_, [this] { return encerrando_; },
      &servicos_.motor);

  // F1, and "?" in the window's context menu: the user guide. The menu leaves the layout as
  // designed.
  auto* guia = new QAction(u"? Guia do usuário (F1)"_s, this);
  guia->setObjectName(u"acaoGuia"_s);
  guia->setShortcut(QKeySequence::HelpContents);
  connect(guia, &QAction::triggered, this, &Converte::abrirGuia);
  addAction(guia);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* desfazer = new QShortcut(QKeySequence::Undo, this);
  connect(desfazer, &QShortcut::activated, this, &Converte::desfazerImportacao);

  observador_ = new QFileSystemWatcher(this);
  connect(observador_, &QFileSystemWatcher::directoryChanged, this, &Converte::pastaMudou);
}

Converte::~Converte() = default;

template <typename Controle, typename... Argumentos>
Controle* Converte::criar(std::u16string_view nome, Argumentos&&... argumentos) {
  const Desenho& desenho = desenhoDe(nome);
  auto* controle = new Controle(std::forward<Argumentos>(argumentos)..., this);
  controle->setObjectName(QStringView(nome).toString());
  if (desenho.fonte == Fonte::Normal) controle->setFont(fonteDaJanela(false));
  posicionar(*controle, desenho);
  return controle;
}

void Converte::criarControles() {
  QPalette corDosBotoes = palette();
  corDosBotoes.setColor(QPalette::Button, kCorDosBotoes);
  corDosBotoes.setColor(QPalette::Window, kCorDosBotoes);

  auto* Image = criar<QLabel>(u"Image");
  Image->setPixmap(QPixmap(u":/tarvo/Image.png"_s));
  Image->setAccessibleName(u"Logotipo Tarvo"_s);
  auto* Image1 = criar<QLabel>(u"Image1");
  Image1->setPixmap(QPixmap(u":/tarvo/Image1.png"_s));
  Image1->setAccessibleName(u"Logotipo Paletra"_s);
  criar<QLabel>(u"Label2", u"Localização dos Arquivos Paletra"_s);

  txtCaminho_ = criar<QLineEdit>(u"txtCaminho");
  txtCaminho_->setReadOnly(true);
  txtCaminho_->setAccessibleName(u"Pasta escolhida para as tabelas Paletra"_s);

  imgAbrir_ = criar<FiguraClicavel>(u"imgAbrir");
  imgAbrir_->setAccessibleName(u"Escolher a pasta das tabelas"_s);
  imgAbrir_->setPixmap(QPixmap(u":/tarvo/pasta.png"_s));
  imgAbrir_->setCursor(QCursor(QPixmap(u":/tarvo/mao.png"_s), 5, 0));
  connect(imgAbrir_, &FiguraClicavel::clicado, this, &Converte::imgAbrir_Click);

  File1_ = criar<ListaDeArquivos>(u"File1");
  File1_->setAccessibleName(u"Tabelas de preços da pasta (arquivos .txt)"_s);
  Dir1_ = criar<ListaDePastas>(u"Dir1");
  Dir1_->setAccessibleName(u"Pastas"_s);
  connect(Dir1_, &ListaDePastas::mudou, this, &Converte::Dir1_Change);

  botMarcar_ = criar<QPushButton>(u"botMarcar", kMarcarTodos);
  botMarcar_->setPalette(corDosBotoes);
  connect(botMarcar_, &QPushButton::clicked, this, &Converte::botMarcar_Click);

  BotaoConferir_ = criar<QPushButton>(u"BotaoConferir", u"&Conferir"_s);
  BotaoConferir_->setPalette(corDosBotoes);
  BotaoConferir_->setAccessibleName(u"Conferir o que a importação mudaria"_s);
  connect(BotaoConferir_, &QPushButton::clicked, this, &Converte::BotaoConferir_Click);

  lblProgresso_ = criar<RotuloDeProgresso>(u"lblProgresso");
  lblProgresso_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  lblProgresso_->setAccessibleName(u"Progresso da importação"_s);

  BotaoImportar_ = criar<QPushButton>(u"BotaoImportar", u"&Importar"_s);
  BotaoImportar_->setPalette(corDosBotoes);
  connect(BotaoImportar_, &QPushButton::clicked, this, &Converte::BotaoImportar_Click);

  chkApagar_ = criar<QCheckBox>(u"chkApagar", u"Zerar informações já existentes"_s);
  chkApagar_->setPalette(corDosBotoes);
  chkApagar_->setAutoFillBackground(true);

  setTabOrder(txtCaminho_, imgAbrir_);
  setTabOrder(imgAbrir_, Dir1_);
  setTabOrder(Dir1_, File1_);
  setTabOrder(File1_, botMarcar_);
  setTabOrder(botMarcar_, BotaoConferir_);
  setTabOrder(BotaoConferir_, BotaoImportar_);
  setTabOrder(BotaoImportar_, chkApagar_);
  txtCaminho_->setFocus();
}

bool Converte::carregar() {
  if (!servicos_.motor.existe(*hospede_)) {
    hospede_->mostrarMensagem(mensagemBancoNaoEncontrado(servicos_.motor.nome()) + u'\n' +
                                  orientacaoBancoNaoEncontrado(servicos_.motor.nome()),
                              IconeDaMensagem::Critico);
    return false;
  }
  if (servicos_.servidor) {
    if (const std::optional<QString> problema =
            problemaDoServidor(servicos_.motor, opcaoDoBanco(servicos_.destino))) {
      hospede_->mostrarMensagem(*problema, IconeDaMensagem::Critico);
      return false;
    }
  } else {
    // The restore points' folder beside the database file is the tool's, no price lists'.
    const QFileInfo banco(servicos_.motor.nome());
    Dir1_->ocultar({banco.absoluteDir().filePath(banco.completeBaseName() + u".pontos"_s)});
  }
  pDegrade(fundo_);
  update();
  lerConfiguracoes();
  Dir1_Change();
  QString legenda = legendaComVersao(windowTitle(), kVersaoMaior, kVersaoMenor, kVersaoRevisao);
  // Which server the window works on; nome() never carries a password.
  if (servicos_.servidor) legenda += u" - "_s + servicos_.motor.nome();
  setWindowTitle(legenda);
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
  // A failed write is not reported: the program ends all the same. (A folder the file's code
  // page cannot hold was told when it was opened.)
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
  pintor.drawPixmap(0, 0, fundo_.pixmap());
}

void Converte::botMarcar_Click() {
  // Hidden, the list is drawn once when shown again instead of once per item.
  File1_->hide();
  const int n = File1_->count();
  for (int i = 0; i < n; ++i) File1_->item(i)->setSelected(botMarcar_->text() == kMarcarTodos);
  File1_->show();
  botMarcar_->setText(botMarcar_->text() == kMarcarTodos ? kDesmarcarTodos : kMarcarTodos);
}

void Converte::BotaoImportar_Click() { importar(*hospede_); }

void Converte::BotaoConferir_Click() {
  if (ocupada_) return;
  const PedidoDeImportacao pedido = hospede_->pedido();
  DialogoConferir::Pedido conferir;
  conferir.zerar = pedido.zerar;
  for (int i = 0; i < pedido.listas.size(); ++i) {
    if (!pedido.estaSelecionada(i)) continue;
    const QFileInfo lista(pedido.listas[i].caminho);
    if (lista.isFile() && lista.isReadable()) {
      conferir.listas << pedido.listas[i].caminho;
    } else {
      conferir.ausentes << pedido.listas[i].nome;
    }
  }
  // The lists must not change under the comparison, as under a run; the dialog is window
  // modal, and the answer comes back through finished().
  ocupada_ = true;
  auto* dialogo = new DialogoConferir(servicos_.motor, conferir, servicos_.abridor, this);
  dialogo->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialogo, &QDialog::finished, this, [this](int resposta) {
    ocupada_ = false;
    if (encerrando_) return;
    // The same run as the button's, of the lists just compared: a change of the folder
    // meanwhile is shown after it.
    if (resposta == QDialog::Accepted) {
      importar(*hospede_);
    } else if (std::exchange(pastaMudouNaExecucao_, false)) {
      pastaMudou();
    }
  });
  dialogo->open();
  QTimer::singleShot(0, dialogo, &DialogoConferir::conferir);
}

void Converte::importar(ObservadorDaImportacao& observador) {
  if (ocupada_) return;
  ocupada_ = true;
  struct Livre {
    Converte& janela;
    ~Livre() {
      janela.ocupada_ = false;
      if (std::exchange(janela.pastaMudouNaExecucao_, false) && !janela.encerrando_) {
        janela.pastaMudou();
      }
    }
  } livre{*this};
  try {
    const PedidoDeImportacao pedido = hospede_->pedido();
    ResultadoDaImportacao resultado = pImportarArquivos(pedido, observador, servicos_.motor);
    // The lists the user had selected that left the folder before the click: gone, as the run
    // tells of a list that left during it.
    for (const QString& nome : std::exchange(sumidas_, {})) {
      if (File1_->findItems(nome, Qt::MatchExactly).isEmpty()) {
        resultado.ignorados.prepend(Dir1_->path() + u'/' + nome);
      }
    }
    if (resultado.fim == ResultadoDaImportacao::Fim::Interrompida) {
      encerrar();
      return;
    }
    hospede_->concluir(resultado);
  } catch (const ProgramaEncerrado&) {
    encerrar();
  } catch (const std::exception& erro) {
    // The run reports its own errors; this is only a last guard, so that nothing escapes the
    // event loop and the window is never left locked.
    hospede_->pHabilitarControles(true);
    hospede_->definirPonteiro(HospedeDaImportacao::Ponteiro::Padrao);
    hospede_->mostrarMensagem(QString::fromLocal8Bit(erro.what()), IconeDaMensagem::Critico);
  }
}

void Converte::imgAbrir_Click() {
  try {
    const QString pasta = fEscolherPasta(this, u"Local de gravação do arquivo."_s, Dir1_->path(),
                                         servicos_.seletorDePasta);
    if (!aparar(pasta).isEmpty()) {
      txtCaminho_->setText(pasta);
      Dir1_->setPath(txtCaminho_->text());
    }
  } catch (const std::exception&) {
    servicos_.mensageiro.bipe();
    hospede_->mostrarMensagem(u"O drive escolhido não está disponível!"_s,
                              IconeDaMensagem::Critico);
    txtCaminho_->setText(QDir::rootPath());
  }
}

void Converte::Dir1_Change() {
  File1_->setPath(Dir1_->path());
  // Another folder, nothing selected in it: the button selects again, and what left the
  // folder before is no more this folder's.
  botMarcar_->setText(kMarcarTodos);
  sumidas_.clear();
  // Said when the folder is opened, once: at the close it would be lost without a word.
  if (!pastaSemLugarAvisada_ && !configuracoes_.guardaPasta(Dir1_->path())) {
    pastaSemLugarAvisada_ = true;
    hospede_->mostrarMensagem(
        u"A pasta \"%1\" não poderá ser lembrada ao fechar: o arquivo de configurações (%2) "
        u"está na codificação Windows-1252, que os outros programas do sistema leem, e ela não "
        u"tem algum caractere do nome. Na próxima vez a janela abre na última pasta guardada."_s
            .arg(Dir1_->path(), configuracoes_.arquivo()),
        IconeDaMensagem::Informacao);
  }
  if (const QStringList vistas = observador_->directories(); !vistas.isEmpty()) {
    observador_->removePaths(vistas);
  }
  observador_->addPath(Dir1_->path());
}

void Converte::pastaMudou() {
  if (ocupada_) {
    pastaMudouNaExecucao_ = true;
    return;
  }
  QStringList selecionadas;
  for (int i = 0; i < File1_->count(); ++i) {
    if (File1_->item(i)->isSelected()) selecionadas << File1_->item(i)->text();
  }
  File1_->atualizar();
  for (const QString& nome : std::as_const(selecionadas)) {
    if (File1_->findItems(nome, Qt::MatchExactly).isEmpty() && !sumidas_.contains(nome)) {
      sumidas_ << nome;
    }
  }
  Dir1_->atualizar();
  // A folder removed and made again is a new one to the system: watched anew.
  if (!observador_->directories().contains(Dir1_->path())) observador_->addPath(Dir1_->path());
}

void Converte::desfazerImportacao() {
  if (ocupada_ || encerrando_) return;
  const std::optional<QString> ponto = hospede_->pontoParaDesfazer();
  if (!ponto) {
    servicos_.mensageiro.bipe();
    hospede_->mostrarMensagem(
        configuracoes_.pontosDeRestauracao() == 0
            ? u"Os pontos de restauração estão desligados (Pontos de restauracao=0 no Tarvo.ini): "
              u"as importações não guardam o estado de antes e não podem ser desfeitas.\nPara "
              u"ligá-los, ponha na seção [Tintas] do Tarvo.ini, por exemplo, Pontos de "
              u"restauracao=10."_s
            : u"Não há importação feita nesta janela para desfazer."_s,
        IconeDaMensagem::Informacao);
    return;
  }
  ocupada_ = true;
  struct Livre {
    Converte& janela;
    ~Livre() {
      janela.ocupada_ = false;
      janela.hospede_->definirPonteiro(HospedeDaImportacao::Ponteiro::Padrao);
    }
  } livre{*this};
  try {
    const std::optional<restauracao::PontoAchado> achado =
        restauracao::procurar(servicos_.motor, *ponto);
    if (!achado) {
      hospede_->mostrarMensagem(
          u"O ponto de restauração da última importação (%1) não existe mais; ela não pode "
          u"ser desfeita daqui. Veja os pontos que restam com: tarvo-paletra-cli pontos"_s.arg(
              *ponto),
          IconeDaMensagem::Critico);
      hospede_->esquecerPontoParaDesfazer();
      return;
    }
    const QString quantos = achado->ponto.linhas ? QString::number(*achado->ponto.linhas) : u"?"_s;
    const auto momento = [](const DBEngine::Ponto& p) {
      return p.quando.toLocalTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    };
    QString pergunta =
        u"Desfazer a última importação feita nesta janela?\n\nA tabela %1 volta a ser como "
        u"estava em %2 (ponto de restauração %3) e terá %4 produtos."_s.arg(
            produtos::tabela(), momento(achado->ponto), achado->ponto.nome, quantos);
    if (!achado->posteriores.empty()) {
      // Putting the point back drops what was saved after it, by anyone: said before the
      // answer, which is "Não" unless the user picks "Sim".
      pergunta +=
          u"\n\nAtenção: depois dela, outros programas ou estações fizeram %1 importação(ões) "
          u"ou restauração(ões) nesta tabela, a última em %2. Desfazer apaga também o que elas "
          u"gravaram: a tabela fica só com os %3 produtos do ponto."_s.arg(
              QString::number(achado->posteriores.size()), momento(achado->posteriores.front()),
              quantos);
    }
    pergunta += u"\nO estado atual fica guardado em um novo ponto de restauração."_s;
    if (!servicos_.mensageiro.perguntar(this, pergunta)) return;
    hospede_->definirPonteiro(HospedeDaImportacao::Ponteiro::Ampulheta);
    const DBEngine::Restauracao feita = restauracao::restaurar(
        servicos_.motor, *ponto, configuracoes_.pontosDeRestauracao(), *hospede_);
    hospede_->esquecerPontoParaDesfazer();
    hospede_->definirPonteiro(HospedeDaImportacao::Ponteiro::Padrao);
    hospede_->mostrarMensagem(
        u"Importação desfeita: a tabela %1 voltou ao ponto %2 e tem %3 produtos.\nO estado de "
        u"antes ficou no ponto %4 (volte a ele com: tarvo-paletra-cli %5restaurar %4)."_s.arg(
            produtos::tabela(), feita.restaurado.nome,
            feita.restaurado.linhas ? QString::number(*feita.restaurado.linhas) : quantos,
            feita.anterior.nome, opcaoDoBanco(servicos_.destino)),
        IconeDaMensagem::Informacao);
  } catch (const ProgramaEncerrado&) {
    encerrar();
  } catch (const Erro& erro) {
    hospede_->definirPonteiro(HospedeDaImportacao::Ponteiro::Padrao);
    QString mensagem = u"A importação não foi desfeita.\n"_s;
    const QString doErro = mensagemDeErro(erro);
    if (erro.numero() == erros::kEmUso) {
      mensagem += servicos_.servidor
                      ? u"Outra estação ou outro programa está usando a tabela %1 no servidor (uma "
                        u"importação ou uma restauração)."_s.arg(produtos::tabela())
                      : u"Outro programa está usando o banco de dados (uma importação ou uma "
                        u"restauração)."_s;
      // The engines' own text of a run or restore in progress already says to try again.
      if (!doErro.contains(u"tente de novo"_s))
        mensagem += u" Espere que termine e tente de novo."_s;
      mensagem += u'\n';
    }
    hospede_->mostrarMensagem(mensagem + doErro, IconeDaMensagem::Critico);
  }
}

void Converte::abrirGuia() {
  for (const QString& lugar : std::as_const(servicos_.lugaresDoGuia)) {
    if (!QFileInfo(lugar).isFile()) continue;
    if (servicos_.abridor && servicos_.abridor->abrir(lugar)) return;
    hospede_->mostrarMensagem(
        u"Não foi possível abrir o guia do usuário. Abra-o num navegador ou editor de texto: %1"_s
            .arg(lugar),
        IconeDaMensagem::Informacao);
    return;
  }
  hospede_->mostrarMensagem(u"O guia do usuário (guia.md) não foi encontrado. Procurado em:\n"_s +
                                servicos_.lugaresDoGuia.join(u'\n'),
                            IconeDaMensagem::Critico);
}
