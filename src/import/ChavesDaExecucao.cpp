/*
 * Watches the keys one import run writes, for two warnings: a key cut to the table's field sizes,
 * and a key committed again with a different price. escrita checks each written product for cut
 * fields. confirmada is called for each committed entry. It records the entry's folded key in a
 * register made on first use, together with the file's index and line, and compares the new price
 * with the stored one. Both warnings add to the file summary and the run totals, and the result
 * keeps only the first kAvisosGuardados of each.
 */
#include "import/ChavesDaExecucao.h"

void ChavesDaExecucao::escrita(const tpProduto& produto, const produtos::TamanhosDaChave& tamanhos,
                               const QString& caminho, int32_t linha,
                               ObservadorDaImportacao& observador,
                               ObservadorDaImportacao::ResumoArquivo& resumo,
                               ResultadoDaImportacao& resultado) {
  // An empty list means no key field was cut, so nothing is counted or told.
  const QStringList cortados = produtos::camposCortados(produto, tamanhos);
  if (cortados.isEmpty()) return;
  ++resumo.cortadas;
  ++resultado.totalDeCortadas;
  const ObservadorDaImportacao::ChaveCortada cortada{
      produtos::textoDaChave(produtos::chaveGravada(produto, tamanhos)), cortados, caminho, linha};
  if (resultado.cortadas.size() < ResultadoDaImportacao::kAvisosGuardados) {
    resultado.cortadas.append(cortada);
  }
  observador.chaveCortada(cortada);
}

ChavesDaExecucao::Antes ChavesDaExecucao::confirmada(const Recordset::EntradaConfirmada& entrada,
                                                     const QString& caminho,
                                                     ObservadorDaImportacao& observador,
                                                     ObservadorDaImportacao::ResumoArquivo& resumo,
                                                     ResultadoDaImportacao& resultado) {
  using Visto = RegistroDeChaves::Visto;
  // The register is created lazily, so a run that commits nothing never makes one.
  if (!registro_) registro_ = novoRegistroDeChaves();
  // Consecutive entries of one file share one index; a file that comes back after another gets a
  // new index, so caminhos_.size() - 1 is always the current file.
  if (caminhos_.isEmpty() || caminhos_.constLast() != caminho) caminhos_ << caminho;
  CamposDaChave<QStringView> chave;
  // The loop stops at the shorter of the two lengths, so keys with missing fields leave the rest
  // empty.
  for (size_t i = 0; i < chave.size() && i < entrada.chaves.size(); ++i)
    chave[i] = entrada.chaves[i];
  using Encontrada = Recordset::EntradaConfirmada::Antes;
  const Visto::Antes antes = entrada.antes == Encontrada::Nova        ? Visto::Antes::Nenhum
                             : entrada.antes == Encontrada::Conhecido ? Visto::Antes::Preco
                                                                      : Visto::Antes::Desconhecido;
  const auto linha = static_cast<int32_t>(entrada.referencia);
  const Visto visto{static_cast<int32_t>(caminhos_.size() - 1), linha, entrada.valor, antes,
                    entrada.anterior};
  // dobrada_ is reused across entries, so each key folds into the same buffer.
  produtos::chaveDobrada(chave, dobrada_);
  const std::optional<Visto> anterior = registro_->registrar(dobrada_, visto);
  // An empty result from registrar is taken as the key's first entry in the run, with no earlier
  // price.
  if (!anterior) return {antes, entrada.anterior, std::nullopt};
  // Writing the same price again is no warning, but the stored entry still supplies the returned
  // state.
  if (anterior->preco != entrada.valor) {
    ++resumo.repetidas;
    ++resultado.totalDeRepetidas;
    const ObservadorDaImportacao::ChaveRepetida repetida{produtos::textoDaChave(chave),
                                                         caminhos_.value(anterior->arquivo),
                                                         anterior->linha,
                                                         anterior->preco,
                                                         caminho,
                                                         linha,
                                                         entrada.valor};
    if (resultado.repetidas.size() < ResultadoDaImportacao::kAvisosGuardados) {
      resultado.repetidas.append(repetida);
    }
    observador.chaveRepetida(repetida);
  }
  // On a repeat, the table's state before the run comes from the stored Visto rather than from
  // this entry's own finding.
  return {anterior->antes, anterior->precoAntes, anterior->preco};
}
