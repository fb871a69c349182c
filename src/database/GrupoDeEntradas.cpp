/*
 * Stores each entry's keys as slices of one text. limites_ holds every key's start plus one end
 * mark per entry, so chave() cuts any key by two neighbouring marks, and manter() drops trailing
 * entries by cutting all three buffers at one entry's first mark.
 */
#include "database/GrupoDeEntradas.h"

void GrupoDeEntradas::acrescentar(const std::vector<QStringView>& chaves, Moeda valor,
                                  int64_t referencia) {
  // Example: keys "AB" and "C" on an empty group give textos_ "ABC" and limites_ [0,2,3]. A next
  // entry with key "D" starts at mark 3 and gives [0,2,3,3,4].
  entradas_.push_back({referencia, valor, limites_.size(), chaves.size(), false, std::nullopt});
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

void GrupoDeEntradas::avisarConfirmadas(const Recordset::OuvinteDasConfirmadas& ouvinte, size_t de,
                                        size_t ate) const {
  if (!ouvinte) return;
  using Antes = Recordset::EntradaConfirmada::Antes;
  // One object is reused for every entry; its views point into textos_ and hold only while that
  // buffer is unchanged.
  Recordset::EntradaConfirmada confirmada;
  for (size_t i = de; i < ate && i < entradas_.size(); ++i) {
    const Entrada& e = entradas_[i];
    confirmada.chaves.clear();
    for (size_t campo = 0; campo < e.chaves; ++campo) confirmada.chaves.push_back(chave(i, campo));
    // A new row wins over any value noted before.
    confirmada.antes = e.nova ? Antes::Nova : e.anterior ? Antes::Conhecido : Antes::Desconhecido;
    confirmada.anterior = e.anterior.value_or(Moeda());
    confirmada.valor = e.valor;
    confirmada.referencia = e.referencia;
    ouvinte(confirmada);
  }
}

void GrupoDeEntradas::manter(size_t quantas) {
  if (quantas >= entradas_.size()) return;
  // From the example, manter(1) cuts at mark 3: textos_ back to "ABC", limites_ to [0,2,3].
  const size_t limite = entradas_[quantas].primeiroLimite;
  textos_.truncate(limites_[limite]);
  limites_.resize(limite);
  entradas_.resize(quantas);
}
