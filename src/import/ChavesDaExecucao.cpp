#include "import/ChavesDaExecucao.h"

#include "produtos/ChaveDoProduto.h"

void ChavesDaExecucao::registrar(const tpProduto& produto,
                                 const produtos::TamanhosDaChave& tamanhos, const QString& caminho,
                                 int32_t linha, ObservadorDaImportacao& observador,
                                 ObservadorDaImportacao::ResumoArquivo& resumo,
                                 ResultadoDaImportacao& resultado) {
  if (!registro_) registro_ = novoRegistroDeChaves();
  if (caminhos_.isEmpty() || caminhos_.constLast() != caminho) caminhos_ << caminho;
  const auto chave = produtos::chaveGravada(produto, tamanhos);
  if (const QStringList cortados = produtos::camposCortados(produto, tamanhos);
      !cortados.isEmpty()) {
    ++resumo.cortadas;
    ++resultado.totalDeCortadas;
    const ObservadorDaImportacao::ChaveCortada cortada{produtos::textoDaChave(chave), cortados,
                                                       caminho, linha};
    if (resultado.cortadas.size() < ResultadoDaImportacao::kAvisosGuardados) {
      resultado.cortadas.append(cortada);
    }
    observador.chaveCortada(cortada);
  }
  const RegistroDeChaves::Visto visto{static_cast<int32_t>(caminhos_.size() - 1), linha,
                                      produto.Preco};
  produtos::chaveDobrada(chave, dobrada_);
  const auto anterior = registro_->registrar(dobrada_, visto);
  if (anterior && anterior->preco != produto.Preco) {
    ++resumo.repetidas;
    ++resultado.totalDeRepetidas;
    const ObservadorDaImportacao::ChaveRepetida repetida{produtos::textoDaChave(chave),
                                                         caminhos_.value(anterior->arquivo),
                                                         anterior->linha,
                                                         anterior->preco,
                                                         caminho,
                                                         linha,
                                                         produto.Preco};
    if (resultado.repetidas.size() < ResultadoDaImportacao::kAvisosGuardados) {
      resultado.repetidas.append(repetida);
    }
    observador.chaveRepetida(repetida);
  }
}
