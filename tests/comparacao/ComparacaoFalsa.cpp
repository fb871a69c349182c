/*
 * Keeps a list of price changes in memory and answers the report queries from it. The constructor
 * sorts the list once, by kind and then by finish, code, colour and packing. Every query walks
 * that sorted list, so listing order, ties in the top lists and the order of finish groups all
 * follow from it. Both the per-group figures and the whole figures come from resumoDe, with a
 * predicate choosing the changes; the count of equal rows is held apart and only put in by resumo.
 * The free functions build the fixed headings and the sample comparison that the report tests
 * share.
 */
#include "ComparacaoFalsa.h"

#include "base/Percentual.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

// The key that orders changes of the same kind. std::tie holds references, so the tuple is only
// valid while the change lives, as it does inside the sort's comparator.
auto chave(const Mudanca& mudanca) {
  return std::tie(mudanca.acabamento, mudanca.codigo, mudanca.cor, mudanca.embalagem);
}

}  // namespace

// Throws std::invalid_argument carrying the text when Moeda::deTexto rejects it, so a mistyped
// price in a test fails loudly instead of becoming an empty price.
Moeda preco(const char* texto) {
  const std::optional<Moeda> valor = Moeda::deTexto(texto);
  if (!valor) throw std::invalid_argument(texto);
  return *valor;
}

ComparacaoFalsa::ComparacaoFalsa(std::vector<Mudanca> mudancas, int64_t iguais, Cabecalho cabecalho,
                                 std::optional<Interrupcao> interrupcao)
    : mudancas_(std::move(mudancas)),
      iguais_(iguais),
      cabecalho_(std::move(cabecalho)),
      interrupcao_(std::move(interrupcao)) {
  // Kind comes first in the tuple, so changes of one kind sit together in the enum's order and are
  // sorted by key within it; percorrer and primeiras rely on this.
  std::sort(mudancas_.begin(), mudancas_.end(), [](const Mudanca& a, const Mudanca& b) {
    return std::make_tuple(a.tipo, chave(a)) < std::make_tuple(b.tipo, chave(b));
  });
}

Resumo ComparacaoFalsa::resumo() const {
  // The Igual count is overwritten, not added to, so any Igual change in the list is replaced by
  // the count given to the constructor.
  Resumo resumo = resumoDe([](const Mudanca&) { return true; });
  resumo.quantos[static_cast<size_t>(Tipo::Igual)] = iguais_;
  return resumo;
}

Resumo ComparacaoFalsa::resumoDe(const std::function<bool(const Mudanca&)>& dentro) const {
  Resumo resumo;
  double altas = 0;
  double quedas = 0;
  for (const Mudanca& mudanca : mudancas_) {
    if (!dentro(mudanca)) continue;
    ++resumo.quantos[static_cast<size_t>(mudanca.tipo)];
    // A rise or fall without a percentage still counts in the divisor but adds 0. With the
    // sample's rises of 5% and 8%, the mean is (5 + 8) / 2 = 6.5.
    if (mudanca.tipo == Tipo::Sobe) altas += mudanca.percentual().value_or(0);
    if (mudanca.tipo == Tipo::Desce) quedas += mudanca.percentual().value_or(0);
  }
  // A mean is only set when its kind has at least one change, which avoids dividing by zero and
  // otherwise leaves Resumo's own default.
  if (resumo.de(Tipo::Sobe) > 0) resumo.mediaDaAlta = altas / resumo.de(Tipo::Sobe);
  if (resumo.de(Tipo::Desce) > 0) resumo.mediaDaQueda = quedas / resumo.de(Tipo::Desce);
  return resumo;
}

void ComparacaoFalsa::percorrer(const std::function<void(const Mudanca&)>& cadaUma) const {
  for (const Mudanca& mudanca : mudancas_) cadaUma(mudanca);
}

std::vector<Mudanca> ComparacaoFalsa::primeiras(Tipo tipo, int quantas, Ordem ordem) const {
  std::vector<Mudanca> doTipo;
  std::copy_if(mudancas_.begin(), mudancas_.end(), std::back_inserter(doTipo),
               [tipo](const Mudanca& mudanca) { return mudanca.tipo == tipo; });
  // Other kinds are not reordered and keep the key order from the constructor.
  if (tipo == Tipo::Sobe || tipo == Tipo::Desce) {
    // The largest first: the highest rise, the deepest fall.
    const double sinal = tipo == Tipo::Sobe ? -1 : 1;
    // The measure is the difference in ten-thousandths of a real or the percentage; a change
    // missing either counts as 0.
    const auto medida = [ordem](const Mudanca& m) {
      return ordem == Ordem::Reais
                 ? static_cast<double>(m.diferenca().value_or(Moeda()).dezMilesimos())
                 : m.percentual().value_or(0);
    };
    // Multiplying by -1 makes the ascending sort descending for rises: 8% and 5% compare as -8 <
    // -5, so 8% comes first. Falls stay ascending, so -25% precedes -3%. stable_sort keeps key
    // order among equal measures.
    std::stable_sort(doTipo.begin(), doTipo.end(), [&](const Mudanca& a, const Mudanca& b) {
      return sinal * medida(a) < sinal * medida(b);
    });
  }
  // Cuts the list to the first quantas, after sorting.
  if (doTipo.size() > static_cast<size_t>(quantas)) doTipo.resize(static_cast<size_t>(quantas));
  return doTipo;
}

std::vector<int64_t> ComparacaoFalsa::histograma(const std::vector<double>& limites) const {
  // n bounds make n - 1 bins; {-1000, 0, 1000} gives two.
  std::vector<int64_t> quantos(limites.size() - 1, 0);
  for (const Mudanca& mudanca : mudancas_) {
    const std::optional<double> percentual = mudanca.percentual();
    // Only rises and falls that have a percentage are counted, and one that faixaDoPercentual
    // places in no bin is dropped.
    if ((mudanca.tipo != Tipo::Sobe && mudanca.tipo != Tipo::Desce) || !percentual) continue;
    if (const std::optional<size_t> faixa = faixaDoPercentual(*percentual, limites))
      ++quantos[*faixa];
  }
  return quantos;
}

int64_t ComparacaoFalsa::acabamentos() const {
  std::set<QString> nomes;
  // Names are case-folded, so spellings that differ only in case count as one finish.
  for (const Mudanca& mudanca : mudancas_) nomes.insert(mudanca.acabamento.toCaseFolded());
  return static_cast<int64_t>(nomes.size());
}

void ComparacaoFalsa::porAcabamento(
    int64_t quantos, const std::function<void(const ResumoDoAcabamento&)>& cadaUm) const {
  std::map<QString, QString> nomes;  // folded → the smallest spelling
  for (const Mudanca& mudanca : mudancas_) {
    // emplace keeps the first spelling seen. A later spelling of the same folded name replaces it
    // when it sorts lower, so the name shown does not depend on list order.
    auto [onde, novo] = nomes.emplace(mudanca.acabamento.toCaseFolded(), mudanca.acabamento);
    if (!novo) onde->second = std::min(onde->second, mudanca.acabamento);
  }
  std::vector<std::pair<QString, ResumoDoAcabamento>> todos;
  for (const auto& [dobrado, nome] : nomes) {
    // Each group's figures reuse resumoDe with a filter on the folded name, making one pass over
    // all changes per group.
    todos.push_back({dobrado, {nome, resumoDe([&dobrado](const Mudanca& mudanca) {
                                 return mudanca.acabamento.toCaseFolded() == dobrado;
                               })}});
  }
  // Groups with the higher maiorMedia come first. stable_sort keeps groups with equal values in
  // the map's folded-name order.
  std::stable_sort(todos.begin(), todos.end(), [](const auto& a, const auto& b) {
    return maiorMedia(a.second.resumo) > maiorMedia(b.second.resumo);
  });
  for (const auto& [dobrado, acabamento] : todos) {
    // Post-decrement: with quantos 3 the test sees 3, 2 and 1, passes three groups and stops at 0.
    // A quantos of 0 passes none.
    if (quantos-- == 0) break;
    cadaUm(acabamento);
  }
}

// The origin point records the heading's own point name, two lists and a changed table. The last
// import without a point has its own time and list, with mudou passed through.
comparacao::Cabecalho cabecalhoComUltimaSemPonto(bool mudou) {
  comparacao::Cabecalho cabecalho;
  cabecalho.quando = QDateTime(QDate(2026, 3, 11), QTime(8, 0));
  cabecalho.banco = u"Paletra.mdb"_s;
  cabecalho.ponto = u"0007_2026-03-09_17-05-00Z"_s;
  cabecalho.quandoDoPonto = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
  Execucao origem;
  origem.listas = {u"a.txt"_s, u"b.txt"_s};
  origem.mudou = true;
  origem.ponto = cabecalho.ponto;
  cabecalho.origemDoPonto = origem;
  Execucao ultima;
  ultima.quando = QDateTime(QDate(2026, 3, 10), QTime(9, 12));
  ultima.listas = {u"c.txt"_s};
  ultima.mudou = mudou;
  cabecalho.ultimaSemPonto = ultima;
  return cabecalho;
}

ComparacaoFalsa comparacaoDeExemplo(bool interrompida) {
  const auto mudanca = [](Tipo tipo, const QString& acabamento, const QString& codigo,
                          const QString& cor, const QString& embalagem, const char* antes,
                          const char* depois) {
    // Both prices start empty, and a null text leaves its price empty, since a new change has no
    // old price and a removed one no new price.
    Mudanca resultado{tipo, acabamento, codigo, cor, embalagem, std::nullopt, std::nullopt};
    if (antes) resultado.antes = preco(antes);
    if (depois) resultado.depois = preco(depois);
    return resultado;
  };
  std::vector<Mudanca> mudancas = {
      mudanca(Tipo::Removido, u"PRIMER"_s, u"PR0009"_s, u"CINZA"_s, u"GL"_s, "75.1", nullptr),
      mudanca(Tipo::Sobe, u"LÁTEX \"PREMIUM\", <b>FOSCO</b>"_s, u"LP,01"_s, u"CINZA\tCLARO"_s,
              u"QT"_s, "1234.5", "1296.225"),
      mudanca(Tipo::Novo, u"ESMALTE SINTÉTICO"_s, u"ES0100"_s, u"AZUL FRANÇA"_s, u"GL"_s, nullptr,
              "89.9"),
      mudanca(Tipo::Desce, u"SELADOR"_s, u"SE0001"_s, u"INCOLOR"_s, u"LT"_s, "40", "38.7"),
      mudanca(Tipo::Ausente, u"VERNIZ"_s, u"VN0002"_s, u"MOGNO"_s, u"GL"_s, "120", "120"),
      mudanca(Tipo::Sobe, u"ESMALTE BRILHANTE"_s, u"EB0300"_s, u"BRANCO"_s, u"GL"_s, "50", "54"),
  };
  Cabecalho cabecalho;
  cabecalho.quando = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
  cabecalho.listas = {u"tabela-março.txt"_s, u"complemento.csv"_s};
  cabecalho.banco = u"precos.mdb"_s;
  cabecalho.zerar = true;
  std::optional<Interrupcao> interrupcao;
  if (interrompida)
    interrupcao =
        Interrupcao{13, u"Ocorreu o erro 13 - Tipos incompatíveis"_s, u"complemento.csv"_s, 42};
  // Seven equal rows are counted apart from the list. The interruption, when built, names the
  // heading's second list.
  return ComparacaoFalsa(std::move(mudancas), 7, std::move(cabecalho), std::move(interrupcao));
}

comparacao::Cabecalho cabecalhoEntrePontos() {
  // The same heading as cabecalhoComUltimaSemPonto(false) without its last import, plus a later
  // point timed one day after the first.
  comparacao::Cabecalho cabecalho = cabecalhoComUltimaSemPonto(false);
  cabecalho.ultimaSemPonto.reset();
  cabecalho.pontoDepois = u"0009_depois"_s;
  cabecalho.quandoDoPontoDepois = cabecalho.quandoDoPonto.addDays(1);
  return cabecalho;
}

comparacao::Cabecalho cabecalhoEntreListas() {
  // Only the two sets of lists are set; every other field keeps its default.
  comparacao::Cabecalho cabecalho;
  cabecalho.listasAntes = {u"maio.txt"_s};
  cabecalho.listas = {u"junho.txt"_s};
  return cabecalho;
}
