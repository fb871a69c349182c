// tarvo-paletra-cli: the import of the desktop tool without a window, working in the current
// directory on "Paletra.mdb" as the desktop tool does, with its restore points.

#include "app/cli/JanelaConsole.h"
#include "app/cli/Saida.h"
#include "configuracoes/Configuracoes.h"
#include "database/ArquivoComum.h"
#include "database/Erro.h"
#include "database/Erros.h"
#include "database/motores/Motores.h"
#include "import/ImportarArquivos.h"
#include "produtos/CriarBanco.h"
#include "produtos/ExportarCsv.h"
#include "produtos/Produtos.h"

#include "Versao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;

constexpr char kAjuda[] =
    "Uso: tarvo-paletra-cli [--banco DESTINO] COMANDO [OPÇÕES]\n"
    "\n"
    "Importa as tabelas de preços Paletra para a tabela PRODUTOS do banco de dados\n"
    "Paletra.mdb da pasta atual, como a ferramenta com janela.\n"
    "\n"
    "Comandos:\n"
    "  criar-banco                     cria um Paletra.mdb vazio (recusa se já existir)\n"
    "  importar [--zerar] ARQUIVO...   importa os arquivos na ordem dada; --zerar apaga\n"
    "                                  os produtos antes e compacta o banco depois\n"
    "  exportar                        escreve a tabela PRODUTOS em CSV na saída padrão\n"
    "  pontos                          lista os pontos de restauração (data, linhas, tamanho)\n"
    "  restaurar [PONTO]               repõe um ponto de restauração (o mais recente se\n"
    "                                  nenhum for dado), guardando antes o estado atual\n"
    "\n"
    "Opções:\n"
    "  --banco DESTINO  o banco a usar: um arquivo, ou um servidor PostgreSQL\n"
    "                   (postgresql://máquina/banco ou \"host=... dbname=...\"); sem ela,\n"
    "                   TARVO_BANCO, a chave \"Banco Paletra\" da seção Tintas de\n"
    "                   $XDG_CONFIG_HOME/Tarvo.ini (~/.config) ou Paletra.mdb na pasta atual\n"
    "  -h, --help       mostra esta ajuda (depois de um comando, a ajuda dele)\n"
    "  --version        mostra a versão\n"
    "\n"
    "Antes de mudar a tabela, cada importação guarda um ponto de restauração em\n"
    "Paletra.pontos/ (os 10 mais recentes; a chave \"Pontos de restauracao\" da seção\n"
    "Tintas de $XDG_CONFIG_HOME/Tarvo.ini muda o número, 0 desliga).\n"
    "\n"
    "Saída: 0 em caso de sucesso, 1 em caso de falha, 2 para uso incorreto,\n"
    "128+N quando encerrado pelo sinal N (130 com Ctrl+C; as linhas já gravadas\n"
    "permanecem).\n";

struct Comando {
  const char* nome;
  const char* uso;
  const char* ajuda;
};

constexpr Comando kComandos[] = {
    {"criar-banco", "criar-banco",
     "Cria na pasta atual um Paletra.mdb vazio, com a tabela PRODUTOS e o índice\n"
     "ID_PRODUTO. Recusa se o arquivo já existir.\n"},
    {"importar", "importar [--zerar] ARQUIVO...",
     "Importa as tabelas de preços na ordem dada. Todos os arquivos são conferidos antes\n"
     "de qualquer mudança: um que falte ou não possa ser lido é um erro e a tabela fica\n"
     "como estava.\n"
     "\n"
     "  --zerar   apaga os produtos antes de importar e compacta o banco depois,\n"
     "            guardando o arquivo anterior como Paletra.BAK\n"},
    {"exportar", "exportar",
     "Escreve a tabela PRODUTOS na saída padrão em CSV (RFC 4180, UTF-8), na ordem do\n"
     "índice ID_PRODUTO, com os preços com ponto e quatro casas.\n"},
    {"pontos", "pontos",
     "Lista os pontos de restauração do banco, do mais recente ao mais antigo: nome,\n"
     "data, linhas da tabela PRODUTOS e tamanho.\n"},
    {"restaurar", "restaurar [PONTO]",
     "Repõe a tabela PRODUTOS como estava no PONTO (um nome listado por 'pontos', ou\n"
     "só o número do início do nome; o mais recente quando nenhum é dado). Só a tabela\n"
     "PRODUTOS muda, numa transação; as outras tabelas do banco ficam como estão. Antes\n"
     "guarda o estado atual como um novo ponto, de modo que a restauração pode ser\n"
     "desfeita. Recusa enquanto outro programa estiver com o banco aberto.\n"},
};

volatile std::sig_atomic_t sinalRecebido = 0;

void aoReceberSinal(int sinal) {
  sinalRecebido = sinal;
  JanelaConsole::interrompido.store(true);
}

// What every command works with: the settings and the database they point to.
struct Contexto {
  Configuracoes configuracoes{Configuracoes::caminhoPadrao()};
  std::unique_ptr<DBEngine> motor;
};

int falhar(const Erro& erro, const QString& onde = {}) {
  const QString texto = mensagemDeErro(erro) + saida::motivo(erro);
  saida::erro(onde.isEmpty() ? texto : onde + u": "_s + texto);
  return kFalha;
}

int semBanco(const DBEngine& motor) {
  saida::erro(mensagemBancoNaoEncontrado(motor.nome()) + u' ' +
              orientacaoBancoNaoEncontrado(motor.nome()).replace(u'\n', u' '));
  return kFalha;
}

int uso(const QString& problema, const QString& comando = {}) {
  saida::erro(problema);
  saida::linha(stderr, u"Use 'tarvo-paletra-cli "_s +
                           (comando.isEmpty() ? QString() : comando + u' ') +
                           u"--help' para ver o uso."_s);
  return kUso;
}

int criarBanco(Contexto& contexto) {
  try {
    criarBancoProdutos(*contexto.motor);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  saida::linha(stdout, u"Banco de dados "_s + contexto.motor->nome() + u" criado."_s);
  return kSucesso;
}

int importar(Contexto& contexto, const QStringList& arquivos, bool zerar) {
  // Every list is checked before anything is changed: a name mistyped must not cost the table.
  for (const QString& arquivo : arquivos) {
    if (arquivo == u"-") {
      falhar(Erro::comDetalhe(erros::kArquivoNaoEncontrado,
                              u"a entrada padrão não é lida; dê o nome de um arquivo"_s),
             arquivo);
    } else if (const std::optional<Erro> problema = ArquivoComum::problema(arquivo)) {
      falhar(*problema, arquivo);
    } else {
      continue;
    }
    saida::erro(u"nada foi importado"_s);
    return kFalha;
  }
  // A signal ends the run as closing the window does: what was written stays, nothing is
  // compacted. A file-size limit makes writes fail with an error instead of killing us.
  struct sigaction acao {};
  acao.sa_handler = aoReceberSinal;
  sigemptyset(&acao.sa_mask);
  for (int sinal : {SIGINT, SIGTERM, SIGHUP}) sigaction(sinal, &acao, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);

  JanelaConsole janela(arquivos, zerar, contexto.configuracoes.pontosDeRestauracao());
  try {
    pImportarArquivos(janela, *contexto.motor);
  } catch (const ProgramaEncerrado&) {
    saida::erro(u"importação interrompida; os produtos já gravados permanecem"_s);
    return 128 + (sinalRecebido ? sinalRecebido : SIGINT);
  }
  return janela.sucesso() ? kSucesso : kFalha;
}

int exportar(Contexto& contexto) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(*contexto.motor);
  try {
    exportarProdutosCsv(*contexto.motor, stdout);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return kSucesso;
}

QString tamanhoLegivel(int64_t bytes) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes);
}

int listarPontos(Contexto& contexto) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(*contexto.motor);
  std::vector<DBEngine::Ponto> todos;
  try {
    todos = contexto.motor->listarPontos(produtos::tabela());
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  if (todos.empty()) {
    saida::linha(stdout, u"Não há pontos de restauração de "_s + contexto.motor->nome());
    return kSucesso;
  }
  saida::linha(stdout, u"%1  %2  %3  %4"_s.arg(u"PONTO"_s, -25)
                           .arg(u"DATA"_s, -19)
                           .arg(u"LINHAS"_s, 10)
                           .arg(u"TAMANHO"_s, 10));
  for (const DBEngine::Ponto& ponto : todos) {
    saida::linha(stdout, u"%1  %2  %3  %4"_s.arg(ponto.nome, -25)
                             .arg(ponto.quando.toString(u"dd/MM/yyyy HH:mm:ss"_s), -19)
                             .arg(ponto.linhas ? QString::number(*ponto.linhas) : u"ilegível"_s, 10)
                             .arg(ponto.bytes ? tamanhoLegivel(*ponto.bytes) : u"-"_s, 10));
  }
  return kSucesso;
}

int restaurar(Contexto& contexto, const QString& nome) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(*contexto.motor);
  try {
    const DBEngine::Restauracao feita = contexto.motor->restaurarPonto(
        nome, produtos::tabela(), contexto.configuracoes.pontosDeRestauracao(), semEventos);
    saida::linha(stdout, u"Ponto "_s + feita.restaurado.nome + u" restaurado em "_s +
                             contexto.motor->nome() + u". O estado anterior ficou no ponto "_s +
                             feita.anterior.nome +
                             u" (desfaça com: tarvo-paletra-cli restaurar "_s +
                             feita.anterior.nome + u")."_s);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return kSucesso;
}

const Comando* comandoChamado(const QString& nome) {
  for (const Comando& comando : kComandos) {
    if (nome == QLatin1StringView(comando.nome)) return &comando;
  }
  return nullptr;
}

// Parses the command's own options and arguments; false when the command is to end with
// `status` (its help was asked for, or the usage is wrong).
bool lerArgumentosDoComando(QCommandLineParser& leitor, const Comando& comando,
                            const QStringList& argumentos, int& status) {
  const QCommandLineOption ajuda(QStringList{u"h"_s, u"help"_s});
  leitor.addOption(ajuda);
  const QString nome = QString::fromLatin1(comando.nome);
  if (!leitor.parse(QStringList{nome} + argumentos)) {
    const QStringList desconhecidas = leitor.unknownOptionNames();
    status = uso(desconhecidas.isEmpty()
                     ? leitor.errorText()
                     : u"opção desconhecida para "_s + nome + u": "_s + desconhecidas.first(),
                 nome);
    return false;
  }
  if (leitor.isSet(ajuda)) {
    std::printf("Uso: tarvo-paletra-cli %s\n\n%s", comando.uso, comando.ajuda);
    status = kSucesso;
    return false;
  }
  return true;
}

int executar(Contexto& contexto, const Comando& comando, const QStringList& argumentos) {
  QCommandLineParser leitor;
  leitor.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption zerar(u"zerar"_s);
  const QString nome = QString::fromLatin1(comando.nome);
  if (nome == u"importar") leitor.addOption(zerar);
  int status = kSucesso;
  if (!lerArgumentosDoComando(leitor, comando, argumentos, status)) return status;
  const QStringList posicionais = leitor.positionalArguments();

  if (nome == u"importar") {
    if (posicionais.isEmpty()) return uso(u"importar precisa de ao menos um ARQUIVO"_s, nome);
    return importar(contexto, posicionais, leitor.isSet(zerar));
  }
  if (nome == u"restaurar") {
    if (posicionais.size() > 1) return uso(u"restaurar aceita um PONTO só"_s, nome);
    // "restaurar ''" or "restaurar --" left a name out by mistake (an unset variable, say):
    // only a command without any argument means the newest point.
    if (!argumentos.isEmpty() && posicionais.value(0).isEmpty()) {
      return uso(u"restaurar: o PONTO dado está vazio; sem argumentos, restaura o mais recente"_s,
                 nome);
    }
    return restaurar(contexto, posicionais.value(0));
  }
  if (!posicionais.isEmpty()) return uso(nome + u" não leva argumentos"_s, nome);
  if (nome == u"criar-banco") return criarBanco(contexto);
  if (nome == u"exportar") return exportar(contexto);
  return listarPontos(contexto);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication aplicacao(argc, argv);
  QCoreApplication::setApplicationName(u"tarvo-paletra-cli"_s);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersaoTexto));

  QCommandLineParser leitor;
  // Everything after the command is the command's: its own options included.
  leitor.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  const QCommandLineOption ajuda(QStringList{u"h"_s, u"help"_s});
  const QCommandLineOption versao(u"version"_s);
  const QCommandLineOption banco(u"banco"_s, u"onde está a tabela"_s, u"DESTINO"_s);
  leitor.addOptions({ajuda, versao, banco});
  if (!leitor.parse(QCoreApplication::arguments())) {
    const QStringList desconhecidas = leitor.unknownOptionNames();
    return uso(desconhecidas.isEmpty() ? leitor.errorText()
                                       : u"opção desconhecida: "_s + desconhecidas.first());
  }
  if (leitor.isSet(ajuda)) {
    std::fputs(kAjuda, stdout);
    return kSucesso;
  }
  if (leitor.isSet(versao)) {
    std::printf("tarvo-paletra-cli %s\n", kVersaoTexto);
    return kSucesso;
  }
  QStringList argumentos = leitor.positionalArguments();
  if (argumentos.isEmpty()) return uso(u"falta o COMANDO"_s);
  const QString nome = argumentos.takeFirst();
  const Comando* comando = comandoChamado(nome);
  if (!comando) return uso(u"comando desconhecido: "_s + nome);
  Contexto contexto;
  try {
    contexto.motor = motorPara(contexto.configuracoes.destinoDoBanco(leitor.value(banco)));
  } catch (const Erro& erro) {
    // A server destination libpq cannot read: never taken for a file.
    return falhar(erro);
  }
  return executar(contexto, *comando, argumentos);
}
