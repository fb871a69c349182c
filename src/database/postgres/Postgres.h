#pragma once

#include "base/Erro.h"
#include "database/CamposDaTabela.h"
#include "database/Dialeto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The few routines every part of the server engine shares.
namespace postgres {

// PostgreSQL's SQL: "$1" parameters, rows named by "ctid", texts in collation "C" under a unique
// index over the keys folded (postgres::dobra), amounts numeric(19, 4).
const Dialeto& dialeto();

// Closes the connection, forgetting what the engine noted about it.
void fecharConexao(PGconn* conexao);

// Owning handles, so that no path, normal or exceptional, leaks a connection or a result.
struct FechaConexao {
  void operator()(PGconn* conexao) const { fecharConexao(conexao); }
};
struct LiberaResultado {
  void operator()(PGresult* resultado) const { PQclear(resultado); }
};

using Conexao = std::unique_ptr<PGconn, FechaConexao>;
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

// Whether `destino` names a server: a URI ("postgresql://…", "postgres://…") or a keyword string
// ("host=… dbname=…"), read or not. A keyword string libpq rejects is still a server's (a
// keyword mistyped must never turn the destination into a file named with its password), save
// one word that looks like a path ("precos=2026/Paletra.mdb", "a=b.mdb") and starts with no
// keyword libpq knows.
bool ehConexao(const QString& destino);

// What libpq objects to in the server destination `destino`, passwords masked; empty when it
// reads it.
QString problemaDaConexao(const QString& destino);

// `texto` with every password masked as "***": a URI's ("postgresql://u:***@h"), a keyword's
// ("password=***", "sslpassword='***'" quoted or not), and every other place where it repeats a
// password `destino` holds, as written there or as libpq reads it.
QString mascararSenhas(QString texto, const QString& destino = {});

// Where `destino` writes its passwords, as (start, length) in it: what a copy of it that
// others can read (the process's arguments) must lose.
std::vector<std::pair<qsizetype, qsizetype>> trechosDasSenhas(const QString& destino);

// How messages name the server of `destino` (a URI or keyword string): host:port/dbname, from
// the destination and libpq's environment defaults; never the user or the password.
QString nomeDoServidor(const QString& destino);

// Connects to `destino` with the session the engine works in: UTF-8, and commits that do not
// wait for the disk (synchronous_commit off: a crash of the server may lose the last fraction
// of a second of commits, never corrupt them). TCP keepalives are on unless the destination
// sets them itself, so that a connection a firewall dropped is found dead, not waited on.
// Throws 3024 when the server or the database cannot be reached, 3051 when the login is
// refused, with libpq's reason (passwords masked) after the text.
Conexao conectar(const QString& destino, const QString& nome);

// Whether the server of `destino` answers that it has no database of the name `destino` gives
// (asked through its maintenance database, where the login may connect to one). A server that
// does not answer, refuses the login or cannot be asked says nothing of the kind: false.
bool semOBanco(const QString& destino);

// Refuses (3000) a connection whose session is not the server's own from one transaction to
// the next: a pooler in transaction mode hands each transaction to whichever server session is
// free, and a session's advisory locks and prepared statements would stay behind with it.
// `destino` is connected to once more for the check.
void exigirSessaoPropria(PGconn* conexao, const QString& destino, const QString& nome);

// Marks `conexao` as holding a run's reservation for as long as this lives: an error of it
// once its session is gone says that the reservation was lost.
class MarcaDeReserva {
 public:
  explicit MarcaDeReserva(PGconn* conexao);
  ~MarcaDeReserva();
  MarcaDeReserva(const MarcaDeReserva&) = delete;
  MarcaDeReserva& operator=(const MarcaDeReserva&) = delete;

 private:
  PGconn* conexao_;
};

// The engine error a failed result stands for, by its SQLSTATE (or, without a result, by the
// state of the connection: a lost connection is 3043), naming `objeto` where the text names
// one and keeping the server's own words.
Erro erroDoServidor(PGconn* conexao, const PGresult* resultado, const QString& objeto);

// Waits for the next result of `conexao` without blocking the program: while it waits,
// `parar` (when set) is asked every 50 ms, and a true answer cancels the statement on the
// server (which then fails with 3059; a statement the server cancels by itself, for its
// statement_timeout say, fails with the server's reason instead). Null when the query's
// results are over.
Resultado proximoResultado(PGconn* conexao, const std::function<bool()>* parar);

// Runs `sql` (statements without parameters) and waits for it; throws erroDoServidor when it
// fails. The last result, for statements that return rows.
Resultado executar(PGconn* conexao, const QString& sql, const QString& objeto,
                   const std::function<bool()>* parar = nullptr);

// Runs `sql` with text parameters and waits for it, as executar.
Resultado executarComParametros(PGconn* conexao, const QString& sql,
                                const std::vector<QByteArray>& parametros, const QString& objeto,
                                const std::function<bool()>* parar = nullptr);

// The index `indice` of `tabela` (its name compared ignoring case), column by column in its
// order: the field each holds, and how an ON CONFLICT names the column (the field, or the
// expression the index is over: the field folded as dobra::kFuncao folds it). No fields when the
// table has no such index, or one over an expression of another kind.
struct IndiceDaTabela {
  QString nome;        // as the catalogue holds it
  QString referencia;  // as a statement names it, in its schema
  QStringList campos;
  QStringList alvos;
  // A column compares by a collation that takes more than letter case for equal (an ICU
  // collation, as tables made by earlier versions have): the tool cannot write by its keys.
  bool colacaoNaoDeterministica = false;
  // The session only reads (default_transaction_read_only).
  bool somenteLeitura = false;
};
IndiceDaTabela lerIndice(PGconn* conexao, const QString& tabela, const QString& indice,
                         const QString& objeto);

// The fields of the index `indice` of `tabela`, as lerIndice finds them.
QStringList camposDoIndice(PGconn* conexao, const QString& tabela, const QString& indice,
                           const QString& objeto);

// A text value of a result, decoded.
QString texto(const PGresult* resultado, int linha, int coluna);

}  // namespace postgres
