/*
 * Finds a restore point of the product table in the engine's list and puts one back, recording
 * each restore as a run. procurar takes the list as newest first: with no name it takes the first
 * entry, and it treats every entry before the match as later. An empty list gives none, even for
 * an empty name.
 */
#include "produtos/RestauracaoDePonto.h"

#include "database/RegistroDeExecucoes.h"
#include "produtos/Produtos.h"

#include <algorithm>

namespace restauracao {

std::optional<PontoAchado> procurar(DBEngine& motor, const QString& nome) {
  std::vector<DBEngine::Ponto> pontos = motor.listarPontos(produtos::tabela());
  const auto achado =
      nome.isEmpty()
          ? pontos.begin()
          : std::find_if(pontos.begin(), pontos.end(),
                         [&](const DBEngine::Ponto& ponto) { return ponto.nome == nome; });
  if (achado == pontos.end()) return std::nullopt;
  // Newest first: those before it in the list came after it.
  PontoAchado resultado{*achado, {}};
  resultado.posteriores.assign(std::make_move_iterator(pontos.begin()),
                               std::make_move_iterator(achado));
  return resultado;
}

DBEngine::Restauracao restaurar(DBEngine& motor, const QString& nome, int manter,
                                Yielder& eventos) {
  DBEngine::Restauracao feita = motor.restaurarPonto(nome, produtos::tabela(), manter, eventos);
  // The record names both points: the one made of the state before the restore and the one put
  // back, stamped with UTC time.
  Execucao execucao;
  execucao.tipo = Execucao::Tipo::Restauracao;
  execucao.quando = QDateTime::currentDateTimeUtc();
  execucao.ponto = feita.anterior.nome;
  execucao.restaurado = feita.restaurado.nome;
  execucoes::registrar(motor, produtos::tabela(), execucao);
  return feita;
}

}  // namespace restauracao
