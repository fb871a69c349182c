/*
 * Keeps a database's record of runs as the one row (id 1) of a server table named after the
 * points' table. ler checks that the table exists before selecting, so a missing table gives an
 * empty record rather than an error; gravar creates the table if needed, reads the row and upserts
 * what the callback makes of it, all in one transaction under an advisory lock keyed on the
 * table's name.
 */
#include "database/postgres/TabelaDoRegistro.h"

#include "database/postgres/Postgres.h"

using namespace Qt::StringLiterals;

namespace postgres::registro {

namespace {

QString nomeDoRegistro(const QString& tabela) { return tabela + u"_EXECUCOES"_s; }

QByteArray lerLinha(PGconn* conexao, const QString& tabela, const QString& banco) {
  Resultado linha = executar(
      conexao, u"SELECT registro FROM %1 WHERE id = 1"_s.arg(identificador(nomeDoRegistro(tabela))),
      banco);
  return PQntuples(linha.get()) == 0 ? QByteArray() : texto(linha.get(), 0, 0).toUtf8();
}

}  // namespace

QByteArray ler(PGconn* conexao, const QString& tabela, const QString& banco) {
  Resultado existe =
      executarComParametros(conexao, u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s,
                            {nomeDoRegistro(tabela).toUtf8()}, banco);
  // to_regclass yields NULL for a missing relation, so the row reads "t" only when the record
  // table is there.
  if (texto(existe.get(), 0, 0) != u"t") return {};
  return lerLinha(conexao, tabela, banco);
}

void gravar(PGconn* conexao, const QString& tabela,
            const std::function<QByteArray(const QByteArray&)>& mudar, const QString& banco) {
  const QString relacao = identificador(nomeDoRegistro(tabela));
  executar(conexao, u"BEGIN"_s, banco);
  try {
    // The points' own lock: the table is made once, and one run at a time reads and writes it.
    executarComParametros(conexao, u"SELECT pg_advisory_xact_lock(1415672439, hashtext($1))"_s,
                          {tabela.toUtf8()}, banco);
    executar(conexao,
             u"CREATE TABLE IF NOT EXISTS %1 (id integer PRIMARY KEY CHECK (id = 1), "
             u"registro text NOT NULL)"_s.arg(relacao),
             banco);
    // The row is read only after the lock is held, so the callback works on the last committed
    // record and no other gravar's change is overwritten.
    executarComParametros(conexao,
                          u"INSERT INTO %1 (id, registro) VALUES (1, $1) ON CONFLICT (id) DO "
                          u"UPDATE SET registro = excluded.registro"_s.arg(relacao),
                          {mudar(lerLinha(conexao, tabela, banco))}, banco);
    executar(conexao, u"COMMIT"_s, banco);
  } catch (...) {
    // Run directly with its result dropped, so a failing rollback cannot replace the error
    // rethrown next.
    PQclear(PQexec(conexao, "ROLLBACK"));
    throw;
  }
}

}  // namespace postgres::registro
