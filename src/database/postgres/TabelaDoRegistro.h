#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <functional>

// The server engine's record of runs (RegistroDeExecucoes.h): one row of <table>_EXECUCOES,
// beside the points' tables, made by the first run that writes it. Each routine works on the
// connection it is given; `banco` names the server in messages.
namespace postgres::registro {

// The record; empty while there is none.
QByteArray ler(PGconn* conexao, const QString& tabela, const QString& banco);

// Replaces the record with what `mudar` makes of it, in a transaction of its own that holds
// the points' lock of `tabela`.
void gravar(PGconn* conexao, const QString& tabela,
            const std::function<QByteArray(const QByteArray&)>& mudar, const QString& banco);

}  // namespace postgres::registro
