#include "database/postgres/PostgresEngine.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/postgres/Postgres.h"
#include "database/postgres/PostgresDatabase.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace postgres {

namespace {

// The advisory lock of the tool's runs: a class of our own; the server keeps advisory locks per
// database already, so the engine needs no name of a table for it.
constexpr char kChaveDaReserva[] = "1415672438, 0";

QString pontos(const QString& tabela) { return identificador(tabela + u"_PONTOS"_s); }
QString linhasDosPontos(const QString& tabela) {
  return identificador(tabela + u"_PONTOS_LINHAS"_s);
}

// A point that is not there: none at all, or none of that name.
Erro semPonto(const QString& tabela, const QString& nome, const QString& banco) {
  return nome.isEmpty() ? Erro(erros::kArquivoBancoNaoEncontrado,
                               u"Não há pontos de restauração em "_s + banco + u'.')
                        : Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado,
                                           banco + u'/' + tabela + u"_PONTOS/"_s + nome);
}

class ReservaPostgres final : public DBEngine::Reserva {
 public:
  explicit ReservaPostgres(std::shared_ptr<SessaoReservada> sessao) : sessao_(std::move(sessao)) {}
  ~ReservaPostgres() override {
    // The lock is the session's and ends with its connection; a database still open on it
    // keeps the connection, so the lock is given back here, when the session can take a
    // statement.
    PGconn* conexao = sessao_->conexao.get();
    if (sessao_->comBanco && PQstatus(conexao) == CONNECTION_OK &&
        PQpipelineStatus(conexao) == PQ_PIPELINE_OFF && !PQisBusy(conexao)) {
      PQclear(PQexec(conexao, "SELECT pg_advisory_unlock_all()"));
    }
  }
  ReservaPostgres(const ReservaPostgres&) = delete;
  ReservaPostgres& operator=(const ReservaPostgres&) = delete;

 private:
  std::shared_ptr<SessaoReservada> sessao_;
};

void exigirTabelasDosPontos(PGconn* conexao, const QString& tabela, const QString& nome) {
  // `colunas`: the fields a point holds, by name (NULL in points made before it was kept: those
  // hold the fields of the rows' table). Added only when missing: an ALTER TABLE would wait for
  // every other run's point in the making.
  executar(conexao,
           u"CREATE TABLE IF NOT EXISTS %1 (id bigserial PRIMARY KEY, nome text UNIQUE NOT NULL, "
           u"quando timestamptz NOT NULL DEFAULT now(), linhas bigint NOT NULL, "
           u"colunas text[]);"_s.arg(pontos(tabela)),
           nome);
  Resultado temColunas = executarComParametros(
      conexao,
      u"SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
      u"AND attname = 'colunas' AND NOT attisdropped"_s,
      {(tabela + u"_PONTOS"_s).toUtf8()}, nome);
  if (texto(temColunas.get(), 0, 0) == u"0") {
    executar(conexao,
             u"ALTER TABLE %1 ADD COLUMN IF NOT EXISTS colunas text[]"_s.arg(pontos(tabela)), nome);
  }
  executar(conexao,
           u"CREATE TABLE IF NOT EXISTS %2 (ponto bigint NOT NULL REFERENCES %1 (id) "
           u"ON DELETE CASCADE, LIKE %3);"
           u"CREATE INDEX IF NOT EXISTS %4 ON %2 (ponto);"_s.arg(
               pontos(tabela), linhasDosPontos(tabela), identificador(tabela),
               identificador(tabela + u"_PONTOS_LINHAS_PONTO"_s)),
           nome);
}

// The fields of the table `relacao` as they stand now, in their order, with their types.
struct Coluna {
  QString nome;
  QString tipo;
  bool obrigatoria = false;
};
std::vector<Coluna> colunasDe(PGconn* conexao, const QString& relacao, const QString& nome) {
  Resultado colunas = executarComParametros(
      conexao,
      u"SELECT attname, format_type(atttypid, atttypmod), attnotnull FROM pg_attribute "
      u"WHERE attrelid = to_regclass(quote_ident($1)) AND attnum > 0 AND NOT attisdropped "
      u"ORDER BY attnum"_s,
      {relacao.toUtf8()}, nome);
  std::vector<Coluna> lista;
  for (int i = 0; i < PQntuples(colunas.get()); ++i) {
    lista.push_back({texto(colunas.get(), i, 0), texto(colunas.get(), i, 1),
                     texto(colunas.get(), i, 2) == u"t"});
  }
  return lista;
}

QString listaDeNomes(const std::vector<Coluna>& colunas) {
  QStringList nomes;
  for (const Coluna& coluna : colunas) nomes << identificador(coluna.nome);
  return nomes.join(u", "_s);
}

bool tem(const std::vector<Coluna>& colunas, const QString& nome) {
  return std::any_of(colunas.begin(), colunas.end(),
                     [&nome](const Coluna& coluna) { return coluna.nome == nome; });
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
DBEngine::Ponto copiarParaPonto(PGconn* conexao, const QString& tabela, const QString& nome,
                                QByteArray* id = nullptr) {
  executarComParametros(conexao, u"SELECT pg_advisory_xact_lock(1415672439, hashtext($1))"_s,
                        {tabela.toUtf8()}, nome);
  const std::vector<Coluna> daTabela = colunasDe(conexao, tabela, nome);
  const std::vector<Coluna> dosPontos = colunasDe(conexao, tabela + u"_PONTOS_LINHAS"_s, nome);
  for (const Coluna& coluna : daTabela) {
    if (!tem(dosPontos, coluna.nome)) {
      executar(conexao,
               u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(linhasDosPontos(tabela),
                                                        identificador(coluna.nome), coluna.tipo),
               nome);
    }
  }
  for (const Coluna& coluna : dosPontos) {
    // A field the table no longer has stays empty in new points.
    if (coluna.obrigatoria && coluna.nome != u"ponto" && !tem(daTabela, coluna.nome)) {
      executar(conexao,
               u"ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL"_s.arg(linhasDosPontos(tabela),
                                                                     identificador(coluna.nome)),
               nome);
    }
  }
  Resultado agora = executar(
      conexao, u"SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD_HH24-MI-SS\"Z\"')"_s, nome);
  const QString base = texto(agora.get(), 0, 0);
  Resultado maior = executarComParametros(
      conexao,
      u"SELECT coalesce(max(CASE WHEN nome = $1 THEN 1 ELSE substr(nome, length($1) + 2)::int "
      u"END), 0) FROM %1 WHERE nome = $1 OR nome ~ ('^' || $1 || '_[0-9]+$')"_s.arg(pontos(tabela)),
      {base.toUtf8()}, nome);
  const int numero = texto(maior.get(), 0, 0).toInt() + 1;
  const QString nomeDoPonto = numero == 1 ? base : base + u'_' + QString::number(numero);
  Resultado ponto = executarComParametros(
      conexao,
      u"INSERT INTO %1 (nome, linhas, colunas) VALUES ($1, 0, ARRAY(SELECT attname::text FROM "
      u"pg_attribute WHERE attrelid = to_regclass(quote_ident($2)) AND attnum > 0 AND NOT "
      u"attisdropped ORDER BY attnum)) "
      u"RETURNING id, to_char(quando AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')"_s.arg(
          pontos(tabela)),
      {nomeDoPonto.toUtf8(), tabela.toUtf8()}, nome);
  const QByteArray novo = texto(ponto.get(), 0, 0).toUtf8();
  if (id) *id = novo;
  const QString campos = listaDeNomes(daTabela);
  executarComParametros(conexao,
                        u"INSERT INTO %1 (ponto, %3) SELECT $1, %3 FROM %2"_s.arg(
                            linhasDosPontos(tabela), identificador(tabela), campos),
                        {novo}, nome);
  Resultado linhas = executarComParametros(
      conexao,
      u"UPDATE %1 SET linhas = (SELECT count(*) FROM %2 WHERE ponto = $1) WHERE id = $1 "
      u"RETURNING linhas"_s.arg(pontos(tabela), linhasDosPontos(tabela)),
      {novo}, nome);
  return {nomeDoPonto, daHoraUtc(texto(ponto.get(), 0, 1)), texto(linhas.get(), 0, 0).toLongLong(),
          std::nullopt};
}

// Keeps the newest `manter` points, newest by the order they were made in (never by a time:
// clocks go back, and a name or a time written by another program says nothing), and always
// the point `feito`, just made. Below 1, none is deleted.
void manterOsMaisNovos(PGconn* conexao, const QString& tabela, int manter, const QByteArray& feito,
                       const QString& nome) {
  if (manter < 1) return;
  executarComParametros(conexao,
                        u"DELETE FROM %1 WHERE id <> $2 AND id NOT IN (SELECT id FROM %1 "
                        u"ORDER BY id DESC LIMIT $1)"_s.arg(pontos(tabela)),
                        {QByteArray::number(manter), feito}, nome);
}

}  // namespace

PostgresEngine::PostgresEngine(QString destino) : destino_(std::move(destino)) {
  if (const QString problema = problemaDaConexao(destino_); !problema.isEmpty()) {
    throw Erro(erros::kArgumentoInvalido,
               erros::descricao(erros::kArgumentoInvalido) +
                   u" O destino não é uma conexão do PostgreSQL que se possa ler: "_s + problema +
                   u'.');
  }
  nome_ = nomeDoServidor(destino_);
}

bool PostgresEngine::existe(Yielder& eventos) {
  // Whether the server answers is told by opening it, with libpq's reason.
  eventos.yieldToEvents();
  return true;
}

std::unique_ptr<Database> PostgresEngine::OpenDatabase(bool /*exclusivo*/, bool somenteLeitura,
                                                       std::chrono::milliseconds espera) {
  // A server has no exclusive open; runs keep out of each other through reservar(). A writer
  // opened under a live reservation writes through the reservation's own session.
  // Read-only opens make their transactions read-only; a writer never turns it off, so that a
  // destination that asks for read-only transactions (options=-c
  // default_transaction_read_only=on) is refused every write.
  QString sessao = u"SET lock_timeout TO %1;"_s.arg(espera.count());
  if (somenteLeitura) sessao += u" SET default_transaction_read_only TO on;"_s;
  if (std::shared_ptr<SessaoReservada> reservada = reservada_.lock();
      !somenteLeitura && reservada && !reservada->comBanco) {
    executar(reservada->conexao.get(), sessao, nome_);
    return std::make_unique<PostgresDatabase>(std::move(reservada), nome_);
  }
  Conexao conexao = conectar(destino_, nome_);
  executar(conexao.get(), sessao, nome_);
  return std::make_unique<PostgresDatabase>(std::move(conexao), nome_);
}

void PostgresEngine::criar(const DefinicaoDeTabela& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  PGconn* c = conexao.get();
  Resultado icu =
      executar(c, u"SELECT count(*) FROM pg_collation WHERE collprovider = 'i'"_s, nome_);
  if (texto(icu.get(), 0, 0) == u"0") {
    throw Erro::comDetalhe(erros::kMotorGenerico,
                           u"o servidor não tem as colações ICU, de que a tabela precisa para "
                           u"comparar textos sem distinguir maiúsculas; use um servidor "
                           u"PostgreSQL compilado com ICU (o do Debian é)"_s,
                           nome_);
  }
  Resultado existe = executarComParametros(c, u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s,
                                           {tabela.nome.toUtf8()}, nome_);
  if (texto(existe.get(), 0, 0) == u"t") {
    throw Erro::doCatalogo(erros::kBancoJaExiste, nome_ + u'/' + tabela.nome);
  }
  const QString colacao = identificador(QString::fromUtf16(kColacao));
  QStringList campos;
  for (const DefinicaoDeTabela::Campo& campo : tabela.campos) {
    campos << (campo.tamanho
                   ? u"%1 varchar(%2) COLLATE %3 NOT NULL DEFAULT ''"_s
                         .arg(identificador(campo.nome))
                         .arg(*campo.tamanho)
                         .arg(colacao)
                   : u"%1 numeric(19, 4) NOT NULL DEFAULT 0"_s.arg(identificador(campo.nome)));
  }
  QStringList chaves;
  for (const QString& campo : tabela.camposDoIndice) chaves << identificador(campo);
  executar(c,
           u"BEGIN;"
           u"CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und-u-ks-level2', "
           u"deterministic = false);"
           u"CREATE TABLE %2 (%3);"
           u"CREATE UNIQUE INDEX %4 ON %2 (%5);"
           u"COMMIT;"_s.arg(colacao, identificador(tabela.nome), campos.join(u", "_s),
                            identificador(tabela.indice), chaves.join(u", "_s)),
           nome_);
  exigirTabelasDosPontos(c, tabela.nome, nome_);
}

std::unique_ptr<DBEngine::Reserva> PostgresEngine::reservar(ModoDeReserva modo) {
  return std::make_unique<ReservaPostgres>(reservarSessao(modo));
}

std::shared_ptr<SessaoReservada> PostgresEngine::reservarSessao(ModoDeReserva modo) {
  Conexao conexao = conectar(destino_, nome_);
  // A session lock is only worth anything in a session of our own.
  exigirSessaoPropria(conexao.get(), destino_, nome_);
  const QString funcao = modo == ModoDeReserva::Exclusiva ? u"pg_try_advisory_lock"_s
                                                          : u"pg_try_advisory_lock_shared"_s;
  Resultado tomada = executar(
      conexao.get(), u"SELECT %1(%2)"_s.arg(funcao, QString::fromLatin1(kChaveDaReserva)), nome_);
  if (texto(tomada.get(), 0, 0) != u"t") {
    throw Erro(erros::kEmUso, erros::descricao(erros::kEmUso, nome_) +
                                  u" Outra importação está em andamento; tente de novo quando "
                                  u"ela terminar."_s);
  }
  auto sessao = std::make_shared<SessaoReservada>(std::move(conexao));
  reservada_ = sessao;
  return sessao;
}

void PostgresEngine::compactar(const QString& tabela, Yielder& eventos, Clock& /*relogio*/) {
  eventos.yieldToEvents();
  // On the reservation's session when the run holds one: a reservation lost by then is the
  // run's error too.
  const std::shared_ptr<SessaoReservada> reservada = reservada_.lock();
  Conexao propria;
  if (!reservada || reservada->comBanco) propria = conectar(destino_, nome_);
  executar(propria ? propria.get() : reservada->conexao.get(),
           u"VACUUM (ANALYZE) "_s + identificador(tabela), nome_);
}

DBEngine::Ponto PostgresEngine::criarPonto(Database& banco, const QString& tabela, int manter) {
  PGconn* conexao = daqui(banco).conexao();
  exigirTabelasDosPontos(conexao, tabela, nome_);
  // Readers and writers of the table go on meanwhile.
  executar(conexao, u"BEGIN ISOLATION LEVEL READ COMMITTED"_s, nome_);
  try {
    QByteArray id;
    Ponto ponto = copiarParaPonto(conexao, tabela, nome_, &id);
    manterOsMaisNovos(conexao, tabela, manter, id, nome_);
    executar(conexao, u"COMMIT"_s, nome_);
    return ponto;
  } catch (...) {
    PQclear(PQexec(conexao, "ROLLBACK"));
    throw;
  }
}

std::vector<DBEngine::Ponto> PostgresEngine::listarPontos(const QString& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  Resultado existe =
      executarComParametros(conexao.get(), u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s,
                            {(tabela + u"_PONTOS"_s).toUtf8()}, nome_);
  std::vector<Ponto> lista;
  if (texto(existe.get(), 0, 0) != u"t") return lista;
  Resultado todos =
      executar(conexao.get(),
               u"SELECT nome, to_char(quando AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), linhas "
               u"FROM %1 ORDER BY id DESC"_s.arg(pontos(tabela)),
               nome_);
  for (int i = 0; i < PQntuples(todos.get()); ++i) {
    lista.push_back({texto(todos.get(), i, 0), daHoraUtc(texto(todos.get(), i, 1)),
                     texto(todos.get(), i, 2).toLongLong(), std::nullopt});
  }
  return lista;
}

namespace {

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

DBEngine::Restauracao PostgresEngine::restaurarPonto(const QString& nome, const QString& tabela,
                                                     int manter, Yielder& eventos) {
  eventos.yieldToEvents();
  // The restore works on the session of its reservation: losing one loses the other.
  const std::shared_ptr<SessaoReservada> reserva = reservarSessao(ModoDeReserva::Exclusiva);
  PGconn* c = reserva->conexao.get();
  exigirTabelasDosPontos(c, tabela, nome_);
  // One transaction: until its commit every reader sees the old table whole, and after it the
  // restored one; a kill in between leaves the old one.
  executar(c, u"BEGIN"_s, nome_);
  Resultado escolhido = escolherPonto(c, tabela, nome, nome_, true);
  const Ponto restaurado{texto(escolhido.get(), 0, 1), daHoraUtc(texto(escolhido.get(), 0, 2)),
                         texto(escolhido.get(), 0, 3).toLongLong(), std::nullopt};
  // Every field of the table as it is now must be in the point, by name, before anything
  // changes: a point without one cannot give the rows back whole.
  QStringList doPonto;
  if (PQgetisnull(escolhido.get(), 0, 4)) {
    for (const Coluna& coluna : colunasDe(c, tabela + u"_PONTOS_LINHAS"_s, nome_)) {
      doPonto << coluna.nome;
    }
  } else {
    Resultado nomes = executarComParametros(c, u"SELECT unnest($1::text[])"_s,
                                            {texto(escolhido.get(), 0, 4).toUtf8()}, nome_);
    for (int i = 0; i < PQntuples(nomes.get()); ++i) doPonto << texto(nomes.get(), i, 0);
  }
  const std::vector<Coluna> daTabela = colunasDe(c, tabela, nome_);
  for (const Coluna& coluna : daTabela) {
    if (!doPonto.contains(coluna.nome)) {
      throw Erro(erros::kItemNaoEncontrado,
                 erros::descricao(erros::kItemNaoEncontrado, coluna.nome) +
                     u" O ponto de restauração "_s + restaurado.nome +
                     u" não tem esse campo da tabela "_s + tabela + u"; nada foi mudado."_s);
    }
  }
  QByteArray idAnterior;
  const Ponto anterior = copiarParaPonto(c, tabela, nome_, &idAnterior);
  executar(c, u"DELETE FROM "_s + identificador(tabela), nome_);
  const QString lista = listaDeNomes(daTabela);
  executarComParametros(c,
                        u"INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE ponto = $1"_s.arg(
                            identificador(tabela), linhasDosPontos(tabela), lista),
                        {texto(escolhido.get(), 0, 0).toUtf8()}, nome_);
  // Below 1 no point is deleted: the restore still made its own, to be undone.
  manterOsMaisNovos(c, tabela, manter, idAnterior, nome_);
  executar(c, u"COMMIT"_s, nome_);
  return {restaurado, anterior};
}

DBEngine::Ponto PostgresEngine::lerPonto(
    const QString& nome, const QString& tabela, const QString& indice, const QString& campoDoPreco,
    const std::function<void(const QStringList&, Moeda)>& cadaLinha) {
  Conexao conexao = conectar(destino_, nome_);
  PGconn* c = conexao.get();
  executar(c, u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s, nome_);
  Resultado existe = executarComParametros(c, u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s,
                                           {(tabela + u"_PONTOS"_s).toUtf8()}, nome_);
  // Read-only: the points' tables are not made here, and without them there is no point.
  if (texto(existe.get(), 0, 0) != u"t") throw semPonto(tabela, nome, nome_);
  Resultado escolhido = escolherPonto(c, tabela, nome, nome_, false);
  // The key fields are those of the table's index now; a point holds them by name.
  QStringList campos;
  for (const QString& campo : camposDoIndice(c, tabela, indice, nome_)) campos << identificador(campo);
  if (campos.isEmpty()) throw Erro::doCatalogo(erros::kNaoEhIndice, indice);
  // Through a cursor, a slice at a time: a point may hold more rows than memory should.
  executarComParametros(
      c,
      u"DECLARE linhas_do_ponto NO SCROLL CURSOR FOR SELECT %1, %2 FROM %3 WHERE ponto = $1"_s.arg(
          campos.join(u", "_s), identificador(campoDoPreco), linhasDosPontos(tabela)),
      {texto(escolhido.get(), 0, 0).toUtf8()}, nome_);
  const int precoNaColuna = static_cast<int>(campos.size());
  QStringList valores;
  int64_t lidas = 0;
  for (;;) {
    Resultado linhas = executar(c, u"FETCH 10000 FROM linhas_do_ponto"_s, nome_);
    if (PQntuples(linhas.get()) == 0) break;
    for (int i = 0; i < PQntuples(linhas.get()); ++i, ++lidas) {
      valores.clear();
      for (int j = 0; j < precoNaColuna; ++j) valores << texto(linhas.get(), i, j);
      std::optional<Moeda> preco;
      if (!PQgetisnull(linhas.get(), i, precoNaColuna)) {
        preco = Moeda::deTexto(PQgetvalue(linhas.get(), i, precoNaColuna));
      }
      if (!preco) {
        throw Erro::comDetalhe(erros::kTiposIncompativeis,
                               u"o campo "_s + campoDoPreco + u" do registro ("_s +
                                   valores.join(u", "_s) + u") do ponto não é um valor monetário"_s);
      }
      cadaLinha(valores, *preco);
    }
  }
  executar(c, u"COMMIT"_s, nome_);
  return {texto(escolhido.get(), 0, 1), daHoraUtc(texto(escolhido.get(), 0, 2)), lidas,
          std::nullopt};
}

}  // namespace postgres
