#pragma once

#include "database/DBEngine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The tool's short record of its last runs, beside the restore points (DBEngine keeps it): what
// made each point, an import's lists or a restore, and whether the last import made one at all.
// `diferencas` reads it to name the point it compares with; a run that changes nothing makes
// no point, and without the record the run before it would pass for the last one.
struct Execucao {
  enum class Tipo { Importacao, Restauracao };
  Tipo tipo = Tipo::Importacao;
  QDateTime quando;    // when it ended
  QStringList listas;  // an import's, named as the user gave them
  bool mudou = false;  // an import's: whether it changed the table (a point is made first)
  QString ponto;       // the point it made; empty when none
  QString restaurado;  // a restore's: the point it put back
};

namespace execucoes {

// How many runs the record keeps: the newest, those of more points than any shop keeps.
inline constexpr int kGuardadas = 200;

// Adds `execucao` as the newest run of `tabela`'s record. A run that made no point is kept only
// while it is the newest. What keeps the record from being written is swallowed: the record
// words reports, and the run's own outcome is what its user must hear.
void registrar(DBEngine& motor, const QString& tabela, const Execucao& execucao);

// The runs of the record, oldest first; none when there is no record or it cannot be read.
// Throws what reaching the database throws.
std::vector<Execucao> ler(DBEngine& motor, const QString& tabela);

}  // namespace execucoes
