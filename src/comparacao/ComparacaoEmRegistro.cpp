/*
 * Adapts a RegistroDeComparacao to the Comparacao interface by mapping the registry's classes onto
 * report kinds. The class for keys found only before takes whichever kind the constructor was
 * given. The registry starts empty: callers fill it through registro() and narrow it through
 * filtrar(). Every query then reads it anew and turns each item into a Mudanca. Counts, including
 * those of each finish, are added class by class into the totals of each kind, and the means come
 * from the registry.
 */
#include "comparacao/ComparacaoEmRegistro.h"

#include <stdexcept>

namespace comparacao {

using Classe = RegistroDeComparacao::Classe;

ComparacaoEmRegistro::ComparacaoEmRegistro(Cabecalho cabecalho, Tipo soAntes)
    : cabecalho_(std::move(cabecalho)), soAntes_(soAntes), registro_(novoRegistroDeComparacao()) {}

// SoAntes follows the constructor's choice, so one class serves both Ausente and Removido reports.
Tipo ComparacaoEmRegistro::tipoDe(Classe classe) const {
  switch (classe) {
    case Classe::SoDepois:
      return Tipo::Novo;
    case Classe::Sobe:
      return Tipo::Sobe;
    case Classe::Desce:
      return Tipo::Desce;
    case Classe::SoAntes:
      return soAntes_;
    case Classe::Igual:
      break;
  }
  return Tipo::Igual;
}

Mudanca ComparacaoEmRegistro::mudancaDe(const RegistroDeComparacao::Item& item) const {
  // The four key fields fill acabamento, codigo, cor and embalagem in that order.
  Mudanca mudanca{tipoDe(item.classe), item.chave[0], item.chave[1], item.chave[2],
                  item.chave[3],       item.antes,    item.depois};
  // A product that stays keeps its price.
  if (mudanca.tipo == Tipo::Ausente) mudanca.depois = mudanca.antes;
  return mudanca;
}

void ComparacaoEmRegistro::filtrar(const Filtro& filtro) {
  cabecalho_.filtro = filtro;
  RegistroDeComparacao::Filtro doRegistro{std::nullopt, filtro.variacaoMinima, filtro.acabamento,
                                          filtro.prefixoDoCodigo};
  // Only Sobe and Desce become a registry class; any other kind in the filter is refused below.
  if (filtro.tipo == Tipo::Sobe) doRegistro.classe = Classe::Sobe;
  if (filtro.tipo == Tipo::Desce) doRegistro.classe = Classe::Desce;
  if (filtro.tipo && !doRegistro.classe)
    throw std::invalid_argument("um filtro escolhe só Sobe ou Desce");
  registro_->filtrar(doRegistro);
}

Resumo ComparacaoEmRegistro::resumoDe(
    const std::array<int64_t, RegistroDeComparacao::kClasses>& quantos) const {
  Resumo resumo;
  // With soAntes set to Removido, the SoAntes count goes to Removido's slot, and Ausente's slot
  // stays 0.
  for (int i = 0; i < RegistroDeComparacao::kClasses; ++i) {
    resumo.quantos[static_cast<size_t>(tipoDe(static_cast<Classe>(i)))] +=
        quantos[static_cast<size_t>(i)];
  }
  return resumo;
}

Resumo ComparacaoEmRegistro::resumo() const {
  Resumo resumo = resumoDe(registro_->contagem());
  resumo.mediaDaAlta = registro_->mediaPercentual(Classe::Sobe);
  resumo.mediaDaQueda = registro_->mediaPercentual(Classe::Desce);
  return resumo;
}

void ComparacaoEmRegistro::percorrer(const std::function<void(const Mudanca&)>& cadaUma) const {
  registro_->percorrer(std::nullopt, -1, RegistroDeComparacao::Ordem::Percentual,
                       [&](const RegistroDeComparacao::Item& item) {
                         // Igual items are read but skipped, since reports never list them.
                         if (item.classe != Classe::Igual) cadaUma(mudancaDe(item));
                       });
}

std::vector<Mudanca> ComparacaoEmRegistro::primeiras(Tipo tipo, int quantas, Ordem ordem) const {
  const auto ordemDoRegistro = ordem == Ordem::Reais ? RegistroDeComparacao::Ordem::Valor
                                                     : RegistroDeComparacao::Ordem::Percentual;
  std::vector<Mudanca> mudancas;
  // Every class is examined so that SoAntes is found under whichever kind it was given; asking for
  // Igual returns nothing.
  for (int i = 0; i < RegistroDeComparacao::kClasses; ++i) {
    const auto classe = static_cast<Classe>(i);
    if (classe == Classe::Igual || tipoDe(classe) != tipo) continue;
    registro_->percorrer(
        classe, quantas, ordemDoRegistro,
        [&](const RegistroDeComparacao::Item& item) { mudancas.push_back(mudancaDe(item)); });
  }
  return mudancas;
}

std::vector<int64_t> ComparacaoEmRegistro::histograma(const std::vector<double>& limites) const {
  return registro_->histograma(limites);
}

int64_t ComparacaoEmRegistro::acabamentos() const { return registro_->acabamentos(); }

void ComparacaoEmRegistro::porAcabamento(
    int64_t quantos, const std::function<void(const ResumoDoAcabamento&)>& cadaUm) const {
  registro_->porAcabamento(quantos, [&](const RegistroDeComparacao::Acabamento& acabamento) {
    // The finish's class counts are added into kinds as in resumo(), and its means are copied
    // over.
    ResumoDoAcabamento resumo{acabamento.nome, resumoDe(acabamento.quantos)};
    resumo.resumo.mediaDaAlta = acabamento.mediaDaAlta;
    resumo.resumo.mediaDaQueda = acabamento.mediaDaQueda;
    cadaUm(resumo);
  });
}

}  // namespace comparacao
