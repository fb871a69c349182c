#include "import/ImportarArquivos.h"

#include "base/ArquivoComum.h"
#include "base/Arquivos.h"
#include "base/Erros.h"
#include "database/RegistroDeExecucoes.h"
#include "import/BancoDoPrograma.h"
#include "import/ChavesDaExecucao.h"
#include "import/InterpretarLinha.h"
#include "import/LeitorLinhas.h"
#include "import/MudancasDaExecucao.h"
#include "import/SessaoDeImportacao.h"
#include "import/TextosDoProgresso.h"
#include "produtos/ChaveDoProduto.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>
#include <exception>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

std::unique_ptr<Database> gBancoDoPrograma;

namespace {

constexpr int32_t kLinhasEntreTurnos = 500;

// One run of the import: its request, its observer, its database, and what it did so far.
class Importacao {
 public:
  Importacao(const PedidoDeImportacao& pedido, ObservadorDaImportacao& observador, DBEngine& motor)
      : pedido_(pedido), observador_(observador), motor_(motor) {}

  void executar();
  // Where the run was when `erro` stopped it, in the result.
  void falhou(const Erro& erro);
  // The run, however it ended, in the record of runs, once it held its reservation.
  void registrar();

  ResultadoDaImportacao& resultado() { return resultado_; }
  const QString& avisoDoHistorico() const { return mudancas_.aviso(); }

 private:
  std::optional<QString> recusaDeListasVazias();
  void garantirPonto(Database& banco);
  bool haMaisArquivos(int depoisDe);
  void importarArquivo(const PedidoDeImportacao::Lista& lista, Recordset& tabela, Database& banco,
                       bool ultimo);
  void ouvir(const Recordset::EntradaConfirmada& entrada);
  void exigirOuvidas();
  void lerArquivo(LeitorLinhas& leitor, const QString& nome, Recordset& tabela, Database& banco,
                  ObservadorDaImportacao::ResumoArquivo& resumo);

  const PedidoDeImportacao& pedido_;
  ObservadorDaImportacao& observador_;
  DBEngine& motor_;
  ResultadoDaImportacao resultado_;
  tpProduto produto_;  // one for the whole run: a finish title carries into the next file
  ChavesDaExecucao chaves_;
  MudancasDaExecucao mudancas_{motor_};
  // The summary of the file being read, which its committed entries' warnings count in; outside
  // the files, one nobody reads.
  ObservadorDaImportacao::ResumoArquivo foraDosArquivos_;
  ObservadorDaImportacao::ResumoArquivo* resumoAtual_ = &foraDosArquivos_;
  std::exception_ptr falhaAoOuvir_;  // what the record of keys threw while a commit called it
  produtos::TamanhosDaChave tamanhos_ = produtos::kTamanhosDaChave;  // those of the open table
  QString caminho_;  // the file being read, empty outside the files
  int32_t linha_ = 0;
  bool fazendoPonto_ = false;
  bool compactando_ = false;
  bool reservada_ = false;
  QStringList listas_;  // those the run began to read, as the request names them
};

void Importacao::executar() {
  if (pedido_.zerar) {
    if (std::optional<QString> recusa = recusaDeListasVazias()) {
      resultado_.fim = ResultadoDaImportacao::Fim::Recusada;
      resultado_.recusa = std::move(*recusa);
      return;
    }
  }
  observador_.execucaoIniciada();
  {
    // A clearing run has the database to itself until its compaction is done; imports side
    // by side share it. The reservation ends here, before the host shows anything: a restore
    // or another run started while the user reads its message is not refused.
    SessaoDeImportacao sessao(
        motor_,
        pedido_.zerar ? DBEngine::ModoDeReserva::Exclusiva : DBEngine::ModoDeReserva::Compartilhada,
        [this] { return observador_.encerramentoPedido(); });
    reservada_ = true;
    tamanhos_ = produtos::tamanhosDaChave(sessao.tabela());
    sessao.tabela().ouvirConfirmadas(
        [this](const Recordset::EntradaConfirmada& entrada) { ouvir(entrada); });
    if (pedido_.zerar) {
      garantirPonto(sessao.banco());
      observador_.faseIniciada(textos_do_progresso::zerando());
      resultado_.zerou = true;
      pZerarProdutos(sessao.banco());
    }
    observador_.faseIniciada(textos_do_progresso::importando());

    for (int i = 0; i < pedido_.listas.size(); ++i) {
      if (!pedido_.estaSelecionada(i)) continue;
      const PedidoDeImportacao::Lista& lista = pedido_.listas[i];
      caminho_ = lista.caminho;
      linha_ = 0;
      if (!fArquivoExiste(caminho_, observador_)) {
        resultado_.ignorados.append(caminho_);
        observador_.arquivoIgnorado(caminho_);
        continue;
      }
      importarArquivo(lista, sessao.tabela(), sessao.banco(), !haMaisArquivos(i));
    }
    caminho_.clear();
    linha_ = 0;
    // Success means durable: the run's last commit reaches the disk before it is reported.
    // The last list's commit was that one, unless a later list was skipped after all.
    sessao.tabela().confirmarDuravel();
    exigirOuvidas();
    mudancas_.concluir();
    resultado_.precos = mudancas_.precos();

    sessao.fecharBanco();
    if (pedido_.zerar) {
      observador_.faseIniciada(textos_do_progresso::compactando());
      compactando_ = true;
      motor_.compactar(produtos::tabela(), observador_, observador_.relogio());
    }
  }
  registrar();
  resultado_.fim = ResultadoDaImportacao::Fim::Sucesso;
}

// A clearing run whose selected lists hold no byte at all would leave the table empty and say
// it succeeded: what a stream that produced nothing gives (an archive's member misnamed), not
// a price list. Such a run is refused before it changes anything. Lists that cannot be read are
// skipped by the run as ever; a run with none selected still only clears.
std::optional<QString> Importacao::recusaDeListasVazias() {
  QStringList vazias;
  for (int i = 0; i < pedido_.listas.size(); ++i) {
    if (!pedido_.estaSelecionada(i)) continue;
    const PedidoDeImportacao::Lista& lista = pedido_.listas[i];
    try {
      if (ArquivoComum(lista.caminho).tamanho() > 0) return std::nullopt;
      vazias << u'"' + lista.nome + u'"';
    } catch (const Erro&) {
      // Not read by the run either: it holds nothing the table would get.
    }
  }
  if (vazias.isEmpty()) return std::nullopt;
  const bool uma = vazias.size() == 1;
  return (uma ? u"A tabela não foi zerada: a lista %1 está vazia (não tem nenhum byte), e zerar "
                u"com ela deixaria a tabela sem produtos. Nada foi mudado.\nConfira de onde "
                u"veio a lista (um nome errado num arquivo compactado, um download que falhou)."_s
              : u"A tabela não foi zerada: as listas %1 estão vazias (não têm nenhum byte), e "
                u"zerar com elas deixaria a tabela sem produtos. Nada foi mudado.\nConfira de "
                u"onde vieram as listas (um nome errado num arquivo compactado, um download que "
                u"falhou)."_s)
      .arg(vazias.join(u", "_s));
}

// Called before every change of the table: the first call makes the run's restore point (a run
// that changes nothing leaves none behind), and from then on the run has changed the table.
void Importacao::garantirPonto(Database& banco) {
  if (resultado_.mudou) return;
  std::optional<int64_t> linhasAntes;
  if (const int manter = pedido_.pontosDeRestauracao; manter > 0) {
    observador_.faseIniciada(textos_do_progresso::criandoPonto());
    fazendoPonto_ = true;
    const DBEngine::Ponto ponto = banco.criarPonto(produtos::tabela(), manter);
    fazendoPonto_ = false;
    resultado_.ponto = ponto.nome;
    linhasAntes = ponto.linhas;
  }
  resultado_.mudou = true;
  QStringList listas;
  for (int i = 0; i < pedido_.listas.size(); ++i) {
    if (pedido_.estaSelecionada(i)) listas << pedido_.listas[i].nome;
  }
  mudancas_.iniciar(resultado_.ponto.value_or(QString()), linhasAntes, listas, pedido_.zerar);
}

void Importacao::registrar() {
  if (!reservada_) return;
  reservada_ = false;
  Execucao execucao;
  execucao.quando = QDateTime::currentDateTimeUtc();
  execucao.listas = listas_;
  execucao.mudou = resultado_.mudou;
  execucao.ponto = resultado_.ponto.value_or(QString());
  execucoes::registrar(motor_, produtos::tabela(), execucao);
}

void Importacao::ouvir(const Recordset::EntradaConfirmada& entrada) {
  // Called from within the engine's commits: what fails here waits for the run's next step.
  if (falhaAoOuvir_) return;
  try {
    mudancas_.confirmada(
        entrada, chaves_.confirmada(entrada, caminho_, observador_, *resumoAtual_, resultado_));
  } catch (...) {
    falhaAoOuvir_ = std::current_exception();
  }
}

void Importacao::exigirOuvidas() {
  if (falhaAoOuvir_) std::rethrow_exception(falhaAoOuvir_);
}

void Importacao::lerArquivo(LeitorLinhas& leitor, const QString& nome, Recordset& tabela,
                            Database& banco, ObservadorDaImportacao::ResumoArquivo& resumo) {
  tpColunas colunas;
  // One buffer for the per-line progress text: a host that keeps the text shares it, one that
  // does not costs no allocation per line.
  QString progresso = textos_do_progresso::prefixoDaLinha(nome);
  const qsizetype tamanhoDoPrefixo = progresso.size();
  QString linha;
  char numero[16];
  for (;;) {
    if (resumo.linhas == std::numeric_limits<int32_t>::max()) {
      throw Erro::doCatalogo(erros::kEstouro);
    }
    // A line the reader refuses is named by its own number.
    linha_ = resumo.linhas + 1;
    if (!leitor.proximaLinha(linha)) break;
    resumo.linhas = linha_;
    if (fInterpretarLinha(linha, linha_, produto_, colunas)) {
      if (leitor.semFimDeLinha()) {
        // Lists end with a line end and a closing line: a priced last line without its end is
        // where a stream or a download was cut, its price possibly cut with it ("20." of
        // "20.50"). A wrong price stored is worse than one left as it was, so it is not
        // written; the host names the line.
        ++resumo.linhasCortadas;
        const ObservadorDaImportacao::ListaCortada cortada{
            caminho_, linha_, produtos::textoDaChave(produtos::chaveGravada(produto_, tamanhos_)),
            produto_.Preco};
        resultado_.listasCortadas.append(cortada);
        observador_.listaCortada(cortada);
      } else {
        garantirPonto(banco);
        pGravarProduto(tabela, produto_, linha_);
        exigirOuvidas();
        chaves_.escrita(produto_, tamanhos_, caminho_, linha_, observador_, resumo, resultado_);
      }
    }
    progresso.truncate(tamanhoDoPrefixo);
    const auto fim = std::to_chars(numero, numero + sizeof numero, linha_).ptr;
    progresso.append(QLatin1StringView(numero, fim - numero));
    observador_.linhaLida(progresso, leitor.bytesLidos());
    if (linha_ == 1 || linha_ % kLinhasEntreTurnos == 0) observador_.yieldToEvents();
  }
}

bool Importacao::haMaisArquivos(int depoisDe) {
  for (int i = depoisDe + 1; i < pedido_.listas.size(); ++i) {
    if (pedido_.estaSelecionada(i)) return true;
  }
  return false;
}

void Importacao::importarArquivo(const PedidoDeImportacao::Lista& lista, Recordset& tabela,
                                 Database& banco, bool ultimo) {
  listas_ << lista.nome;
  LeitorLinhas leitor(caminho_);
  observador_.arquivoIniciado(caminho_, leitor.tamanho());
  ObservadorDaImportacao::ResumoArquivo resumo{caminho_};
  // The file's entries are all committed before it ends: its summary then holds their warnings.
  resumoAtual_ = &resumo;
  const struct Soltar {
    ObservadorDaImportacao::ResumoArquivo*& resumo;
    ObservadorDaImportacao::ResumoArquivo& fora;
    ~Soltar() { resumo = &fora; }
  } soltar{resumoAtual_, foraDosArquivos_};
  const Recordset::Contagem antes = tabela.contagem();
  mudancas_.lerLista(QFileInfo(caminho_).fileName());
  lerArquivo(leitor, QFileInfo(caminho_).fileName(), tabela, banco, resumo);
  linha_ = resumo.linhas;
  // Every row of the file stored before it is reported; the last file's, durably, in the same
  // commit.
  if (ultimo) {
    tabela.confirmarDuravel();
  } else {
    tabela.confirmar();
  }
  exigirOuvidas();
  resumo.incluidos = tabela.contagem().incluidos - antes.incluidos;
  resumo.atualizados = tabela.contagem().atualizados - antes.atualizados;
  resultado_.arquivos.append(resumo);
  observador_.arquivoConcluido(resumo);
}

void Importacao::falhou(const Erro& erro) {
  resultado_.fim = ResultadoDaImportacao::Fim::Erro;
  resultado_.erro = erro;
  resultado_.noPonto = fazendoPonto_;
  resultado_.compactando = compactando_;
  // The line of a row the engine confirmed late is the row's own, not where the reading was.
  if (fazendoPonto_) {
    resultado_.caminho.clear();
    resultado_.linha = 0;
  } else {
    resultado_.caminho = caminho_;
    resultado_.linha = erro.referencia() ? static_cast<int32_t>(*erro.referencia()) : linha_;
  }
}

// A destination the command line takes, from a server's name (host:port/dbname): what the
// user gave may hold a password, the name never does. A Unix socket's folder is no URI host.
QString destinoSemSenha(const QString& nome) {
  static const QRegularExpression partes(u"^(.*):(\\d+)/(.*)$"_s);
  const QRegularExpressionMatch achadas = partes.match(nome);
  if (!achadas.hasMatch()) return nome;
  if (achadas.captured(1).startsWith(u'/')) {
    return u"'host=%1 port=%2 dbname=%3'"_s.arg(achadas.captured(1), achadas.captured(2),
                                                achadas.captured(3));
  }
  return u"postgresql://"_s + nome;
}

}  // namespace

QString mensagemBancoNaoEncontrado(const QString& banco) {
  return u"O banco de dados "_s + banco + u" não foi encontrado!"_s;
}

QString orientacaoBancoNaoEncontrado(const QString& banco) {
  return u"Pasta procurada: "_s + QFileInfo(banco).absolutePath() +
         u"\nPara criar um banco vazio nela, use: tarvo-paletra-cli criar-banco"_s;
}

QString mensagemCompactacaoNaoFeita() {
  return u"As listas foram importadas e estão no banco; só a compactação do arquivo não foi "
         u"feita (ele apenas ocupa mais espaço em disco). Feche o outro programa que usa o "
         u"banco; a próxima importação com \"Zerar informações já existentes\" compacta-o."_s;
}

std::optional<QString> problemaDoServidor(DBEngine& motor, const QString& opcaoDoBanco) {
  try {
    const std::unique_ptr<Database> banco = motor.OpenDatabase(DBEngine::Acesso::Leitura);
    banco->OpenRecordset(produtos::tabela());
  } catch (const Erro& erro) {
    if (erro.numero() == erros::kTabelaNaoEncontrada) {
      return u"O banco de dados "_s + motor.nome() + u" não tem a tabela "_s + produtos::tabela() +
             u"!\nPara criá-la, use: tarvo-paletra-cli "_s +
             (opcaoDoBanco.isEmpty() ? u"--banco "_s + destinoSemSenha(motor.nome()) + u' '
                                     : opcaoDoBanco) +
             u"criar-banco"_s;
    }
    return u"O servidor do banco de dados "_s + motor.nome() + u" não respondeu!\n"_s +
           mensagemDeErro(erro) +
           u"\nConfira o servidor em --banco, TARVO_BANCO ou na chave \"Banco Paletra\" do "
           u"Tarvo.ini."_s;
  }
  return std::nullopt;
}

QString mensagemDeErro(const Erro& erro) {
  return u"Ocorreu o erro "_s + QString::number(erro.numero()) + u" - "_s + erro.descricao();
}

QString mensagemDoResultado(const ResultadoDaImportacao& resultado) {
  using Fim = ResultadoDaImportacao::Fim;
  switch (resultado.fim) {
    case Fim::Sucesso:
      return u"Importação realizada com sucesso."_s;
    case Fim::Recusada:
      return resultado.recusa;
    case Fim::Interrompida:
      return {};
    case Fim::BancoNaoEncontrado:
      return mensagemBancoNaoEncontrado(resultado.banco) + u'\n' +
             orientacaoBancoNaoEncontrado(resultado.banco);
    case Fim::Erro:
      break;
  }
  if (!resultado.erro) return {};
  QString mensagem = mensagemDeErro(*resultado.erro);
  // Where the run stopped, so that the user can find the line to mend.
  if (!resultado.caminho.isEmpty()) {
    mensagem += u"\nArquivo "_s + QFileInfo(resultado.caminho).fileName();
    if (resultado.linha > 0) mensagem += u", linha "_s + QString::number(resultado.linha);
  }
  if (resultado.noPonto) {
    mensagem +=
        u"\nO ponto de restauração desta importação não pôde ser feito; a tabela não "
        u"foi mudada."_s;
  }
  if (resultado.compactando) mensagem += u'\n' + mensagemCompactacaoNaoFeita();
  return mensagem;
}

IconeDaMensagem iconeDoResultado(const ResultadoDaImportacao& resultado) {
  return resultado.fim == ResultadoDaImportacao::Fim::Sucesso ? IconeDaMensagem::Informacao
                                                              : IconeDaMensagem::Critico;
}

ResultadoDaImportacao pImportarArquivos(const PedidoDeImportacao& pedido,
                                        ObservadorDaImportacao& observador, DBEngine& motor) {
  // Everything the run opened is closed by the time a catch runs: the catches only record.
  Importacao importacao(pedido, observador, motor);
  ResultadoDaImportacao& resultado = importacao.resultado();
  try {
    if (!motor.existe(observador)) {
      resultado.fim = ResultadoDaImportacao::Fim::BancoNaoEncontrado;
      resultado.banco = motor.nome();
      return resultado;
    }
    importacao.executar();
  } catch (const Erro& erro) {
    importacao.registrar();
    // A statement stopped because the program was closed: the run ends as at a yield.
    if (erro.numero() == erros::kCancelado) {
      resultado.fim = ResultadoDaImportacao::Fim::Interrompida;
    } else {
      importacao.falhou(erro);
    }
  } catch (const std::bad_alloc&) {
    importacao.registrar();
    importacao.falhou(Erro::doCatalogo(erros::kMemoriaInsuficiente));
  } catch (const ProgramaEncerrado&) {
    importacao.registrar();
    resultado.fim = ResultadoDaImportacao::Fim::Interrompida;
  }
  resultado.avisoDoHistorico = importacao.avisoDoHistorico();
  return resultado;
}
