#include "database/postgres/PontosDeRestauracao.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/MensagensDosMotores.h"
#include "database/postgres/Postgres.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace postgres::pontos {

namespace {

QString nomeDosPontos(const QString& tabela) { return tabela + u"_PONTOS"_s; }
QString nomeDasLinhas(const QString& tabela) { return tabela + u"_PONTOS_LINHAS"_s; }
QString pontos(const QString& tabela) { return identificador(nomeDosPontos(tabela)); }
QString linhasDosPontos(const QString& tabela) { return identificador(nomeDasLinhas(tabela)); }

// A point that is not there: none at all, or none of that name.
Erro semPonto(const QString& tabela, const QString& nome, const QString& banco) {
  return mensagens::semPonto(nome, banco, banco + u'/' + tabela + u"_PONTOS/"_s + nome);
}

// The fields of the table `relacao` as they stand now, in their order, with their types.
struct Coluna {
  QString nome;
  QString tipo;
  bool obrigatoria = false;
};
std::vector<Coluna> colunasDe(PGconn* conexao, const QString& relacao, const QString& banco) {
  Resultado colunas = executarComParametros(
      conexao,
      u"SELECT attname, format_type(atttypid, atttypmod), attnotnull FROM pg_attribute "
      u"WHERE attrelid = to_regclass(quote_ident($1)) AND attnum > 0 AND NOT attisdropped "
      u"ORDER BY attnum"_s,
      {relacao.toUtf8()}, banco);
  std::vector<Coluna> lista;
  for (int i = 0; i < PQntuples(colunas.get()); ++i) {
    lista.push_back({texto(colunas.get(), i, 0), texto(colunas.get(), i, 1),
                     texto(colunas.get(), i, 2) == u"t"});
  }
  return lista;
}

QStringList nomesDe(const std::vector<Coluna>& colunas) {
  QStringList nomes;
  for (const Coluna& coluna : colunas) nomes << coluna.nome;
  return nomes;
}

bool tem(const std::vector<Coluna>& colunas, const QString& nome) {
  return std::any_of(colunas.begin(), colunas.end(),
                     [&nome](const Coluna& coluna) { return coluna.nome == nome; });
}

// Whether the relation `nome` is there.
bool existeRelacao(PGconn* conexao, const QString& nome, const QString& banco) {
  Resultado existe = executarComParametros(
      conexao, u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s, {nome.toUtf8()}, banco);
  return texto(existe.get(), 0, 0) == u"t";
}

// A time the server gave in UTC ("YYYY-MM-DD HH24:MI:SS"), in the local time of messages.
QDateTime daHoraUtc(const QString& utc) {
  QDateTime quando = QDateTime::fromString(utc, u"yyyy-MM-dd HH:mm:ss"_s);
  quando.setTimeSpec(Qt::UTC);
  return quando.toLocalTime();
}

// A copy of the table's rows as a new point, inside the caller's transaction (READ COMMITTED:
// the copy is one statement, consistent by itself, and the name is chosen from what other runs
// have committed). Points are made one at a time, under a lock held to the transaction's end,
// so two runs never choose the same name. The name is the server's time in UTC, whatever the
// station's clock says; within a second the number is one past the highest, so names never
// repeat. Rows are copied field by field by name: another program may have rebuilt the table
// in another order, or given it a field the points did not have yet (the points' table gets it
// too). `id`: the new point's, the order points were made in.
DBEngine::Ponto copiarParaPonto(PGconn* conexao, const QString& tabela, const QString& banco,
                                QByteArray* id = nullptr) {
  executarComParametros(conexao, u"SELECT pg_advisory_xact_lock(1415672439, hashtext($1))"_s,
                        {tabela.toUtf8()}, banco);
  const std::vector<Coluna> daTabela = colunasDe(conexao, tabela, banco);
  const std::vector<Coluna> dosPontos = colunasDe(conexao, nomeDasLinhas(tabela), banco);
  for (const Coluna& coluna : daTabela) {
    if (!tem(dosPontos, coluna.nome)) {
      executar(conexao,
               u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(linhasDosPontos(tabela),
                                                        identificador(coluna.nome), coluna.tipo),
               banco);
    }
  }
  for (const Coluna& coluna : dosPontos) {
    // A field the table no longer has stays empty in new points.
    if (coluna.obrigatoria && coluna.nome != u"ponto" && !tem(daTabela, coluna.nome)) {
      executar(conexao,
               u"ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL"_s.arg(linhasDosPontos(tabela),
                                                                     identificador(coluna.nome)),
               banco);
    }
  }
  Resultado agora = executar(
      conexao, u"SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD_HH24-MI-SS\"Z\"')"_s, banco);
  const QString base = texto(agora.get(), 0, 0);
  Resultado maior = executarComParametros(
      conexao,
      u"SELECT coalesce(max(CASE WHEN nome = $1 THEN 1 ELSE substr(nome, length($1) + 2)::int "
      u"END), 0) FROM %1 WHERE nome = $1 OR nome ~ ('^' || $1 || '_[0-9]+$')"_s.arg(pontos(tabela)),
      {base.toUtf8()}, banco);
  const int numero = texto(maior.get(), 0, 0).toInt() + 1;
  const QString nomeDoPonto = numero == 1 ? base : base + u'_' + QString::number(numero);
  Resultado ponto = executarComParametros(
      conexao,
      u"INSERT INTO %1 (nome, linhas, colunas) VALUES ($1, 0, ARRAY(SELECT attname::text FROM "
      u"pg_attribute WHERE attrelid = to_regclass(quote_ident($2)) AND attnum > 0 AND NOT "
      u"attisdropped ORDER BY attnum)) "
      u"RETURNING id, to_char(quando AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(
          pontos(tabela)),
      {nomeDoPonto.toUtf8(), tabela.toUtf8()}, banco);
  const QByteArray novo = texto(ponto.get(), 0, 0).toUtf8();
  if (id) *id = novo;
  executarComParametros(
      conexao,
      sql::copiarLinhas(dialeto(), nomeDasLinhas(tabela), tabela, nomesDe(daTabela),
                        {{u"ponto"_s, dialeto().parametro(1)}}),
      {novo}, banco);
  Resultado linhas = executarComParametros(
      conexao,
      u"UPDATE %1 SET linhas = (SELECT count(*) FROM %2 WHERE ponto = $1) WHERE id = $1 "
      u"RETURNING linhas"_s.arg(pontos(tabela), linhasDosPontos(tabela)),
      {novo}, banco);
  return {nomeDoPonto, daHoraUtc(texto(ponto.get(), 0, 1)), texto(linhas.get(), 0, 0).toLongLong(),
          std::nullopt};
}

// Keeps the newest `manter` points, newest by the order they were made in (never by a time:
// clocks go back, and a name or a time written by another program says nothing), and always
// the point `feito`, just made. Below 1, none is deleted.
void manterOsMaisNovos(PGconn* conexao, const QString& tabela, int manter, const QByteArray& feito,
                       const QString& banco) {
  if (manter < 1) return;
  executarComParametros(conexao,
                        u"DELETE FROM %1 WHERE id <> $2 AND id NOT IN (SELECT id FROM %1 "
                        u"ORDER BY id DESC LIMIT $1)"_s.arg(pontos(tabela)),
                        {QByteArray::number(manter), feito}, banco);
}

// The point `nome` (the newest when empty) of `tabela`'s points: id, name, time in UTC, rows and,
// with `comColunas`, the fields it holds (NULL otherwise: points' tables of an earlier version,
// which only a run that makes a point brings up to date, lack them); 3024 when there is none.
Resultado escolherPonto(PGconn* conexao, const QString& tabela, const QString& nome,
                        const QString& banco, bool comColunas) {
  Resultado escolhido = executarComParametros(
      conexao,
      u"SELECT id, nome, to_char(quando AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), linhas, "
      u"%2 FROM %1 WHERE $1 = '' OR nome = $1 ORDER BY id DESC LIMIT 1"_s.arg(
          pontos(tabela), comColunas ? u"colunas"_s : u"NULL::text[]"_s),
      {nome.toUtf8().isNull() ? QByteArray("") : nome.toUtf8()}, banco);
  if (PQntuples(escolhido.get()) == 0) throw semPonto(tabela, nome, banco);
  return escolhido;
}

}  // namespace

void exigirTabelas(PGconn* conexao, const QString& tabela, const QString& banco) {
  // `colunas`: the fields a point holds, by name (NULL in points made before it was kept: those
  // hold the fields of the rows' table). Added only when missing: an ALTER TABLE would wait for
  // every other run's point in the making.
  executar(conexao,
           u"CREATE TABLE IF NOT EXISTS %1 (id bigserial PRIMARY KEY, nome text UNIQUE NOT NULL, "
           u"quando timestamptz NOT NULL DEFAULT now(), linhas bigint NOT NULL, "
           u"colunas text[]);"_s.arg(pontos(tabela)),
           banco);
  Resultado temColunas = executarComParametros(
      conexao,
      u"SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
      u"AND attname = 'colunas' AND NOT attisdropped"_s,
      {nomeDosPontos(tabela).toUtf8()}, banco);
  if (texto(temColunas.get(), 0, 0) == u"0") {
    executar(conexao,
             u"ALTER TABLE %1 ADD COLUMN IF NOT EXISTS colunas text[]"_s.arg(pontos(tabela)),
             banco);
  }
  executar(conexao,
           u"CREATE TABLE IF NOT EXISTS %2 (ponto bigint NOT NULL REFERENCES %1 (id) "
           u"ON DELETE CASCADE, LIKE %3);"
           u"CREATE INDEX IF NOT EXISTS %4 ON %2 (ponto);"_s.arg(
               pontos(tabela), linhasDosPontos(tabela), identificador(tabela),
               identificador(tabela + u"_PONTOS_LINHAS_PONTO"_s)),
           banco);
}

DBEngine::Ponto criarPonto(PGconn* conexao, const QString& tabela, int manter,
                           const QString& banco) {
  exigirTabelas(conexao, tabela, banco);
  // Readers and writers of the table go on meanwhile.
  executar(conexao, u"BEGIN ISOLATION LEVEL READ COMMITTED"_s, banco);
  try {
    QByteArray id;
    DBEngine::Ponto ponto = copiarParaPonto(conexao, tabela, banco, &id);
    manterOsMaisNovos(conexao, tabela, manter, id, banco);
    executar(conexao, u"COMMIT"_s, banco);
    return ponto;
  } catch (...) {
    PQclear(PQexec(conexao, "ROLLBACK"));
    throw;
  }
}

std::vector<DBEngine::Ponto> listarPontos(PGconn* conexao, const QString& tabela,
                                          const QString& banco) {
  std::vector<DBEngine::Ponto> lista;
  if (!existeRelacao(conexao, nomeDosPontos(tabela), banco)) return lista;
  Resultado todos =
      executar(conexao,
               u"SELECT nome, to_char(quando AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), linhas "
               u"FROM %1 ORDER BY id DESC"_s.arg(pontos(tabela)),
               banco);
  for (int i = 0; i < PQntuples(todos.get()); ++i) {
    lista.push_back({texto(todos.get(), i, 0), daHoraUtc(texto(todos.get(), i, 1)),
                     texto(todos.get(), i, 2).toLongLong(), std::nullopt});
  }
  return lista;
}

DBEngine::Restauracao restaurarPonto(PGconn* c, const QString& nome, const QString& tabela,
                                     int manter, const QString& banco) {
  exigirTabelas(c, tabela, banco);
  // One transaction: until its commit every reader sees the old table whole, and after it the
  // restored one; a kill in between leaves the old one.
  executar(c, u"BEGIN"_s, banco);
  Resultado escolhido = escolherPonto(c, tabela, nome, banco, true);
  const DBEngine::Ponto restaurado{texto(escolhido.get(), 0, 1),
                                   daHoraUtc(texto(escolhido.get(), 0, 2)),
                                   texto(escolhido.get(), 0, 3).toLongLong(), std::nullopt};
  // Every field of the table as it is now must be in the point, by name, before anything
  // changes: a point without one cannot give the rows back whole.
  QStringList doPonto;
  if (PQgetisnull(escolhido.get(), 0, 4)) {
    doPonto = nomesDe(colunasDe(c, nomeDasLinhas(tabela), banco));
  } else {
    Resultado nomes = executarComParametros(c, u"SELECT unnest($1::text[])"_s,
                                            {texto(escolhido.get(), 0, 4).toUtf8()}, banco);
    for (int i = 0; i < PQntuples(nomes.get()); ++i) doPonto << texto(nomes.get(), i, 0);
  }
  const QStringList daTabela = nomesDe(colunasDe(c, tabela, banco));
  for (const QString& campo : daTabela) {
    if (!doPonto.contains(campo)) {
      throw Erro(erros::kItemNaoEncontrado, erros::descricao(erros::kItemNaoEncontrado, campo) +
                                                u" O ponto de restauração "_s + restaurado.nome +
                                                u" não tem esse campo da tabela "_s + tabela +
                                                u"; nada foi mudado."_s);
    }
  }
  QByteArray idAnterior;
  const DBEngine::Ponto anterior = copiarParaPonto(c, tabela, banco, &idAnterior);
  executar(c, sql::apagarTudo(dialeto(), tabela), banco);
  Resultado postas =
      executarComParametros(c,
                            sql::copiarLinhas(dialeto(), tabela, nomeDasLinhas(tabela), daTabela,
                                              {}, sql::igual(dialeto(), u"ponto"_s, 1)),
                            {texto(escolhido.get(), 0, 0).toUtf8()}, banco);
  // A trigger of the table that discards rows must not leave a table short of the point's.
  if (const int64_t linhas = QByteArray(PQcmdTuples(postas.get())).toLongLong();
      linhas != *restaurado.linhas) {
    throw mensagens::restauracaoIncompleta(tabela, linhas, *restaurado.linhas);
  }
  // Below 1 no point is deleted: the restore still made its own, to be undone.
  manterOsMaisNovos(c, tabela, manter, idAnterior, banco);
  executar(c, u"COMMIT"_s, banco);
  return {restaurado, anterior};
}

DBEngine::Ponto lerPonto(PGconn* c, const QString& nome, const QString& tabela,
                         const QString& indice, const QString& campoDoPreco,
                         const std::function<void(const QStringList&, Moeda)>& cadaLinha,
                         const QString& banco) {
  executar(c, u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s, banco);
  // Read-only: the points' tables are not made here, and without them there is no point.
  if (!existeRelacao(c, nomeDosPontos(tabela), banco)) throw semPonto(tabela, nome, banco);
  Resultado escolhido = escolherPonto(c, tabela, nome, banco, false);
  // The key fields are those of the table's index now; a point holds them by name.
  const QStringList campos = camposDoIndice(c, tabela, indice, banco);
  if (campos.isEmpty()) throw Erro::doCatalogo(erros::kNaoEhIndice, indice);
  // Through a cursor, a slice at a time: a point may hold more rows than memory should.
  executarComParametros(
      c,
      u"DECLARE linhas_do_ponto NO SCROLL CURSOR FOR SELECT %1, %2 FROM %3 WHERE ponto = $1"_s.arg(
          sql::lista(dialeto(), campos), identificador(campoDoPreco), linhasDosPontos(tabela)),
      {texto(escolhido.get(), 0, 0).toUtf8()}, banco);
  const int precoNaColuna = static_cast<int>(campos.size());
  QStringList valores;
  int64_t lidas = 0;
  for (;;) {
    Resultado linhas = executar(c, u"FETCH 10000 FROM linhas_do_ponto"_s, banco);
    if (PQntuples(linhas.get()) == 0) break;
    for (int i = 0; i < PQntuples(linhas.get()); ++i, ++lidas) {
      valores.clear();
      for (int j = 0; j < precoNaColuna; ++j) valores << texto(linhas.get(), i, j);
      std::optional<Moeda> preco;
      if (!PQgetisnull(linhas.get(), i, precoNaColuna)) {
        preco = Moeda::deTexto(PQgetvalue(linhas.get(), i, precoNaColuna));
      }
      if (!preco) throw mensagens::naoMonetarioNoPonto(campoDoPreco, valores);
      cadaLinha(valores, *preco);
    }
  }
  executar(c, u"COMMIT"_s, banco);
  return {texto(escolhido.get(), 0, 1), daHoraUtc(texto(escolhido.get(), 0, 2)), lidas,
          std::nullopt};
}

}  // namespace postgres::pontos
