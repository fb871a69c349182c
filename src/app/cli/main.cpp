// tarvo-paletra-cli: the import of the desktop tool without a window, working in the current
// directory on "Paletra.mdb" as the desktop tool does, with its restore points. The commands
// are the rows of Comandos.cpp; this file reads the program's options, finds the command and
// runs it.

#include "app/cli/Ajuda.h"
#include "app/cli/Argumentos.h"
#include "app/cli/Comandos.h"
#include "app/cli/Contexto.h"
#include "app/cli/OcultarSenha.h"
#include "app/cli/Saida.h"
#include "base/MotivoDoSistema.h"
#include "database/motores/Motores.h"

#include "Versao.h"

#include <QCoreApplication>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The options of the program, before its command.
const std::vector<argumentos::Opcao>& opcoesDoPrograma() {
  static const std::vector<argumentos::Opcao> opcoes = {
      {u"banco"_s, {}, u"DESTINO"_s}, {u"help"_s, u'h'}, {u"version"_s, u'V'}};
  return opcoes;
}

// The options of `comando`, -h and --help first.
std::vector<argumentos::Opcao> opcoesDe(const cli::Comando& comando) {
  std::vector<argumentos::Opcao> opcoes = {{u"help"_s, u'h'}};
  opcoes.insert(opcoes.end(), comando.opcoes.begin(), comando.opcoes.end());
  return opcoes;
}

void escrever(const QString& texto) { std::fputs(texto.toUtf8().constData(), stdout); }

int executarLinha(const QStringList& linha) {
  const argumentos::Resultado doPrograma = argumentos::ler(linha, opcoesDoPrograma());
  if (doPrograma.problema) return cli::uso(*doPrograma.problema);
  // An empty value is a slip (an unset variable in "--banco=$BANCO"), never the default database.
  if (doPrograma.lidos.tem(u"banco"_s) && doPrograma.lidos.valor(u"banco"_s).isEmpty()) {
    return cli::uso(u"o valor de --banco está vazio"_s);
  }
  if (doPrograma.lidos.tem(u"help"_s)) {
    escrever(cli::ajudaDoPrograma());
    return cli::kSucesso;
  }
  if (doPrograma.lidos.tem(u"version"_s)) {
    std::printf("tarvo-paletra-cli %s\n", kVersaoTexto);
    return cli::kSucesso;
  }
  QStringList resto = doPrograma.lidos.posicionais;
  if (resto.isEmpty()) return cli::uso(u"falta o COMANDO"_s);
  cli::Chamada chamada;
  chamada.nome = resto.takeFirst();
  chamada.comArgumentos = !resto.isEmpty();
  const cli::Comando* comando = cli::comandoChamado(chamada.nome);
  if (!comando) return cli::uso(u"comando desconhecido: "_s + chamada.nome);
  const argumentos::Resultado doComando =
      argumentos::ler(resto, opcoesDe(*comando), chamada.nome, opcoesDoPrograma());
  if (doComando.problema) return cli::uso(*doComando.problema, chamada.nome);
  if (doComando.lidos.tem(u"help"_s)) {
    escrever(cli::ajudaDe(*comando));
    return cli::kSucesso;
  }
  chamada.lidos = doComando.lidos;
  // Before --saida empties a file or the database is opened: a usage problem changes nothing.
  if (const std::optional<int> status = cli::conferirPosicionais(*comando, chamada)) return *status;
  if (chamada.lidos.tem(u"saida"_s)) {
    const QString arquivo = chamada.lidos.valor(u"saida"_s);
    if (arquivo.isEmpty()) return cli::uso(u"o valor de --saida está vazio"_s, chamada.nome);
    try {
      saida::redirecionar(arquivo);
    } catch (const Erro& erro) {
      return cli::falhar(erro, arquivo);
    }
  }
  cli::Contexto contexto;
  try {
    contexto.bancoDado = doPrograma.lidos.valor(u"banco"_s);
    contexto.destino = contexto.configuracoes.destinoDoBanco(contexto.bancoDado);
    contexto.motor = motorPara(contexto.destino);
  } catch (const Erro& erro) {
    // A server destination libpq cannot read: never taken for a file.
    return cli::falhar(erro);
  }
  return comando->executar(contexto, chamada);
}

// A standard descriptor closed by the caller (">&-") would be the next file we open, the
// database included, and our output would land in it: each is held by /dev/null opened the
// wrong way round, so that writing to it fails as writing to a closed one does.
void ocuparDescritoresFechados() {
  for (const int descritor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descritor, F_GETFD) != -1 || errno != EBADF) continue;
    const int aberto = ::open("/dev/null", descritor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (aberto >= 0 && aberto != descritor) {
      ::dup2(aberto, descritor);
      ::close(aberto);
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  ocuparDescritoresFechados();
  // A reader that closes our output early ("exportar | head -1") makes writes fail with EPIPE
  // instead of killing us: the run then ends as any other, the database closed and its log
  // files gone, the same way whether the reader left before or after the last write.
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication aplicacao(argc, argv);
  QCoreApplication::setApplicationName(u"tarvo-paletra-cli"_s);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersaoTexto));
  // From argv itself: Qt's reading would turn a byte that is not UTF-8 in a list's name into
  // U+FFFD, and that file could then be neither found nor named.
  QStringList argumentos;
  for (int i = 1; i < argc; ++i) argumentos << saida::textoDosBytes(argv[i]);
  cli::ocultarSenhas(argc, argv);
  const int status = executarLinha(argumentos);
  // Output that never arrived (a full disk, a closed descriptor) is a failure, whatever the
  // command: a script must not take a cut listing for a whole one.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // The reason is known when this last flush failed; an earlier write's is gone.
    const int motivo = errno;
    if (saida::leitorFechou()) return status;
    saida::erro(u"não foi possível escrever "_s + saida::ondeEscreve() +
                (motivo ? u" ("_s + motivoDoSistema(motivo) + u')' : QString()));
    return status == cli::kSucesso ? cli::kFalha : status;
  }
  return status;
}
