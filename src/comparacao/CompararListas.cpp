#include "comparacao/CompararListas.h"

#include "base/Erro.h"
#include "comparacao/ComparacaoEmRegistro.h"
#include "import/ImportarArquivos.h"
#include "import/InterpretarLinha.h"
#include "import/LeitorLinhas.h"
#include "produtos/ChaveDoProduto.h"
#include "produtos/Produtos.h"

#include <QFileInfo>

namespace comparacao {

namespace {

constexpr int kLinhasEntreTurnos = 500;

using Lado = RegistroDeComparacao::Lado;

void registrar(RegistroDeComparacao& registro, Lado lado, const QStringList& chaves, Moeda preco) {
  // Views into `chaves` itself: a field it lacks stays empty.
  CamposDaChave<QStringView> chave;
  for (size_t i = 0; i < kCamposDaChave && i < static_cast<size_t>(chaves.size()); ++i) {
    chave[i] = chaves[static_cast<qsizetype>(i)];
  }
  registro.registrar(lado, produtos::chaveDobrada(chave), chave, preco);
}

// The table now, as one side: every row, read in the index's order. Returns what its key
// fields take, to cut the lists' keys as the import would.
produtos::TamanhosDaChave registrarTabela(DBEngine& motor, RegistroDeComparacao& registro,
                                          Lado lado, Yielder& eventos) {
  std::unique_ptr<Database> banco = motor.OpenDatabase(DBEngine::Acesso::Leitura);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(produtos::tabela());
  tabela->setIndex(produtos::indice());
  const produtos::TamanhosDaChave tamanhos = produtos::tamanhosDaChave(*tabela);
  QStringList chaves;
  int64_t lidas = 0;
  for (tabela->MoveFirst(); !tabela->Eof(); tabela->MoveNext()) {
    chaves.clear();
    for (const QString& campo : produtos::definicao().camposDoIndice)
      chaves << tabela->texto(campo);
    registrar(registro, lado, chaves, tabela->moeda(produtos::preco(), chaves));
    if (++lidas % kLinhasEntreTurnos == 0) eventos.yieldToEvents();
  }
  tabela->Close();
  banco->Close();
  return tamanhos;
}

// The entries of the lists as the import would write them, in order, as the side `lado`: a key
// met again replaces the price it had, as the import's upsert does. False when a line stopped
// them.
bool registrarListas(ComparacaoEmRegistro& comparacao, Lado lado, const QStringList& listas,
                     const produtos::TamanhosDaChave& tamanhos, Yielder& eventos) {
  tpProduto produto;  // a finish title carries into the next list, as in the import
  for (const QString& lista : listas) {
    int32_t linha = 0;
    try {
      LeitorLinhas leitor(lista);
      tpColunas colunas;
      QString texto;
      for (;;) {
        ++linha;
        if (!leitor.proximaLinha(texto)) break;
        if (linha % kLinhasEntreTurnos == 0) eventos.yieldToEvents();
        if (!fInterpretarLinha(texto, linha, produto, colunas)) continue;
        // A priced last line without its end is not written by the import: the list seems cut.
        if (leitor.semFimDeLinha()) continue;
        const CamposDaChave<QStringView> chave = produtos::chaveGravada(produto, tamanhos);
        produtos::exigirChaveGravavel(chave);
        comparacao.registro().registrar(lado, produtos::chaveDobrada(chave), chave, produto.Preco);
      }
    } catch (const Erro& erro) {
      comparacao.interromper({erro.numero(), mensagemDeErro(erro), lista, linha});
      return false;
    }
  }
  return true;
}

// Reads the point `nome` into the side `lado`; the point read.
DBEngine::Ponto registrarPonto(DBEngine& motor, const QString& nome, RegistroDeComparacao& registro,
                               Lado lado) {
  return motor.lerPonto(
      nome, produtos::tabela(), produtos::indice(), produtos::preco(),
      [&](const QStringList& chaves, Moeda preco) { registrar(registro, lado, chaves, preco); });
}

// The run that made the point `nome`, when the record of runs has it.
std::optional<Execucao> origemDoPonto(const std::vector<Execucao>& execucoes, const QString& nome) {
  std::optional<Execucao> origem;
  for (const Execucao& execucao : execucoes) {
    if (execucao.ponto == nome) origem = execucao;
  }
  return origem;
}

}  // namespace

std::unique_ptr<Comparacao> compararListas(DBEngine& motor, const QStringList& listas, bool zerar,
                                           Yielder& eventos, const Filtro& filtro) {
  auto comparacao = std::make_unique<ComparacaoEmRegistro>(
      Cabecalho{QDateTime::currentDateTime(), listas, QString(), motor.nome(), zerar},
      zerar ? Tipo::Removido : Tipo::Ausente);
  comparacao->filtrar(filtro);
  const produtos::TamanhosDaChave tamanhos =
      registrarTabela(motor, comparacao->registro(), Lado::Antes, eventos);
  registrarListas(*comparacao, Lado::Depois, listas, tamanhos, eventos);
  return comparacao;
}

std::unique_ptr<Comparacao> diferencasDoPonto(DBEngine& motor, const QString& ponto,
                                              Yielder& eventos, const Filtro& filtro) {
  auto comparacao = std::make_unique<ComparacaoEmRegistro>(
      Cabecalho{QDateTime::currentDateTime(), {}, ponto, motor.nome(), false}, Tipo::Removido);
  comparacao->filtrar(filtro);
  RegistroDeComparacao& registro = comparacao->registro();
  const DBEngine::Ponto lido = registrarPonto(motor, ponto, registro, Lado::Antes);
  Cabecalho& cabecalho = comparacao->cabecalho();
  cabecalho.ponto = lido.nome;
  cabecalho.quandoDoPonto = lido.quando;
  const std::vector<Execucao> execucoes = execucoes::ler(motor, produtos::tabela());
  cabecalho.origemDoPonto = origemDoPonto(execucoes, lido.nome);
  // The newest point stands for the last import only when that import made one.
  if (ponto.isEmpty() && !execucoes.empty() && execucoes.back().ponto.isEmpty() &&
      execucoes.back().tipo == Execucao::Tipo::Importacao) {
    cabecalho.ultimaSemPonto = execucoes.back();
  }
  registrarTabela(motor, registro, Lado::Depois, eventos);
  return comparacao;
}

std::unique_ptr<Comparacao> diferencasEntrePontos(DBEngine& motor, const QString& antes,
                                                  const QString& depois, Yielder& eventos,
                                                  const Filtro& filtro) {
  auto comparacao = std::make_unique<ComparacaoEmRegistro>(
      Cabecalho{QDateTime::currentDateTime(), {}, antes, motor.nome(), false}, Tipo::Removido);
  comparacao->filtrar(filtro);
  RegistroDeComparacao& registro = comparacao->registro();
  const DBEngine::Ponto lidoAntes = registrarPonto(motor, antes, registro, Lado::Antes);
  eventos.yieldToEvents();
  const DBEngine::Ponto lidoDepois = registrarPonto(motor, depois, registro, Lado::Depois);
  Cabecalho& cabecalho = comparacao->cabecalho();
  cabecalho.ponto = lidoAntes.nome;
  cabecalho.quandoDoPonto = lidoAntes.quando;
  cabecalho.origemDoPonto =
      origemDoPonto(execucoes::ler(motor, produtos::tabela()), lidoAntes.nome);
  cabecalho.pontoDepois = lidoDepois.nome;
  cabecalho.quandoDoPontoDepois = lidoDepois.quando;
  return comparacao;
}

std::unique_ptr<Comparacao> compararEntreListas(const QString& antiga, const QString& nova,
                                                Yielder& eventos, const Filtro& filtro) {
  Cabecalho cabecalho{QDateTime::currentDateTime(), {nova}, QString(), QString(), false};
  cabecalho.listasAntes = {antiga};
  auto comparacao = std::make_unique<ComparacaoEmRegistro>(std::move(cabecalho), Tipo::Removido);
  comparacao->filtrar(filtro);
  // Each list into a table of its own, so each keeps its first spelling of a key and its own
  // finish titles; a new table's fields take the whole key.
  if (registrarListas(*comparacao, Lado::Antes, {antiga}, produtos::kTamanhosDaChave, eventos)) {
    registrarListas(*comparacao, Lado::Depois, {nova}, produtos::kTamanhosDaChave, eventos);
  }
  return comparacao;
}

}  // namespace comparacao
