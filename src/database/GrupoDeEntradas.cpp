#include "database/GrupoDeEntradas.h"

void GrupoDeEntradas::acrescentar(const std::vector<QStringView>& chaves, Moeda valor,
                                  int64_t referencia) {
  entradas_.push_back({referencia, valor, limites_.size(), chaves.size()});
  for (QStringView chave : chaves) {
    limites_.push_back(textos_.size());
    textos_.append(chave);
  }
  limites_.push_back(textos_.size());
}

std::vector<QStringView> GrupoDeEntradas::chaves(size_t entrada) const {
  const Entrada& e = entradas_[entrada];
  std::vector<QStringView> chaves;
  chaves.reserve(e.chaves);
  for (size_t i = 0; i < e.chaves; ++i) chaves.push_back(chave(entrada, i));
  return chaves;
}

void GrupoDeEntradas::manter(size_t quantas) {
  if (quantas >= entradas_.size()) return;
  const size_t limite = entradas_[quantas].primeiroLimite;
  textos_.truncate(limites_[limite]);
  limites_.resize(limite);
  entradas_.resize(quantas);
}
