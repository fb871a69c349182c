#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The file engine's record of runs (RegistroDeExecucoes.h): "execucoes.json" in the folder of
// the restore points of the database file `banco`, written whole and renamed into place.
namespace sqlite::registro {

// The record; empty when there is none.
QByteArray ler(const QString& banco);

// Replaces the record with what `mudar` makes of it, under the folder's lock (the points'
// folder is made when missing).
void gravar(const QString& banco, const std::function<QByteArray(const QByteArray&)>& mudar);

}  // namespace sqlite::registro
