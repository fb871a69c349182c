#pragma once

#include "database/DBEngine.h"
#include "database/HistoricoDePrecos.h"
#include "database/Recordset.h"
#include "import/ChavesDaExecucao.h"
#include "import/ResultadoDaImportacao.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What a run's committed entries changed, heard as the table commits them: the prices counted
// as they go, so that no report has to read the table again after the run, and the changes
// handed to the change log of prices in batches. A log that cannot be written is dropped with a
// warning and the import goes on: the table, not its log, is what the run must not lose.
class MudancasDaExecucao {
 public:
  explicit MudancasDaExecucao(DBEngine& motor) : motor_(motor) {}

  // The run is about to change the table for the first time: `ponto` (empty without one) holds
  // the table as it was, with `linhasAntes` rows when known.
  void iniciar(const QString& ponto, std::optional<int64_t> linhasAntes, const QStringList& listas,
               bool zerou);
  // The entries that follow come from the list of file name `lista`.
  void lerLista(const QString& lista) { lista_ = lista; }
  // An entry its group committed, and what the run's record of keys knows of its key.
  void confirmada(const Recordset::EntradaConfirmada& entrada,
                  const ChavesDaExecucao::Antes& chave);
  // The run's last commit is durable: the log gets what it still lacks and is completed.
  void concluir();

  // The prices, when the entries tell them exactly (see ResultadoDaImportacao::precos).
  std::optional<ResultadoDaImportacao::Precos> precos() const;
  // Why the log could not be written; empty when it was, or when there is none.
  const QString& aviso() const { return aviso_; }

 private:
  // Counts (sinal 1) or takes back (-1) a key that held `antes` before the run and `depois`
  // after it.
  void contar(const ChavesDaExecucao::Antes& antes, Moeda depois, int sinal);
  void gravar(const std::function<void()>& escrita);
  void descarregar();

  DBEngine& motor_;
  std::unique_ptr<HistoricoDePrecos> historico_;
  std::vector<HistoricoDePrecos::Mudanca> pendentes_;
  QString lista_;
  QString aviso_;
  bool temPonto_ = false;  // a point of a known number of rows holds the table before
  bool zerou_ = false;
  int64_t desconhecidas_ = 0;  // keys whose row did not tell its price before the run
  int64_t linhasAntes_ = 0;
  ResultadoDaImportacao::Precos precos_;
  int64_t atualizadas_ = 0;
  double somaDaAlta_ = 0;
  int64_t altasComPercentual_ = 0;
  double somaDaQueda_ = 0;
  int64_t quedasComPercentual_ = 0;
};
