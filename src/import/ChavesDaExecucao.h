#pragma once

#include "import/ObservadorDaImportacao.h"
#include "import/ResultadoDaImportacao.h"
#include "produtos/ChaveDoProduto.h"
#include "produtos/tpProduto.h"
#include "registros/RegistroDeChaves.h"

#include <QString>
#include <QStringList>

#include <memory>

// What a run notices of the keys it writes, which the inherited parsing rules would otherwise
// lose without a word: a key written again with another price (a finish title holding
// "EMBALAGEM" is no title, so its entries land on the previous finish; keys cut to the fields'
// sizes merge two products) and a key cut to its fields' sizes. Keys are taken as the table
// stores them, cut to its own fields' sizes, so that a merge by that cut is a key written again
// like any other. It tells the host, counts in the file's summary and keeps the first few in the
// run's result; what it keeps per key lies on disk (RegistroDeChaves).
class ChavesDaExecucao {
 public:
  // An entry of the file `caminho` written by the run, in the order written, into a table whose
  // key fields take `tamanhos`.
  void registrar(const tpProduto& produto, const produtos::TamanhosDaChave& tamanhos,
                 const QString& caminho, int32_t linha, ObservadorDaImportacao& observador,
                 ObservadorDaImportacao::ResumoArquivo& resumo, ResultadoDaImportacao& resultado);

 private:
  std::unique_ptr<RegistroDeChaves> registro_;  // made at the first entry
  QStringList caminhos_;                        // the run's files, by their number in it
  QString dobrada_;                             // the entry's key folded, its memory reused
};
