#pragma once

#include "database/CamposDaTabela.h"
#include "database/Erro.h"

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <functional>
#include <memory>

// Owning handles and the few routines every part of the server engine shares.
namespace postgres {

struct FechaConexao {
  void operator()(PGconn* conexao) const { PQfinish(conexao); }
};
struct LiberaResultado {
  void operator()(PGresult* resultado) const { PQclear(resultado); }
};

using Conexao = std::unique_ptr<PGconn, FechaConexao>;
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

// How messages name the server of `destino` (a URI or keyword string): host:port/dbname, from
// the destination and libpq's environment defaults; never the user or the password.
// Whether `destino` is a connection string libpq reads: a URI ("postgresql://…",
// "postgres://…") or keywords it knows ("host=… dbname=…"). A file name that merely holds "="
// is none.
bool ehConexao(const QString& destino);

QString nomeDoServidor(const QString& destino);

// Connects to `destino` with the session the engine works in: UTF-8, and commits that do not
// wait for the disk (synchronous_commit off: a crash of the server may lose the last fraction
// of a second of commits, never corrupt them). Throws 3024 when the server or the database
// cannot be reached, 3051 when the login is refused, with libpq's reason after the text.
Conexao conectar(const QString& destino, const QString& nome);

// The engine error a failed result stands for, by its SQLSTATE (or, without a result, by the
// state of the connection: a lost connection is 3043), naming `objeto` where the text names
// one and keeping the server's own words.
Erro erroDoServidor(PGconn* conexao, const PGresult* resultado, const QString& objeto);

// Waits for the next result of `conexao` without blocking the program: while it waits,
// `parar` (when set) is asked every 50 ms, and a true answer cancels the statement on the
// server (which then fails with 3059). Null when the query's results are over.
Resultado proximoResultado(PGconn* conexao, const std::function<bool()>* parar);

// Runs `sql` (statements without parameters) and waits for it; throws erroDoServidor when it
// fails. The last result, for statements that return rows.
Resultado executar(PGconn* conexao, const QString& sql, const QString& objeto,
                   const std::function<bool()>* parar = nullptr);

// Runs `sql` with text parameters and waits for it, as executar.
Resultado executarComParametros(PGconn* conexao, const QString& sql,
                                const std::vector<QByteArray>& parametros, const QString& objeto,
                                const std::function<bool()>* parar = nullptr);

// A text value of a result, decoded.
QString texto(const PGresult* resultado, int linha, int coluna);

}  // namespace postgres
