#pragma once

#include "database/Recordset.h"
#include "import/ObservadorDaImportacao.h"
#include "import/ResultadoDaImportacao.h"
#include "produtos/ChaveDoProduto.h"
#include "produtos/tpProduto.h"
#include "registros/RegistroDeChaves.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What a run notices of the keys it writes, which the inherited parsing rules would otherwise
// lose without a word: a key written again with another price (a finish title holding
// "EMBALAGEM" is no title, so its entries land on the previous finish; keys cut to the fields'
// sizes merge two products) and a key cut to its fields' sizes. Keys are taken as the table
// stores them, cut to its own fields' sizes, so that a merge by that cut is a key written again
// like any other. It tells the host, counts in the file's summary and keeps the first few in the
// run's result; what it keeps per key lies on disk (RegistroDeChaves), with what the table held
// under the key before the run, for the run's count of the prices.
class ChavesDaExecucao {
 public:
  // An entry of the file `caminho` as the run writes it, into a table whose key fields take
  // `tamanhos`: a key cut is told at once.
  void escrita(const tpProduto& produto, const produtos::TamanhosDaChave& tamanhos,
               const QString& caminho, int32_t linha, ObservadorDaImportacao& observador,
               ObservadorDaImportacao::ResumoArquivo& resumo, ResultadoDaImportacao& resultado);

  // What the table held under a key before the run, and the price the run wrote under it last
  // before this entry (none at its first entry).
  struct Antes {
    RegistroDeChaves::Visto::Antes antes = RegistroDeChaves::Visto::Antes::Desconhecido;
    Moeda precoAntes;
    std::optional<Moeda> ultimoPreco;
  };
  // An entry of the file `caminho` that its group committed, in the order written (its line is
  // its `referencia`): a key written again with another price is told.
  Antes confirmada(const Recordset::EntradaConfirmada& entrada, const QString& caminho,
                   ObservadorDaImportacao& observador,
                   ObservadorDaImportacao::ResumoArquivo& resumo, ResultadoDaImportacao& resultado);

 private:
  std::unique_ptr<RegistroDeChaves> registro_;  // made at the first entry
  QStringList caminhos_;                        // the run's files, by their number in it
  QString dobrada_;                             // the entry's key folded, its memory reused
};
