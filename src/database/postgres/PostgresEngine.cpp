#include "database/postgres/PostgresEngine.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/MensagensDosMotores.h"
#include "database/postgres/DobraNoServidor.h"
#include "database/postgres/PontosDeRestauracao.h"
#include "database/postgres/Postgres.h"
#include "database/postgres/PostgresDatabase.h"
#include "database/postgres/TabelaDoRegistro.h"

using namespace Qt::StringLiterals;

namespace postgres {

namespace {

// The advisory lock of the tool's runs: a class of our own; the server keeps advisory locks per
// database already, so the engine needs no name of a table for it.
constexpr char kChaveDaReserva[] = "1415672438, 0";
// Held shared beside it by a restore, so that a run refused can say what it waits for.
constexpr char kChaveDaRestauracao[] = "1415672438, 1";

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
  eventos.yieldToEvents();
  return !semOBanco(destino_);
}

std::unique_ptr<Database> PostgresEngine::OpenDatabase(Acesso acesso,
                                                       std::chrono::milliseconds espera) {
  const bool somenteLeitura = acesso == Acesso::Leitura;
  // Runs keep out of each other through reservar(), not through the open. A writer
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

namespace {

bool existeTabela(PGconn* c, const QString& tabela, const QString& banco) {
  Resultado existe = executarComParametros(c, u"SELECT to_regclass(quote_ident($1)) IS NOT NULL"_s,
                                           {tabela.toUtf8()}, banco);
  return texto(existe.get(), 0, 0) == u"t";
}

// The key folding needs ICU's lowercase of the Latin alphabets, and the function made once in
// the database: a function some earlier table's index is over is never replaced.
void exigirDobra(PGconn* c, const QString& banco) {
  Resultado icu =
      executar(c, u"SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu'"_s, banco);
  if (texto(icu.get(), 0, 0) == u"0") {
    throw Erro::comDetalhe(erros::kMotorGenerico,
                           u"o servidor não tem as colações ICU, de que a tabela precisa para "
                           u"comparar textos sem distinguir maiúsculas; use um servidor "
                           u"PostgreSQL compilado com ICU (o do Debian é)"_s,
                           banco);
  }
  Resultado funcao =
      executarComParametros(c, u"SELECT to_regprocedure($1) IS NULL"_s,
                            {QString::fromUtf16(dobra::kFuncao).toUtf8() + "(text)"}, banco);
  if (texto(funcao.get(), 0, 0) == u"t") executar(c, dobra::criarFuncao(), banco);
}

}  // namespace

void PostgresEngine::criar(const DefinicaoDeTabela& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  PGconn* c = conexao.get();
  if (existeTabela(c, tabela.nome, nome_)) {
    throw Erro::doCatalogo(erros::kBancoJaExiste, nome_ + u'/' + tabela.nome);
  }
  executar(c, u"BEGIN"_s, nome_);
  exigirDobra(c, nome_);
  executar(c,
           sql::criarTabela(dialeto(), tabela) + u';' + sql::criarIndice(dialeto(), tabela) +
               u";COMMIT"_s,
           nome_);
  pontos::exigirTabelas(c, tabela.nome, nome_);
}

bool PostgresEngine::atualizar(const DefinicaoDeTabela& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  PGconn* c = conexao.get();
  executar(c, u"BEGIN"_s, nome_);
  if (!existeTabela(c, tabela.nome, nome_)) {
    throw Erro::doCatalogo(erros::kTabelaNaoEncontrada, tabela.nome);
  }
  // Runs wait for the change, and the index read is the one changed.
  executar(c, u"LOCK TABLE "_s + identificador(tabela.nome) + u" IN ACCESS EXCLUSIVE MODE"_s,
           nome_);
  const IndiceDaTabela indice = lerIndice(c, tabela.nome, tabela.indice, nome_);
  if (indice.campos.isEmpty()) throw Erro::doCatalogo(erros::kNaoEhIndice, tabela.indice);
  if (!indice.colacaoNaoDeterministica) {
    executar(c, u"ROLLBACK"_s, nome_);
    return false;
  }
  exigirDobra(c, nome_);
  // Keys the old collation took for one are one under the folding too: the rows stay unique.
  Resultado colunas =
      executarComParametros(c,
                            u"SELECT format('ALTER COLUMN %I TYPE %s COLLATE \"C\"', a.attname, "
                            u"format_type(a.atttypid, a.atttypmod)) FROM pg_attribute a "
                            u"JOIN pg_collation co ON co.oid = a.attcollation "
                            u"WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attnum > 0 "
                            u"AND NOT a.attisdropped AND NOT co.collisdeterministic"_s,
                            {tabela.nome.toUtf8()}, nome_);
  QStringList alteracoes;
  for (int i = 0; i < PQntuples(colunas.get()); ++i) alteracoes << texto(colunas.get(), i, 0);
  QStringList chaves;
  for (const QString& campo : indice.campos) {
    chaves << dialeto().chaveDoIndice.arg(identificador(campo));
  }
  executar(c, u"DROP INDEX "_s + indice.referencia, nome_);
  if (!alteracoes.isEmpty()) {
    executar(c, u"ALTER TABLE "_s + identificador(tabela.nome) + u' ' + alteracoes.join(u", "_s),
             nome_);
  }
  executar(c,
           u"CREATE UNIQUE INDEX %1 ON %2 (%3); COMMIT"_s.arg(
               identificador(indice.nome), identificador(tabela.nome), chaves.join(u", "_s)),
           nome_);
  return true;
}

std::unique_ptr<DBEngine::Reserva> PostgresEngine::reservar(ModoDeReserva modo) {
  return std::make_unique<ReservaPostgres>(reservarSessao(modo, false));
}

std::shared_ptr<SessaoReservada> PostgresEngine::reservarSessao(ModoDeReserva modo,
                                                                bool restauracao) {
  Conexao conexao = conectar(destino_, nome_);
  // A session lock is only worth anything in a session of our own.
  exigirSessaoPropria(conexao.get(), destino_, nome_);
  if (restauracao) {
    executar(
        conexao.get(),
        u"SELECT pg_try_advisory_lock_shared(%1)"_s.arg(QString::fromLatin1(kChaveDaRestauracao)),
        nome_);
  }
  const QString funcao = modo == ModoDeReserva::Exclusiva ? u"pg_try_advisory_lock"_s
                                                          : u"pg_try_advisory_lock_shared"_s;
  Resultado tomada = executar(
      conexao.get(), u"SELECT %1(%2)"_s.arg(funcao, QString::fromLatin1(kChaveDaReserva)), nome_);
  if (texto(tomada.get(), 0, 0) != u"t") {
    // Taken and given back in the one statement: refused while a restore holds it shared.
    Resultado semRestauracao = executar(
        conexao.get(),
        u"SELECT pg_try_advisory_xact_lock(%1)"_s.arg(QString::fromLatin1(kChaveDaRestauracao)),
        nome_);
    if (texto(semRestauracao.get(), 0, 0) != u"t") {
      throw mensagens::restauracaoEmAndamento(nome_);
    }
    throw mensagens::outraImportacaoEmAndamento(nome_);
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

std::vector<DBEngine::Ponto> PostgresEngine::listarPontos(const QString& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  return pontos::listarPontos(conexao.get(), tabela, nome_);
}

DBEngine::Restauracao PostgresEngine::restaurarPonto(const QString& nome, const QString& tabela,
                                                     int manter, Yielder& eventos) {
  eventos.yieldToEvents();
  // The restore works on the session of its reservation: losing one loses the other.
  const std::shared_ptr<SessaoReservada> reserva = reservarSessao(ModoDeReserva::Exclusiva, true);
  // The window's turn, the restore's reservation held.
  eventos.yieldToEvents();
  return pontos::restaurarPonto(reserva->conexao.get(), nome, tabela, manter, nome_);
}

DBEngine::Ponto PostgresEngine::lerPonto(
    const QString& nome, const QString& tabela, const QString& indice, const QString& campoDoPreco,
    const std::function<void(const QStringList&, Moeda)>& cadaLinha) {
  Conexao conexao = conectar(destino_, nome_);
  return pontos::lerPonto(conexao.get(), nome, tabela, indice, campoDoPreco, cadaLinha, nome_);
}

QByteArray PostgresEngine::lerRegistroDeExecucoes(const QString& tabela) {
  Conexao conexao = conectar(destino_, nome_);
  return registro::ler(conexao.get(), tabela, nome_);
}

void PostgresEngine::gravarRegistroDeExecucoes(
    const QString& tabela, const std::function<QByteArray(const QByteArray&)>& mudar) {
  Conexao conexao = conectar(destino_, nome_);
  registro::gravar(conexao.get(), tabela, mudar, nome_);
}

}  // namespace postgres
