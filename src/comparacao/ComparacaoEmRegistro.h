#pragma once

#include "comparacao/Comparacao.h"
#include "registros/RegistroDeComparacao.h"

#include <memory>

namespace comparacao {

// A comparison over a RegistroDeComparacao: the "before" side is the table now (or a point),
// the "after" side what the lists would leave (or the table now). A key only before is
// `soAntes`: Ausente when it stays (the lists are imported without clearing), Removido when it
// goes.
class ComparacaoEmRegistro final : public Comparacao {
 public:
  ComparacaoEmRegistro(Cabecalho cabecalho, Tipo soAntes);

  RegistroDeComparacao& registro() { return *registro_; }
  void interromper(Interrupcao interrupcao) { interrupcao_ = std::move(interrupcao); }
  Cabecalho& cabecalho() { return cabecalho_; }
  // Every query from now on is of the products `filtro` leaves; its kind must be Sobe or
  // Desce, the only ones a filter picks.
  void filtrar(const Filtro& filtro);

  const Cabecalho& cabecalho() const override { return cabecalho_; }
  const std::optional<Interrupcao>& interrupcao() const override { return interrupcao_; }
  Resumo resumo() const override;
  void percorrer(const std::function<void(const Mudanca&)>& cadaUma) const override;
  std::vector<Mudanca> primeiras(Tipo tipo, int quantas, Ordem ordem) const override;
  std::vector<int64_t> histograma(const std::vector<double>& limites) const override;
  int64_t acabamentos() const override;
  void porAcabamento(int64_t quantos,
                     const std::function<void(const ResumoDoAcabamento&)>& cadaUm) const override;

 private:
  Tipo tipoDe(RegistroDeComparacao::Classe classe) const;
  Mudanca mudancaDe(const RegistroDeComparacao::Item& item) const;
  Resumo resumoDe(const std::array<int64_t, RegistroDeComparacao::kClasses>& quantos) const;

  Cabecalho cabecalho_;
  Tipo soAntes_;
  std::optional<Interrupcao> interrupcao_;
  std::unique_ptr<RegistroDeComparacao> registro_;
};

}  // namespace comparacao
