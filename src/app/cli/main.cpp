// tarvo-paletra-cli: the import of the desktop tool without a window, working in the current
// directory on "Paletra.mdb" as the desktop tool does.

#include "Arquivos.h"
#include "CriarBanco.h"
#include "Erro.h"
#include "ExportarCsv.h"
#include "ImportarArquivos.h"
#include "JanelaConsole.h"
#include "Versao.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;
constexpr int kInterrompido = 130;

constexpr char kAjuda[] =
    "Uso: tarvo-paletra-cli COMANDO [OPÇÕES]\n"
    "\n"
    "Importa as tabelas de preços Paletra para a tabela PRODUTOS do banco de dados\n"
    "Paletra.mdb da pasta atual, como a ferramenta com janela.\n"
    "\n"
    "Comandos:\n"
    "  criar-banco                     cria um Paletra.mdb vazio (recusa se já existir)\n"
    "  importar [--zerar] ARQUIVO...   importa os arquivos na ordem dada; --zerar apaga\n"
    "                                  os produtos antes e compacta o banco depois\n"
    "  exportar                        escreve a tabela PRODUTOS em CSV na saída padrão\n"
    "\n"
    "Opções:\n"
    "  -h, --help      mostra esta ajuda\n"
    "  --version       mostra a versão\n"
    "\n"
    "Saída: 0 em caso de sucesso, 1 em caso de falha, 2 para uso incorreto,\n"
    "130 quando interrompido (as linhas já gravadas permanecem).\n";

void escreverErro(const QString& texto) {
  std::fputs((texto + u'\n').toLocal8Bit().constData(), stderr);
}

int uso(const QString& problema) {
  escreverErro(u"tarvo-paletra-cli: "_s + problema);
  escreverErro(u"Use 'tarvo-paletra-cli --help' para ver os comandos."_s);
  return kUso;
}

void aoInterromper(int) { JanelaConsole::interrompido.store(true); }

int criarBanco() {
  try {
    criarBancoProdutos(QString::fromUtf16(kArquivoBanco));
  } catch (const Erro& erro) {
    escreverErro(erro.descricao());
    return kFalha;
  }
  std::printf("Banco de dados %s criado.\n",
              QString::fromUtf16(kArquivoBanco).toLocal8Bit().constData());
  return kSucesso;
}

int importar(const QStringList& argumentos) {
  bool zerar = false;
  QStringList arquivos;
  bool fimDasOpcoes = false;
  for (const QString& argumento : argumentos) {
    if (!fimDasOpcoes && argumento == u"--zerar") {
      zerar = true;
    } else if (!fimDasOpcoes && argumento == u"--") {
      fimDasOpcoes = true;
    } else if (!fimDasOpcoes && argumento.startsWith(u'-') && argumento != u"-") {
      return uso(u"opção desconhecida: "_s + argumento);
    } else {
      arquivos << argumento;
    }
  }
  if (arquivos.isEmpty()) return uso(u"importar precisa de ao menos um ARQUIVO"_s);

  // Ctrl+C ends the run as closing the window does: what was written stays, nothing is
  // compacted. A file-size limit makes writes fail with an error instead of killing us.
  std::signal(SIGINT, aoInterromper);
  std::signal(SIGTERM, aoInterromper);
  std::signal(SIGXFSZ, SIG_IGN);

  JanelaConsole janela(arquivos, zerar);
  try {
    pImportarArquivos(janela);
  } catch (const ProgramaEncerrado&) {
    escreverErro(u"Importação interrompida; os produtos já gravados permanecem."_s);
    return kInterrompido;
  }
  return janela.sucesso() ? kSucesso : kFalha;
}

int exportar() {
  const QString banco = QString::fromUtf16(kArquivoBanco);
  SemEventos semEventos;
  if (!fArquivoExiste(banco, semEventos)) {
    escreverErro(mensagemBancoNaoEncontrado());
    return kFalha;
  }
  try {
    exportarProdutosCsv(banco, stdout);
  } catch (const Erro& erro) {
    escreverErro(mensagemDeErro(erro));
    return kFalha;
  }
  return kSucesso;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication aplicacao(argc, argv);
  QStringList argumentos = QCoreApplication::arguments().mid(1);
  if (argumentos.isEmpty()) return uso(u"falta o COMANDO"_s);
  const QString comando = argumentos.takeFirst();

  if (comando == u"-h" || comando == u"--help") {
    std::fputs(kAjuda, stdout);
    return kSucesso;
  }
  if (comando == u"--version") {
    std::printf("%s\n", kVersaoTexto);
    return kSucesso;
  }
  if (comando == u"criar-banco") {
    return argumentos.isEmpty() ? criarBanco() : uso(u"criar-banco não leva argumentos"_s);
  }
  if (comando == u"importar") return importar(argumentos);
  if (comando == u"exportar") {
    return argumentos.isEmpty() ? exportar() : uso(u"exportar não leva argumentos"_s);
  }
  return uso(u"comando desconhecido: "_s + comando);
}
