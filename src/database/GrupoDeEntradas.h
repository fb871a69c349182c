#pragma once

#include "base/Moeda.h"
#include "database/Recordset.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The entries of a run's open group of writes, kept until the group commits: an engine whose
// transaction was undone under it (an interruption, a statement the server refused) writes the
// entries before the failing one again from here, and an error names an entry by them. The
// texts share one buffer and the buffers are kept from group to group, so that adding an entry
// allocates nothing once the first groups have run.
class GrupoDeEntradas {
 public:
  void acrescentar(const std::vector<QStringView>& chaves, Moeda valor, int64_t referencia);

  size_t tamanho() const { return entradas_.size(); }
  bool vazio() const { return entradas_.empty(); }

  // The keys of entry `entrada`, in the order given.
  std::vector<QStringView> chaves(size_t entrada) const;
  // Its key `campo` alone.
  QStringView chave(size_t entrada, size_t campo) const {
    const size_t limite = entradas_[entrada].primeiroLimite + campo;
    return QStringView(textos_).sliced(limites_[limite], limites_[limite + 1] - limites_[limite]);
  }
  Moeda valor(size_t entrada) const { return entradas_[entrada].valor; }
  // What the entry found, once the engine knows: a new row, or the row's value before (none
  // when it was not read or no exact amount).
  void anotar(size_t entrada, bool nova, std::optional<Moeda> anterior) {
    entradas_[entrada].nova = nova;
    entradas_[entrada].anterior = anterior;
  }
  bool nova(size_t entrada) const { return entradas_[entrada].nova; }
  const std::optional<Moeda>& anterior(size_t entrada) const { return entradas_[entrada].anterior; }
  int64_t referencia(size_t entrada) const { return entradas_[entrada].referencia; }

  // Tells `ouvinte`, when there is one, of the entries from `de` to before `ate`, in order:
  // they are committed.
  void avisarConfirmadas(const Recordset::OuvinteDasConfirmadas& ouvinte, size_t de,
                         size_t ate) const;

  // Keeps the first `quantas` entries.
  void manter(size_t quantas);
  void limpar() { manter(0); }

 private:
  struct Entrada {
    int64_t referencia;
    Moeda valor;
    size_t primeiroLimite;  // in limites_: where its first key starts; its keys follow
    size_t chaves;
    bool nova = false;
    std::optional<Moeda> anterior;
  };

  QString textos_;
  std::vector<qsizetype> limites_;  // each key's start in textos_, then one past the last key
  std::vector<Entrada> entradas_;
};
