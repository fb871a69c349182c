// tarvo-paletra: the desktop tool. Works on "Paletra.mdb" in the current directory, or on the
// database --banco, TARVO_BANCO or the settings name.

#include "Versao.h"
#include "base/Erro.h"
#include "configuracoes/Configuracoes.h"
#include "database/motores/Motores.h"
#include "import/ImportarArquivos.h"
#include "ui/AbridorDeArquivo.h"
#include "ui/Converte.h"
#include "ui/MensageiroQt.h"
#include "ui/SeletorDePastaQt.h"
#include "ui/TituloAplicativo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSucesso = 0;
constexpr int kUso = 2;

void escrever(std::FILE* saida, const QString& texto) {
  std::fputs(texto.toLocal8Bit().constData(), saida);
}

// Qt's own texts (the folder chooser's buttons, the parser's messages) in the window's
// language: the tool speaks Portuguese whatever the user's locale. Without Qt's translations
// installed they stay in English and the tool still works.
void carregarTraducoesDoQt(QTranslator& traducoes) {
  (void)traducoes.load(u"qtbase_pt_BR"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// Into the application object of the moment: each one keeps its own list.
void instalar(QTranslator& traducoes) {
  if (!traducoes.isEmpty()) QCoreApplication::installTranslator(&traducoes);
}

struct Argumentos {
  std::optional<int> saida;  // set when the run ends here: help, version or a usage error
  QString banco;
};

// Reads the command line before any window system is touched, so that --help and --version
// work without a display. A core application lives for the parse alone: the parser takes the
// program's name and its translated messages from it.
Argumentos lerArgumentos(int argc, char* argv[], QTranslator& traducoes) {
  int argcDoNucleo = argc;
  const QCoreApplication nucleo(argcDoNucleo, argv);
  instalar(traducoes);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Carrega em uma janela as tabelas de preços Paletra (*.txt) na tabela PRODUTOS\n"
      u"do banco de dados."_s);
  const QCommandLineOption ajuda({u"h"_s, u"help"_s}, u"Mostra esta ajuda e sai."_s);
  const QCommandLineOption versao(u"version"_s, u"Mostra a versão e sai."_s);
  const QCommandLineOption banco(
      u"banco"_s,
      u"O banco de dados: um arquivo SQLite ou um servidor PostgreSQL "
      u"(postgresql://... ou \"host=... dbname=...\"). Padrão: Paletra.mdb na pasta atual."_s,
      u"DESTINO"_s);
  parser.addOptions({ajuda, versao, banco});

  const auto uso = [](const QString& problema) {
    escrever(stderr, u"tarvo-paletra: %1\nUse 'tarvo-paletra --help' para ver as opções.\n"_s.arg(
                         problema));
    return Argumentos{kUso, {}};
  };
  if (!parser.parse(QCoreApplication::arguments())) return uso(parser.errorText());
  if (parser.isSet(ajuda)) {
    escrever(stdout, parser.helpText());
    return {kSucesso, {}};
  }
  if (parser.isSet(versao)) {
    std::printf("tarvo-paletra %s\n", kVersaoTexto);
    return {kSucesso, {}};
  }
  if (!parser.positionalArguments().isEmpty()) {
    return uso(u"argumento inesperado: "_s + parser.positionalArguments().constFirst());
  }
  return {std::nullopt, parser.value(banco)};
}

// Qt aborts, in English, when it cannot reach a display; the user is told here instead. A
// platform asked for by name (offscreen, say) is left to Qt; an empty name asks for none, as
// Qt itself reads it.
bool haTela() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[]) {
  QTranslator traducoesDoQt;
  carregarTraducoesDoQt(traducoesDoQt);
  const Argumentos argumentos = lerArgumentos(argc, argv, traducoesDoQt);
  if (argumentos.saida) return *argumentos.saida;
  if (!haTela()) {
    escrever(stderr,
             u"tarvo-paletra: não há tela (DISPLAY) para abrir a janela; rode-o numa sessão "
             u"gráfica, ou use tarvo-paletra-cli no terminal.\n"_s);
    return 1;
  }

  QApplication app(argc, argv);
  instalar(traducoesDoQt);
  QApplication::setApplicationName(tituloAplicativo());
  // Lets the desktop match the window to tarvo-paletra.desktop and its icon.
  QGuiApplication::setDesktopFileName(u"tarvo-paletra"_s);
  QApplication::setWindowIcon(QIcon(u":/tarvo/icone.png"_s));

  MensageiroQt mensageiro;
  SeletorDePastaQt seletorDePasta;
  SteadyClock relogio;
  const Configuracoes configuracoes(Configuracoes::caminhoPadrao());
  std::unique_ptr<DBEngine> motor;
  const QString destino = configuracoes.destinoDoBanco(argumentos.banco);
  try {
    motor = motorPara(destino);
  } catch (const Erro& erro) {
    // A server destination libpq cannot read: said, and never taken for a file.
    mensageiro.mostrar(nullptr, mensagemDeErro(erro), IconeDaMensagem::Critico);
    return 1;
  }
  AbridorDeArquivoQt abridor;
  ServicosConverte servicos{mensageiro, seletorDePasta,          relogio,
                            *motor,     configuracoes.arquivo(), ehServidor(destino)};
  // The commands a box suggests name the database unless it is the one they find by default.
  if (servicos.servidor || !argumentos.banco.isEmpty()) servicos.destino = destino;
  servicos.abridor = &abridor;
  Converte janela(servicos);
  return janela.executar();
}
