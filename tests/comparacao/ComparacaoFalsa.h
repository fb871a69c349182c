#pragma once

#include "comparacao/Comparacao.h"

#include <vector>

// A comparison held in memory, for the reports' tests: its figures are worked out from the
// changes it is given, as the real one works them out from its scratch file. It filters
// nothing: the heading's filter is only what the reports name.
class ComparacaoFalsa : public comparacao::Comparacao {
 public:
  ComparacaoFalsa(std::vector<comparacao::Mudanca> mudancas, int64_t iguais,
                  comparacao::Cabecalho cabecalho,
                  std::optional<comparacao::Interrupcao> interrupcao = std::nullopt);

  const comparacao::Cabecalho& cabecalho() const override { return cabecalho_; }
  const std::optional<comparacao::Interrupcao>& interrupcao() const override {
    return interrupcao_;
  }
  comparacao::Resumo resumo() const override;
  // The figures of the changes `dentro` leaves (the equal ones counted only by the whole).
  comparacao::Resumo resumoDe(const std::function<bool(const comparacao::Mudanca&)>& dentro) const;
  void percorrer(const std::function<void(const comparacao::Mudanca&)>& cadaUma) const override;
  std::vector<comparacao::Mudanca> primeiras(comparacao::Tipo tipo, int quantas,
                                             comparacao::Ordem ordem) const override;
  std::vector<int64_t> histograma(const std::vector<double>& limites) const override;
  int64_t acabamentos() const override;
  void porAcabamento(
      int64_t quantos,
      const std::function<void(const comparacao::ResumoDoAcabamento&)>& cadaUm) const override;

 private:
  std::vector<comparacao::Mudanca> mudancas_;  // by kind, then by key
  int64_t iguais_;
  comparacao::Cabecalho cabecalho_;
  std::optional<comparacao::Interrupcao> interrupcao_;
};

// A price in reais written as the export writes it: preco("12.5") is 12.5000.
Moeda preco(const char* texto);

// The heading of `diferencas` with the newest point 0007 of 09/03/2026 14:05, made before the
// import of a.txt and b.txt, and a last import of c.txt on 10/03/2026 09:12 that made no point
// (and changed the table when `mudou`).
comparacao::Cabecalho cabecalhoComUltimaSemPonto(bool mudou);

// The heading of `diferencas` from that point 0007 to the point 0009 of 10/03/2026 14:05.
comparacao::Cabecalho cabecalhoEntrePontos();
// The heading of `comparar --entre maio.txt junho.txt`.
comparacao::Cabecalho cabecalhoEntreListas();

// One change of each kind but Igual (seven equal ones are counted): an accented key, a key with
// a comma, quotes, "<b>" and a tab, a price with ten-thousandths, and no old or new price where
// the kind has none.
ComparacaoFalsa comparacaoDeExemplo(bool interrompida);
