#pragma once

#include "database/DBEngine.h"

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The server engine's restore points: copies of a table's rows kept in two tables beside it,
// <table>_PONTOS (one row a point: its name, time, rows and fields) and <table>_PONTOS_LINHAS
// (the rows, field by field by name, with the point they belong to). Each routine works on the
// connection it is given; `banco` names the server in messages.
namespace postgres::pontos {

// Makes the points' tables of `tabela` when missing, and brings those of an earlier version
// up to date.
void exigirTabelas(PGconn* conexao, const QString& tabela, const QString& banco);

// As Database::criarPonto, in a transaction of its own.
DBEngine::Ponto criarPonto(PGconn* conexao, const QString& tabela, int manter,
                           const QString& banco);

// As DBEngine::listarPontos; none while the points' tables are not there.
std::vector<DBEngine::Ponto> listarPontos(PGconn* conexao, const QString& tabela,
                                          const QString& banco);

// As DBEngine::restaurarPonto, on a connection that holds the exclusive reservation.
DBEngine::Restauracao restaurarPonto(PGconn* conexao, const QString& nome, const QString& tabela,
                                     int manter, const QString& banco);

// As DBEngine::lerPonto, in a read-only transaction.
DBEngine::Ponto lerPonto(PGconn* conexao, const QString& nome, const QString& tabela,
                         const QString& indice, const QString& campoDoPreco,
                         const std::function<void(const QStringList&, Moeda)>& cadaLinha,
                         const QString& banco);

}  // namespace postgres::pontos
