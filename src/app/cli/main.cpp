// tarvo-paletra-cli: the import of the desktop tool without a window, working in the current
// directory on "Paletra.mdb" as the desktop tool does, with its restore points.

#include "app/cli/Argumentos.h"
#include "app/cli/JanelaConsole.h"
#include "app/cli/Listas.h"
#include "app/cli/Saida.h"
#include "comparacao/CompararListas.h"
#include "comparacao/formatos/RelatorioCsv.h"
#include "comparacao/formatos/RelatorioHtml.h"
#include "comparacao/formatos/RelatorioJson.h"
#include "comparacao/formatos/RelatorioTerminal.h"
#include "configuracoes/Configuracoes.h"
#include "base/ArquivoComum.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "database/motores/Motores.h"
#include "import/ImportarArquivos.h"
#include "produtos/CriarBanco.h"
#include "produtos/ExportarCsv.h"
#include "produtos/Produtos.h"

#include "Versao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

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
    "  comparar [--zerar] ARQUIVO...   mostra o que importar os arquivos mudaria, sem\n"
    "                                  mudar nada\n"
    "  diferencas [PONTO]              mostra o que mudou desde um ponto de restauração\n"
    "                                  (o mais recente: o que a última importação fez)\n"
    "  exportar [--planilha | --json]  escreve a tabela PRODUTOS na saída padrão (CSV)\n"
    "  pontos [--json]                 lista os pontos de restauração (data, linhas, tamanho)\n"
    "  restaurar [PONTO]               repõe um ponto de restauração (o mais recente se\n"
    "                                  nenhum for dado), guardando antes o estado atual\n"
    "\n"
    "Opções:\n"
    "  --banco DESTINO  o banco a usar: um arquivo, ou um servidor PostgreSQL\n"
    "                   (postgresql://máquina/banco ou \"host=... dbname=...\"); sem ela,\n"
    "                   TARVO_BANCO, a chave \"Banco Paletra\" da seção Tintas de\n"
    "                   $XDG_CONFIG_HOME/Tarvo.ini (~/.config) ou Paletra.mdb na pasta atual\n"
    "  -h, --help       mostra esta ajuda (depois de um comando, a ajuda dele)\n"
    "  -V, --version    mostra a versão\n"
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
     "como estava. Um ARQUIVO '-' é a entrada padrão; ela, /dev/stdin ou <(...) são\n"
     "antes copiados para um arquivo temporário ao lado do banco.\n"
     "\n"
     "  --zerar   apaga os produtos antes de importar e compacta o banco depois,\n"
     "            guardando o arquivo anterior como Paletra.BAK\n"},
    {"comparar", "comparar [--zerar] [--csv | --json | --html ARQUIVO] ARQUIVO...",
     "Mostra o que importar os arquivos (na ordem dada; com --zerar, depois de apagar os\n"
     "produtos) mudaria na tabela PRODUTOS, sem mudar nada: nenhuma linha, nenhum ponto\n"
     "de restauração, nenhuma compactação. Os arquivos são conferidos como em importar.\n"
     "Cada produto é novo, sobe, desce ou igual (só contado); sem --zerar, ausente é um\n"
     "produto da tabela que nenhum arquivo traz (fica); com --zerar, removido é um que a\n"
     "limpeza apaga e nenhum arquivo traz de volta. Uma linha que pararia a importação\n"
     "para a comparação ali (o relatório é do que a importação deixaria) e a saída é 1.\n"
     "\n"
     "  --zerar        compara com o que importar --zerar deixaria\n"
     "  --csv          uma linha por produto em CSV (RFC 4180, UTF-8)\n"
     "  --json         um objeto JSON com o resumo, o erro e as mudanças\n"
     "  --html ARQUIVO uma página HTML completa em ARQUIVO, para abrir ou imprimir\n"},
    {"diferencas", "diferencas [--csv | --json | --html ARQUIVO] [PONTO]",
     "Mostra o que mudou na tabela PRODUTOS desde o PONTO de restauração (o mais recente\n"
     "quando nenhum é dado: o que a última importação fez): novo, sobe, desce e\n"
     "removido. Nada é mudado. Os formatos são os de comparar.\n"},
    {"exportar", "exportar [--planilha | --json]",
     "Escreve a tabela PRODUTOS na saída padrão em CSV (RFC 4180, UTF-8), na ordem do\n"
     "índice ID_PRODUTO, com os preços com ponto e quatro casas.\n"
     "\n"
     "  --planilha  para abrir numa planilha em português do Brasil: ';' entre os campos,\n"
     "              vírgula nos preços, marca de UTF-8 no início, e um texto que começa\n"
     "              com =, +, -, @ (uma fórmula) precedido de '\n"
     "  --json      uma lista JSON de objetos acabamento, codigo, cor, embalagem, preco\n"},
    {"pontos", "pontos [--json]",
     "Lista os pontos de restauração do banco, do mais recente ao mais antigo: nome,\n"
     "data, linhas da tabela PRODUTOS e tamanho.\n"
     "\n"
     "  --json   uma lista JSON de objetos nome, data (ISO 8601, UTC), linhas, bytes\n"},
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
  QString destino;    // the database, as the settings resolve it
  QString bancoDado;  // --banco as it was given; empty without it
};

int falhar(const Erro& erro, const QString& onde = {}) {
  const QString texto = mensagemDeErro(erro) + saida::motivo(erro);
  saida::erro(onde.isEmpty() ? texto : onde + u": "_s + texto);
  return kFalha;
}

// `texto` as one word of a POSIX shell, quoted only when it needs to be.
QString paraOShell(const QString& texto) {
  static const QRegularExpression simples(u"^[A-Za-z0-9_./:@%+=,-]+$"_s);
  if (simples.match(texto).hasMatch()) return texto;
  return u'\'' + QString(texto).replace(u"'"_s, u"'\\''"_s) + u'\'';
}

int semBanco(const Contexto& contexto) {
  const QString nome = contexto.motor->nome();
  QString orientacao = orientacaoBancoNaoEncontrado(nome).replace(u'\n', u' ');
  // The command to copy must create the database that was asked for, not the default one.
  if (!contexto.bancoDado.isEmpty()) {
    const QString padrao = u"tarvo-paletra-cli criar-banco"_s;
    const QString comBanco =
        u"tarvo-paletra-cli --banco "_s + paraOShell(contexto.bancoDado) + u" criar-banco"_s;
    if (orientacao.contains(padrao)) {
      orientacao.replace(padrao, comBanco);
    } else {
      orientacao += u" Para criá-lo, use: "_s + comBanco;
    }
  }
  saida::erro(mensagemBancoNaoEncontrado(nome) + u' ' + orientacao);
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

// Where the copies of streamed lists go: beside the database file, on its disk; in the
// temporary folder for a server.
QString pastaDasCopias(const Contexto& contexto) {
  return ehServidor(contexto.destino) ? QDir::tempPath()
                                      : QFileInfo(contexto.destino).absolutePath();
}

// A signal ends the run as closing the window does: what was written stays, nothing is
// compacted. A file-size limit makes writes fail with an error instead of killing us. Without
// SA_RESTART, so that a signal also ends a read waiting on a pipe.
void tratarSinais() {
  struct sigaction acao {};
  acao.sa_handler = aoReceberSinal;
  sigemptyset(&acao.sa_mask);
  for (int sinal : {SIGINT, SIGTERM, SIGHUP}) sigaction(sinal, &acao, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
}

int interrompido() { return 128 + (sinalRecebido ? sinalRecebido : SIGINT); }

// Every list checked (and every stream copied) before anything changes; the status to end
// with when one fails.
std::optional<int> prepararListas(Listas& listas) {
  bool interrompida = false;
  if (const std::optional<Listas::Problema> problema = listas.preparar(interrompida)) {
    falhar(problema->erro, problema->lista);
    return kFalha;
  }
  if (interrompida) {
    saida::erro(u"interrompido; nada foi mudado"_s);
    return interrompido();
  }
  return std::nullopt;
}

int importar(Contexto& contexto, const QStringList& arquivos, bool zerar) {
  tratarSinais();
  // Said here rather than by the run, so that the command to create it keeps the --banco given.
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  // Every list is checked before anything is changed: a name mistyped must not cost the table.
  Listas listas(arquivos, pastaDasCopias(contexto));
  if (const std::optional<int> status = prepararListas(listas)) {
    saida::erro(u"nada foi importado"_s);
    return *status;
  }
  JanelaConsole janela(listas.caminhos(), listas.dadas(), zerar,
                       contexto.configuracoes.pontosDeRestauracao());
  try {
    pImportarArquivos(janela, *contexto.motor);
  } catch (const ProgramaEncerrado&) {
    // Stopped inside a statement, the run never reached a yield that would erase the bar.
    janela.limparBarra();
    saida::erro(u"importação interrompida; os produtos já gravados permanecem"_s);
    return interrompido();
  }
  return janela.sucesso() ? kSucesso : kFalha;
}

int exportar(Contexto& contexto, FormatoDeExportacao formato) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  try {
    exportarProdutos(*contexto.motor, stdout, formato);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return kSucesso;
}

QString tamanhoLegivel(int64_t bytes) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes);
}

// For scripts: the fields named in the manual page, the time in ISO 8601 and UTC, the size in
// bytes; null for what could not be read.
void escreverPontosJson(const std::vector<DBEngine::Ponto>& todos) {
  QByteArray texto = "[";
  for (const DBEngine::Ponto& ponto : todos) {
    texto += texto.size() > 1 ? ",\n" : "\n";
    texto +=
        "{\"nome\": " + textoJson(ponto.nome) + ", \"data\": " +
        (ponto.quando.isValid() ? textoJson(ponto.quando.toUTC().toString(Qt::ISODate))
                                : QByteArray("null")) +
        ", \"linhas\": " + (ponto.linhas ? QByteArray::number(*ponto.linhas) : QByteArray("null")) +
        ", \"bytes\": " + (ponto.bytes ? QByteArray::number(*ponto.bytes) : QByteArray("null")) +
        '}';
  }
  texto += todos.empty() ? "]\n" : "\n]\n";
  std::fwrite(texto.constData(), 1, static_cast<size_t>(texto.size()), stdout);
}

int listarPontos(Contexto& contexto, bool json) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  std::vector<DBEngine::Ponto> todos;
  try {
    todos = contexto.motor->listarPontos(produtos::tabela());
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  if (json) {
    escreverPontosJson(todos);
    return kSucesso;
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
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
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

// How a comparison is shown: on the terminal (or a pipe), in CSV or JSON on standard output,
// or as a page in a file.
struct FormatoDoRelatorio {
  enum class Tipo { Terminal, Csv, Json, Html } tipo = Tipo::Terminal;
  QString arquivo;  // the page, for Html
};

int larguraDoTerminal() {
  winsize janela{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &janela) == 0 && janela.ws_col > 0) return janela.ws_col;
  bool ok = false;
  const int colunas = qEnvironmentVariableIntValue("COLUMNS", &ok);
  return ok && colunas > 0 ? colunas : 80;
}

int relatar(const comparacao::Comparacao& feita, const FormatoDoRelatorio& formato) {
  try {
    switch (formato.tipo) {
      case FormatoDoRelatorio::Tipo::Terminal:
        comparacao::escreverResumoNoTerminal(feita, stdout, larguraDoTerminal());
        break;
      case FormatoDoRelatorio::Tipo::Csv:
        comparacao::escreverCsv(feita, stdout);
        break;
      case FormatoDoRelatorio::Tipo::Json:
        comparacao::escreverJson(feita, stdout);
        break;
      case FormatoDoRelatorio::Tipo::Html:
        comparacao::escreverHtml(feita, formato.arquivo);
        saida::linha(stderr, u"Relatório escrito em "_s + formato.arquivo);
        break;
    }
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  std::fflush(stdout);
  if (std::ferror(stdout)) {
    saida::erro(u"não foi possível escrever na saída padrão"_s);
    return kFalha;
  }
  // A line that would stop the import is named as importar names it; the report above is of
  // what that import would leave.
  if (const auto& parou = feita.interrupcao()) {
    saida::erro(parou->arquivo + u':' + QString::number(parou->linha) + u": "_s + parou->mensagem);
    return kFalha;
  }
  return kSucesso;
}

// A comparison whose lists are named as they were given ("-", not the copy read in its place).
class ComparacaoComNomesDados final : public comparacao::Comparacao {
 public:
  ComparacaoComNomesDados(std::unique_ptr<comparacao::Comparacao> feita, const Listas& listas)
      : feita_(std::move(feita)),
        cabecalho_(feita_->cabecalho()),
        interrupcao_(feita_->interrupcao()) {
    cabecalho_.listas = listas.dadas();
    if (interrupcao_) {
      const qsizetype indice = listas.caminhos().indexOf(interrupcao_->arquivo);
      if (indice >= 0) interrupcao_->arquivo = listas.dadas()[indice];
    }
  }

  const comparacao::Cabecalho& cabecalho() const override { return cabecalho_; }
  const std::optional<comparacao::Interrupcao>& interrupcao() const override {
    return interrupcao_;
  }
  comparacao::Resumo resumo() const override { return feita_->resumo(); }
  void percorrer(const std::function<void(const comparacao::Mudanca&)>& cadaUma) const override {
    feita_->percorrer(cadaUma);
  }
  std::vector<comparacao::Mudanca> primeiras(comparacao::Tipo tipo, int quantas) const override {
    return feita_->primeiras(tipo, quantas);
  }
  std::vector<int64_t> histograma(const std::vector<double>& limites) const override {
    return feita_->histograma(limites);
  }

 private:
  std::unique_ptr<comparacao::Comparacao> feita_;
  comparacao::Cabecalho cabecalho_;
  std::optional<comparacao::Interrupcao> interrupcao_;
};

int comparar(Contexto& contexto, const QStringList& arquivos, bool zerar,
             const FormatoDoRelatorio& formato) {
  tratarSinais();
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  // Lists checked and streams copied as importar does; the report names them as given.
  Listas listas(arquivos, pastaDasCopias(contexto));
  if (const std::optional<int> status = prepararListas(listas)) return *status;
  std::unique_ptr<comparacao::Comparacao> feita;
  try {
    feita = comparacao::compararListas(*contexto.motor, listas.caminhos(), zerar, semEventos);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return relatar(ComparacaoComNomesDados(std::move(feita), listas), formato);
}

int diferencas(Contexto& contexto, const QString& ponto, const FormatoDoRelatorio& formato) {
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  std::unique_ptr<comparacao::Comparacao> feita;
  try {
    feita = comparacao::diferencasDoPonto(*contexto.motor, ponto, semEventos);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return relatar(*feita, formato);
}

const Comando* comandoChamado(const QString& nome) {
  for (const Comando& comando : kComandos) {
    if (nome == QLatin1StringView(comando.nome)) return &comando;
  }
  return nullptr;
}

// The options of the program, before its command.
const std::vector<argumentos::Opcao>& opcoesDoPrograma() {
  static const std::vector<argumentos::Opcao> opcoes = {
      {u"banco"_s, {}, u"DESTINO"_s}, {u"help"_s, u'h'}, {u"version"_s, u'V'}};
  return opcoes;
}

// The options of each command, -h and --help included.
std::vector<argumentos::Opcao> opcoesDe(const QString& nome) {
  std::vector<argumentos::Opcao> opcoes = {{u"help"_s, u'h'}};
  if (nome == u"importar" || nome == u"comparar") opcoes.push_back({u"zerar"_s});
  if (nome == u"comparar" || nome == u"diferencas") {
    opcoes.insert(opcoes.end(), {{u"csv"_s}, {u"json"_s}, {u"html"_s, {}, u"ARQUIVO"_s}});
  }
  if (nome == u"exportar") opcoes.insert(opcoes.end(), {{u"planilha"_s}, {u"json"_s}});
  if (nome == u"pontos") opcoes.push_back({u"json"_s});
  return opcoes;
}

int executar(Contexto& contexto, const Comando& comando, const argumentos::Lidos& lidos,
             bool comArgumentos) {
  const QString nome = QString::fromLatin1(comando.nome);
  const QStringList& posicionais = lidos.posicionais;
  FormatoDoRelatorio formato;
  if (nome == u"comparar" || nome == u"diferencas") {
    if (lidos.tem(u"csv"_s) + lidos.tem(u"json"_s) + lidos.tem(u"html"_s) > 1) {
      return uso(u"escolha um formato só: --csv, --json ou --html"_s, nome);
    }
    if (lidos.tem(u"csv"_s)) formato.tipo = FormatoDoRelatorio::Tipo::Csv;
    if (lidos.tem(u"json"_s)) formato.tipo = FormatoDoRelatorio::Tipo::Json;
    if (lidos.tem(u"html"_s)) {
      formato = {FormatoDoRelatorio::Tipo::Html, lidos.valor(u"html"_s)};
      if (formato.arquivo.isEmpty()) return uso(u"--html precisa do nome de um ARQUIVO"_s, nome);
    }
  }
  const bool zerar = lidos.tem(u"zerar"_s);

  if (nome == u"importar") {
    if (posicionais.isEmpty()) return uso(u"importar precisa de ao menos um ARQUIVO"_s, nome);
    return importar(contexto, posicionais, zerar);
  }
  if (nome == u"comparar") {
    if (posicionais.isEmpty()) return uso(u"comparar precisa de ao menos um ARQUIVO"_s, nome);
    return comparar(contexto, posicionais, zerar, formato);
  }
  if (nome == u"diferencas") {
    if (posicionais.size() > 1) return uso(u"diferencas aceita um PONTO só"_s, nome);
    if (!posicionais.isEmpty() && posicionais[0].isEmpty()) {
      return uso(u"diferencas: o PONTO dado está vazio; sem argumentos, usa o mais recente"_s,
                 nome);
    }
    return diferencas(contexto, posicionais.value(0), formato);
  }
  if (nome == u"restaurar") {
    if (posicionais.size() > 1) return uso(u"restaurar aceita um PONTO só"_s, nome);
    // "restaurar ''" or "restaurar --" left a name out by mistake (an unset variable, say):
    // only a command without any argument means the newest point.
    if (comArgumentos && posicionais.value(0).isEmpty()) {
      return uso(u"restaurar: o PONTO dado está vazio; sem argumentos, restaura o mais recente"_s,
                 nome);
    }
    return restaurar(contexto, posicionais.value(0));
  }
  if (!posicionais.isEmpty()) return uso(nome + u" não leva argumentos"_s, nome);
  if (nome == u"criar-banco") return criarBanco(contexto);
  if (nome == u"exportar") {
    if (lidos.tem(u"planilha"_s) && lidos.tem(u"json"_s)) {
      return uso(u"escolha um formato só: --planilha ou --json"_s, nome);
    }
    return exportar(contexto, lidos.tem(u"planilha"_s) ? FormatoDeExportacao::Planilha
                              : lidos.tem(u"json"_s)   ? FormatoDeExportacao::Json
                                                       : FormatoDeExportacao::Csv);
  }
  return listarPontos(contexto, lidos.tem(u"json"_s));
}

int executarLinha(const QStringList& linha) {
  const argumentos::Resultado doPrograma = argumentos::ler(linha, opcoesDoPrograma());
  if (doPrograma.problema) return uso(*doPrograma.problema);
  if (doPrograma.lidos.tem(u"help"_s)) {
    std::fputs(kAjuda, stdout);
    return kSucesso;
  }
  if (doPrograma.lidos.tem(u"version"_s)) {
    std::printf("tarvo-paletra-cli %s\n", kVersaoTexto);
    return kSucesso;
  }
  QStringList resto = doPrograma.lidos.posicionais;
  if (resto.isEmpty()) return uso(u"falta o COMANDO"_s);
  const QString nome = resto.takeFirst();
  const Comando* comando = comandoChamado(nome);
  if (!comando) return uso(u"comando desconhecido: "_s + nome);
  const argumentos::Resultado doComando =
      argumentos::ler(resto, opcoesDe(nome), nome, opcoesDoPrograma());
  if (doComando.problema) return uso(*doComando.problema, nome);
  if (doComando.lidos.tem(u"help"_s)) {
    std::printf("Uso: tarvo-paletra-cli %s\n\n%s", comando->uso, comando->ajuda);
    return kSucesso;
  }
  Contexto contexto;
  try {
    contexto.bancoDado = doPrograma.lidos.valor(u"banco"_s);
    contexto.destino = contexto.configuracoes.destinoDoBanco(contexto.bancoDado);
    contexto.motor = motorPara(contexto.destino);
  } catch (const Erro& erro) {
    // A server destination libpq cannot read: never taken for a file.
    return falhar(erro);
  }
  return executar(contexto, *comando, doComando.lidos, !resto.isEmpty());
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
  QCoreApplication aplicacao(argc, argv);
  QCoreApplication::setApplicationName(u"tarvo-paletra-cli"_s);
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersaoTexto));
  // From argv itself: Qt's reading would turn a byte that is not UTF-8 in a list's name into
  // U+FFFD, and that file could then be neither found nor named.
  QStringList argumentos;
  for (int i = 1; i < argc; ++i) argumentos << saida::textoDosBytes(argv[i]);
  const int status = executarLinha(argumentos);
  // Output that never arrived (a full disk, a closed descriptor) is a failure, whatever the
  // command: a script must not take a cut listing for a whole one.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // The reason is known when this last flush failed; an earlier write's is gone.
    const int motivo = errno;
    saida::erro(
        u"não foi possível escrever na saída padrão"_s +
        (motivo ? u" ("_s + QString::fromLocal8Bit(std::strerror(motivo)) + u')' : QString()));
    return status == kSucesso ? kFalha : status;
  }
  return status;
}
