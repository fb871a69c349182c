#include "import/ChavesDaExecucao.h"

#include "produtos/ChaveDoProduto.h"

void ChavesDaExecucao::registrar(const tpProduto& produto,
                                 const produtos::TamanhosDaChave& tamanhos, const QString& caminho,
                                 int32_t linha, JanelaImportacao& janela,
                                 JanelaImportacao::ResumoArquivo& resumo) {
  if (!registro_) registro_ = novoRegistroDeChaves();
  if (caminhos_.isEmpty() || caminhos_.constLast() != caminho) caminhos_ << caminho;
  const auto chave = produtos::chaveGravada(produto, tamanhos);
  if (const QStringList cortados = produtos::camposCortados(produto, tamanhos);
      !cortados.isEmpty()) {
    ++resumo.cortadas;
    janela.chaveCortada({produtos::textoDaChave(chave), cortados, caminho, linha});
  }
  const RegistroDeChaves::Visto visto{static_cast<int32_t>(caminhos_.size() - 1), linha,
                                      produto.Preco};
  produtos::chaveDobrada(chave, dobrada_);
  const auto anterior = registro_->registrar(dobrada_, visto);
  if (anterior && anterior->preco != produto.Preco) {
    ++resumo.repetidas;
    janela.chaveRepetida({produtos::textoDaChave(chave), caminhos_.value(anterior->arquivo),
                          anterior->linha, anterior->preco, caminho, linha, produto.Preco});
  }
}
