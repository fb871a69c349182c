/*
 * Runs the three commands that read price lists or restoration points. importar writes the lists
 * into the PRODUTOS table, comparar reports what importing them would change, and diferencas
 * reports the changes since one restoration point or between two. importar and comparar check
 * every list first through `prepararListas`. All three confirm that the database exists before
 * doing any work, except comparar --entre, which never opens it. The comparisons go to `relatar`,
 * and comparar's is first wrapped so that the report names the lists as the user typed them.
 */
#include "app/cli/Executores.h"

#include "app/cli/ImportacaoNoTerminal.h"
#include "app/cli/Listas.h"
#include "app/cli/Relatorio.h"
#include "app/cli/Saida.h"
#include "app/cli/Sinais.h"
#include "comparacao/CompararListas.h"
#include "import/ImportarArquivos.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Every list checked (and every stream copied) before anything changes; the status to end
// with when one fails.
std::optional<int> prepararListas(Listas& listas) {
  // When preparar reports an interruption, nothing has changed yet, so the run ends with the
  // signal's exit status.
  bool interrompida = false;
  if (const std::optional<Listas::Problema> problema = listas.preparar(interrompida)) {
    // A failing list is reported with its name, and the run ends with kFalha before any change.
    falhar(problema->erro, problema->lista);
    return kFalha;
  }
  if (interrompida) {
    saida::erro(u"interrompido; nada foi mudado"_s);
    return statusDoSinal();
  }
  return std::nullopt;
}

// A comparison whose lists are named as they were given ("-", not the copy read in its place).
class ComparacaoComNomesDados final : public comparacao::Comparacao {
 public:
  // The header is copied so that it can be renamed. When two lists are compared with each other,
  // the first one given is the old list and the rest are the new; otherwise all of them are the
  // new lists. An interruption's file is matched by its read path in caminhos() and replaced by
  // the name at the same index in dadas(), so "-" appears rather than its copy. A path that is not
  // found is left as it was.
  ComparacaoComNomesDados(std::unique_ptr<comparacao::Comparacao> feita, const Listas& listas)
      : feita_(std::move(feita)),
        cabecalho_(feita_->cabecalho()),
        interrupcao_(feita_->interrupcao()) {
    if (cabecalho_.entreListas()) {
      cabecalho_.listasAntes = listas.dadas().mid(0, 1);
      cabecalho_.listas = listas.dadas().mid(1);
    } else {
      cabecalho_.listas = listas.dadas();
    }
    if (interrupcao_) {
      const qsizetype indice = listas.caminhos().indexOf(interrupcao_->arquivo);
      if (indice >= 0) interrupcao_->arquivo = listas.dadas()[indice];
    }
  }

  const comparacao::Cabecalho& cabecalho() const override { return cabecalho_; }
  const std::optional<comparacao::Interrupcao>& interrupcao() const override {
    return interrupcao_;
  }
  // Everything else is passed to the wrapped comparison unchanged.
  comparacao::Resumo resumo() const override { return feita_->resumo(); }
  void percorrer(const std::function<void(const comparacao::Mudanca&)>& cadaUma) const override {
    feita_->percorrer(cadaUma);
  }
  std::vector<comparacao::Mudanca> primeiras(comparacao::Tipo tipo, int quantas,
                                             comparacao::Ordem ordem) const override {
    return feita_->primeiras(tipo, quantas, ordem);
  }
  int64_t acabamentos() const override { return feita_->acabamentos(); }
  void porAcabamento(
      int64_t quantos,
      const std::function<void(const comparacao::ResumoDoAcabamento&)>& cadaUm) const override {
    feita_->porAcabamento(quantos, cadaUm);
  }
  std::vector<int64_t> histograma(const std::vector<double>& limites) const override {
    return feita_->histograma(limites);
  }

 private:
  std::unique_ptr<comparacao::Comparacao> feita_;
  comparacao::Cabecalho cabecalho_;
  std::optional<comparacao::Interrupcao> interrupcao_;
};

}  // namespace

int importar(Contexto& contexto, const Chamada& chamada) {
  const QStringList& arquivos = chamada.lidos.posicionais;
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
  PedidoDeImportacao pedido;
  for (qsizetype i = 0; i < listas.caminhos().size(); ++i) {
    // Each list goes as its read path, which may be a temporary copy, paired with the name given
    // on the command line for use in messages.
    pedido.listas.append({listas.caminhos()[i], saida::nomeNaMensagem(listas.dadas()[i])});
  }
  pedido.zerar = chamada.lidos.tem(u"zerar"_s);
  pedido.pontosDeRestauracao = contexto.configuracoes.pontosDeRestauracao();
  ImportacaoNoTerminal terminal(pedido);
  const ResultadoDaImportacao resultado = pImportarArquivos(pedido, terminal, *contexto.motor);
  switch (resultado.fim) {
    case ResultadoDaImportacao::Fim::Interrompida:
      // Stopped inside a statement, the run never reached a yield that would erase the bar.
      terminal.limparBarra();
      saida::erro(u"importação interrompida; os produtos já gravados permanecem"_s);
      return statusDoSinal();
    case ResultadoDaImportacao::Fim::BancoNaoEncontrado:
      // Gone since it was checked: said as then, with the --banco given.
      terminal.limparBarra();
      return semBanco(contexto);
    default:
      // Any other ending is left to the terminal's report, whose answer picks success or failure.
      return terminal.concluir(resultado) ? kSucesso : kFalha;
  }
}

int comparar(Contexto& contexto, const Chamada& chamada) {
  FormatoDoRelatorio formato;
  // The format and the filter are read first, so a mistaken option is a usage error before any
  // file or the database is touched.
  if (const std::optional<int> status = lerFormato(chamada, formato)) return *status;
  comparacao::Filtro filtro;
  if (const std::optional<int> status = lerFiltro(chamada, filtro)) return *status;
  const QStringList& arquivos = chamada.lidos.posicionais;
  const bool entre = chamada.lidos.tem(u"entre"_s);
  // --entre needs exactly two files, while the operand check only ensured at least one.
  if (entre && arquivos.size() != 2) {
    return uso(u"comparar --entre precisa de dois ARQUIVO: a lista antiga e a nova"_s,
               chamada.nome);
  }
  if (entre && chamada.lidos.tem(u"zerar"_s)) {
    return uso(u"comparar: --entre não usa o banco; --zerar não cabe com ele"_s, chamada.nome);
  }
  tratarSinais();
  SemEventos semEventos;
  // --entre compares two lists without the database, so only the other mode needs the database to
  // exist.
  if (!entre && !contexto.motor->existe(semEventos)) return semBanco(contexto);
  // Lists checked and streams copied as importar does; the report names them as given.
  Listas listas(arquivos, pastaDasCopias(contexto));
  if (const std::optional<int> status = prepararListas(listas)) return *status;
  std::unique_ptr<comparacao::Comparacao> feita;
  try {
    if (entre) {
      feita = comparacao::compararEntreListas(listas.caminhos()[0], listas.caminhos()[1],
                                              semEventos, filtro);
    } else {
      feita = comparacao::compararListas(*contexto.motor, listas.caminhos(),
                                         chamada.lidos.tem(u"zerar"_s), semEventos, filtro);
    }
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return relatar(ComparacaoComNomesDados(std::move(feita), listas), formato);
}

int diferencas(Contexto& contexto, const Chamada& chamada) {
  FormatoDoRelatorio formato;
  if (const std::optional<int> status = lerFormato(chamada, formato)) return *status;
  comparacao::Filtro filtro;
  if (const std::optional<int> status = lerFiltro(chamada, filtro)) return *status;
  const QStringList& posicionais = chamada.lidos.posicionais;
  // posicionais.value(0) below yields an empty string when no point is given, so an explicit ""
  // would otherwise be treated as giving none.
  if (posicionais.contains(QString())) {
    return uso(u"diferencas: o PONTO dado está vazio; sem argumentos, usa o mais recente"_s,
               chamada.nome);
  }
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  std::unique_ptr<comparacao::Comparacao> feita;
  try {
    // Two points compare the first against the second, in the order given; zero or one point go to
    // diferencasDoPonto.
    if (posicionais.size() == 2) {
      feita = comparacao::diferencasEntrePontos(*contexto.motor, posicionais[0], posicionais[1],
                                                semEventos, filtro);
    } else {
      feita =
          comparacao::diferencasDoPonto(*contexto.motor, posicionais.value(0), semEventos, filtro);
    }
  } catch (const Erro& erro) {
    // An Erro from the comparison is reported, and the run ends with falhar's status.
    return falhar(erro);
  }
  return relatar(*feita, formato);
}

}  // namespace cli
