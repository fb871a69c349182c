#include "database/postgres/Postgres.h"

#include "base/Erros.h"
#include "database/postgres/DobraNoServidor.h"
#include "database/postgres/PostgresEngine.h"

#include <QRegularExpression>
#include <QUrl>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;

namespace postgres {

namespace {

// The keyword's value in a parsed connection string, else libpq's own default for it.
QString valorDe(PQconninfoOption* opcoes, const char* palavra) {
  for (PQconninfoOption* opcao = opcoes; opcao && opcao->keyword; ++opcao) {
    if (std::strcmp(opcao->keyword, palavra) == 0) {
      if (opcao->val && *opcao->val) return QString::fromUtf8(opcao->val);
      if (opcao->envvar) {
        if (const QByteArray ambiente = qgetenv(opcao->envvar); !ambiente.isEmpty()) {
          return QString::fromUtf8(ambiente);
        }
      }
      return opcao->compiled ? QString::fromUtf8(opcao->compiled) : QString();
    }
  }
  return {};
}

// libpq's text on one line: its line breaks and tabs become single spaces; the password the
// connection was given masked, should the text repeat it.
QString motivoDoLibpq(PGconn* conexao) {
  QString motivo = QString::fromUtf8(PQerrorMessage(conexao)).simplified();
  if (const char* senha = PQpass(conexao); senha && *senha) {
    motivo.replace(QString::fromUtf8(senha), u"***"_s);
  }
  return mascararSenhas(motivo);
}

// The connections that hold a run's reservation now, and those on which the tool itself
// cancelled a statement because it was asked to stop.
std::mutex gMarcasMutex;
std::unordered_set<const PGconn*> gReservadas;
std::unordered_set<const PGconn*> gCanceladas;

bool canceladaPorNos(const PGconn* conexao) {
  std::lock_guard trava(gMarcasMutex);
  return gCanceladas.count(conexao) > 0;
}

bool seguraReserva(const PGconn* conexao) {
  std::lock_guard trava(gMarcasMutex);
  return gReservadas.count(conexao) > 0;
}

// Whether the session of `conexao` is over: the connection is lost, or the server says it ends
// the session (idle-session timeout, administrator's command, shutdown).
bool sessaoEncerrada(PGconn* conexao, const QByteArray& estado) {
  return PQstatus(conexao) != CONNECTION_OK || estado.startsWith("08") || estado.startsWith("57P");
}

// The passwords `destino` holds, as libpq reads them and as they are written there (a URI's
// percent-encoded, a keyword's quoted), longest first; read even from a destination libpq
// rejects.
QStringList senhasDe(const QString& destino) {
  QStringList senhas;
  if (destino.isEmpty()) return senhas;
  char* erro = nullptr;
  if (PQconninfoOption* opcoes = PQconninfoParse(destino.toUtf8().constData(), &erro)) {
    for (PQconninfoOption* opcao = opcoes; opcao->keyword; ++opcao) {
      if (opcao->val && *opcao->val &&
          (std::strcmp(opcao->keyword, "password") == 0 ||
           std::strcmp(opcao->keyword, "sslpassword") == 0)) {
        senhas << QString::fromUtf8(opcao->val);
      }
    }
    PQconninfoFree(opcoes);
  }
  PQfreemem(erro);
  static const QRegularExpression kDaUri(u"^postgres(?:ql)?://[^:@/]*:([^@/]*)@"_s,
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kDaPalavra(
      u"\\b(?:ssl)?password\\s*=\\s*(?:'((?:[^'\\\\]|\\\\.)*)'?|((?:\\\\.|\\S)+))"_s,
      QRegularExpression::CaseInsensitiveOption);
  if (const QRegularExpressionMatch achado = kDaUri.match(destino); achado.hasMatch()) {
    senhas << achado.captured(1) << QUrl::fromPercentEncoding(achado.captured(1).toUtf8());
  }
  for (auto m = kDaPalavra.globalMatch(destino); m.hasNext();) {
    const QRegularExpressionMatch achado = m.next();
    senhas << achado.captured(1) << achado.captured(2);
  }
  senhas.removeAll(QString());
  senhas.removeDuplicates();
  std::sort(senhas.begin(), senhas.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return senhas;
}

// Every keyword libpq knows.
bool palavraDoLibpq(const QString& palavra) {
  PQconninfoOption* padroes = PQconndefaults();
  bool conhecida = false;
  for (PQconninfoOption* opcao = padroes; opcao && opcao->keyword; ++opcao) {
    if (palavra == QLatin1StringView(opcao->keyword)) conhecida = true;
  }
  PQconninfoFree(padroes);
  return conhecida;
}

int numeroDoEstado(const QByteArray& estado) {
  if (estado == "23505") return erros::kValorDuplicado;
  if (estado == "23502") return erros::kCampoObrigatorio;
  if (estado == "22001") return erros::kCampoPequenoDemais;
  if (estado == "42P01") return erros::kTabelaNaoEncontrada;
  if (estado == "42703") return erros::kItemNaoEncontrado;
  // 57014 is the tool's own cancel only when it sent one: see erroDoServidor.
  if (estado == "53100") return erros::kDiscoCheio;
  if (estado == "55P03" || estado == "40P01" || estado == "40001") return erros::kBloqueado;
  if (estado == "3D000") return erros::kArquivoBancoNaoEncontrado;
  // A read-only transaction (a destination that asks for one, a standby server) cannot write.
  if (estado == "42501" || estado == "25006" || estado.startsWith("28")) {
    return erros::kSemPermissao;
  }
  if (estado.startsWith("08") || estado.startsWith("57P") || estado == "58030") {
    return erros::kErroDisco;
  }
  return erros::kMotorGenerico;
}

}  // namespace

bool ehConexao(const QString& destino) {
  if (destino.startsWith(u"postgresql://"_s) || destino.startsWith(u"postgres://"_s)) return true;
  static const QRegularExpression kPalavra(u"^\\s*([A-Za-z_]+)\\s*="_s);
  const QRegularExpressionMatch palavra = kPalavra.match(destino);
  if (!palavra.hasMatch()) return false;
  if (problemaDaConexao(destino).isEmpty()) return true;
  static const QRegularExpression kEspaco(u"\\s"_s);
  static const QRegularExpression kExtensao(u"\\.[A-Za-z0-9]+$"_s);
  const bool umaPalavra = !destino.trimmed().contains(kEspaco);
  const bool pareceCaminho = destino.contains(u'/') || destino.contains(kExtensao);
  return !(umaPalavra && pareceCaminho && !palavraDoLibpq(palavra.captured(1)));
}

QString problemaDaConexao(const QString& destino) {
  char* erro = nullptr;
  PQconninfoOption* opcoes = PQconninfoParse(destino.toUtf8().constData(), &erro);
  QString problema;
  if (!opcoes) {
    problema = erro ? QString::fromUtf8(erro).simplified() : u"memória insuficiente"_s;
    if (problema.isEmpty()) problema = u"cadeia de conexão inválida"_s;
  }
  PQfreemem(erro);
  PQconninfoFree(opcoes);
  return mascararSenhas(problema, destino);
}

namespace {

// Where a password is written: a URI's user information ("postgresql://u:SENHA@h") and a
// keyword's value ("password=SENHA", "sslpassword='SENHA'"), each the second group.
const QRegularExpression& senhaDaUri() {
  static const QRegularExpression kUri(u"(postgres(?:ql)?://[^:@/\\s]*:)([^@/\\s]*)@"_s,
                                       QRegularExpression::CaseInsensitiveOption);
  return kUri;
}
const QRegularExpression& senhaDaPalavra() {
  static const QRegularExpression kPalavra(
      u"(\\b(?:ssl)?password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|(?:\\\\.|\\S)+)"_s,
      QRegularExpression::CaseInsensitiveOption);
  return kPalavra;
}

}  // namespace

QString mascararSenhas(QString texto, const QString& destino) {
  for (const QString& senha : senhasDe(destino)) texto.replace(senha, u"***"_s);
  texto.replace(senhaDaUri(), u"\\1***@"_s);
  texto.replace(senhaDaPalavra(), u"\\1***"_s);
  return texto;
}

std::vector<std::pair<qsizetype, qsizetype>> trechosDasSenhas(const QString& destino) {
  std::vector<std::pair<qsizetype, qsizetype>> trechos;
  for (const QRegularExpression* forma : {&senhaDaUri(), &senhaDaPalavra()}) {
    for (auto m = forma->globalMatch(destino); m.hasNext();) {
      const QRegularExpressionMatch achado = m.next();
      trechos.emplace_back(achado.capturedStart(2), achado.capturedLength(2));
    }
  }
  return trechos;
}

QString nomeDoServidor(const QString& destino) {
  char* erro = nullptr;
  PQconninfoOption* opcoes = PQconninfoParse(destino.toUtf8().constData(), &erro);
  PQfreemem(erro);
  QString host = valorDe(opcoes, "host");
  const QString porta = valorDe(opcoes, "port");
  QString banco = valorDe(opcoes, "dbname");
  if (banco.isEmpty()) banco = valorDe(opcoes, "user");
  if (banco.isEmpty()) banco = qEnvironmentVariable("USER");
  PQconninfoFree(opcoes);
  if (host.isEmpty()) host = u"localhost"_s;
  return host + u':' + (porta.isEmpty() ? u"5432"_s : porta) + u'/' + banco;
}

const Dialeto& dialeto() {
  static const Dialeto kPostgres{u'$',
                                 u"ctid"_s,
                                 u"::tid"_s,
                                 u"varchar(%1)"_s,
                                 identificador(u"C"_s),
                                 u"numeric(19, 4)"_s,
                                 dobra::dobrado(u"%1"_s),
                                 u" WITH (fillfactor = 60)"_s};
  return kPostgres;
}

namespace {

// libpq's connection to `destino`, or to its server's database `outroBanco` when given (a
// later dbname is a plain name that wins over the destination's).
Conexao conectarAoLibpq(const QString& destino, const char* outroBanco = nullptr) {
  // The destination comes after these and is expanded in place: what it sets itself wins.
  const QByteArray texto = destino.toUtf8();
  const char* const palavras[] = {"keepalives",
                                  "keepalives_idle",
                                  "keepalives_interval",
                                  "keepalives_count",
                                  "dbname",
                                  outroBanco ? "dbname" : nullptr,
                                  nullptr};
  const char* const valores[] = {"1", "60", "10", "6", texto.constData(), outroBanco, nullptr};
  return Conexao(PQconnectdbParams(palavras, valores, 1));
}

}  // namespace

bool semOBanco(const QString& destino) {
  const Conexao conexao = conectarAoLibpq(destino);
  if (!conexao || PQstatus(conexao.get()) == CONNECTION_OK) return false;
  // Only a server that answered names the database in its refusal (in its own language, so
  // the name is all that is looked for); any other failure is worth no second connection.
  const QByteArray banco = PQdb(conexao.get());
  if (banco.isEmpty() || !QByteArray(PQerrorMessage(conexao.get())).contains('"' + banco + '"')) {
    return false;
  }
  for (const char* manutencao : {"postgres", "template1"}) {
    const Conexao outra = conectarAoLibpq(destino, manutencao);
    if (!outra || PQstatus(outra.get()) != CONNECTION_OK) continue;
    const char* const parametros[] = {banco.constData()};
    const Resultado achado(PQexecParams(outra.get(),
                                        "SELECT count(*) FROM pg_database WHERE datname = $1", 1,
                                        nullptr, parametros, nullptr, nullptr, 0));
    if (PQresultStatus(achado.get()) != PGRES_TUPLES_OK) continue;
    return std::strcmp(PQgetvalue(achado.get(), 0, 0), "0") == 0;
  }
  return false;
}

Conexao conectar(const QString& destino, const QString& nome) {
  Conexao conexao = conectarAoLibpq(destino);
  if (!conexao) throw Erro::doCatalogo(erros::kMemoriaInsuficiente);
  if (PQstatus(conexao.get()) != CONNECTION_OK) {
    const QString motivo = mascararSenhas(motivoDoLibpq(conexao.get()), destino);
    // A login refused (password, role) is the "cannot be opened" error; anything else (no
    // server, no such database) the "not found" one.
    const bool recusado =
        PQconnectionNeedsPassword(conexao.get()) || motivo.contains(u"authentication"_s) ||
        motivo.contains(u"autenticação"_s) || motivo.contains(u"permission denied"_s);
    if (recusado) throw Erro::comDetalhe(erros::kSemPermissao, motivo, nome);
    // Still 3024, as scripts know it, but worded for a server: the catalogue's text speaks of
    // a file. libpq's own reason, often in English, comes after.
    throw Erro(erros::kArquivoBancoNaoEncontrado,
               u"Não foi possível conectar ao servidor do banco de dados '%1'. Resposta: %2"_s.arg(
                   nome, motivo));
  }
  PQsetClientEncoding(conexao.get(), "UTF8");
  // The tool reports what went wrong in its own one-line form; the server's notices (a
  // shutdown's warning, say) would come out on standard error as raw lines of libpq's.
  PQsetNoticeProcessor(
      conexao.get(), [](void*, const char*) {}, nullptr);
  executar(conexao.get(),
           u"SET synchronous_commit TO off; SET application_name TO 'tarvo-paletra'; "
           u"SET client_min_messages TO warning;"_s,
           nome);
  return conexao;
}

void exigirSessaoPropria(PGconn* conexao, const QString& destino, const QString& nome) {
  // Through a pooler in transaction mode the next transaction may run in another server
  // session, and a second client's transaction in the one we just left (the pooler hands out
  // the session freed last): either shows.
  const auto sessao = [&nome](PGconn* c) {
    return texto(executar(c, u"SELECT pg_backend_pid()"_s, nome).get(), 0, 0);
  };
  const QString primeira = sessao(conexao);
  Conexao outra = conectar(destino, nome);
  const QString daOutra = sessao(outra.get());
  const QString segunda = sessao(conexao);
  if (primeira != segunda || daOutra == primeira || daOutra == segunda) {
    throw Erro::comDetalhe(
        erros::kMotorGenerico,
        u"a conexão não tem uma sessão própria no servidor (um pooler em modo de transação, "
        u"como o pgbouncer com pool_mode = transaction, está no caminho); as reservas das "
        u"importações não valeriam. Conecte-se diretamente ao servidor, ou por um pooler em "
        u"modo de sessão"_s,
        nome);
  }
}

void fecharConexao(PGconn* conexao) {
  {
    std::lock_guard trava(gMarcasMutex);
    gCanceladas.erase(conexao);
  }
  PQfinish(conexao);
}

MarcaDeReserva::MarcaDeReserva(PGconn* conexao) : conexao_(conexao) {
  std::lock_guard trava(gMarcasMutex);
  gReservadas.insert(conexao_);
}

MarcaDeReserva::~MarcaDeReserva() {
  std::lock_guard trava(gMarcasMutex);
  gReservadas.erase(conexao_);
}

Erro erroDoServidor(PGconn* conexao, const PGresult* resultado, const QString& objeto) {
  const char* estado = resultado ? PQresultErrorField(resultado, PG_DIAG_SQLSTATE) : nullptr;
  const QByteArray sqlstate(estado ? estado : "");
  if (seguraReserva(conexao) && sessaoEncerrada(conexao, sqlstate)) {
    // The run's advisory lock went with the session: another station may clear the table now,
    // so the run must not go on as if it still held it.
    const QString motivo =
        resultado && PQresultErrorField(resultado, PG_DIAG_MESSAGE_PRIMARY)
            ? QString::fromUtf8(PQresultErrorField(resultado, PG_DIAG_MESSAGE_PRIMARY))
            : motivoDoLibpq(conexao);
    return Erro::comDetalhe(erros::kErroDisco,
                            u"a reserva desta execução no servidor foi perdida (a sessão que a "
                            u"mantinha terminou: "_s +
                                motivo +
                                u"); nada mais foi gravado, e outra estação pode ter mudado a "
                                u"tabela desde então"_s,
                            objeto);
  }
  if (PQstatus(conexao) != CONNECTION_OK) {
    return Erro::comDetalhe(erros::kErroDisco, motivoDoLibpq(conexao), objeto);
  }
  const int numero = numeroDoEstado(sqlstate);
  QString mensagem = resultado ? mascararSenhas(QString::fromUtf8(
                                     PQresultErrorField(resultado, PG_DIAG_MESSAGE_PRIMARY)))
                               : motivoDoLibpq(conexao);
  if (mensagem.isEmpty()) mensagem = motivoDoLibpq(conexao);
  // Stopped because the user asked: the catalogue's cancel; stopped by the server on its own
  // (statement_timeout, an administrator's cancel): an error with the server's reason.
  if (sqlstate == "57014" && canceladaPorNos(conexao)) return Erro::doCatalogo(erros::kCancelado);
  // The catalogue's text, and the server's own words after it, so that nothing is lost.
  const char* coluna = resultado ? PQresultErrorField(resultado, PG_DIAG_COLUMN_NAME) : nullptr;
  return Erro::comDetalhe(numero, mensagem, coluna ? QString::fromUtf8(coluna) : objeto);
}

Resultado proximoResultado(PGconn* conexao, const std::function<bool()>* parar) {
  constexpr int kEsperaMs = 50;
  bool cancelado = false;
  while (PQisBusy(conexao)) {
    pollfd espera{PQsocket(conexao), POLLIN, 0};
    const int prontos = ::poll(&espera, 1, kEsperaMs);
    if (prontos > 0 && PQconsumeInput(conexao) == 0) break;  // the connection is gone
    if (prontos == 0 && parar && *parar && !cancelado && (*parar)()) {
      // The statement is stopped on the server; its error result follows.
      {
        // Noted before it is sent: its error may come back at once.
        std::lock_guard trava(gMarcasMutex);
        gCanceladas.insert(conexao);
      }
      if (PGcancel* cancelamento = PQgetCancel(conexao)) {
        char erro[256];
        PQcancel(cancelamento, erro, sizeof erro);
        PQfreeCancel(cancelamento);
      }
      cancelado = true;
    }
  }
  return Resultado(PQgetResult(conexao));
}

namespace {

Resultado esperarTodos(PGconn* conexao, const QString& objeto, const std::function<bool()>* parar) {
  Resultado ultimo;
  Resultado falha;
  while (Resultado resultado = proximoResultado(conexao, parar)) {
    const ExecStatusType estado = PQresultStatus(resultado.get());
    if (estado == PGRES_FATAL_ERROR || estado == PGRES_BAD_RESPONSE) {
      if (!falha) falha = std::move(resultado);
    } else {
      ultimo = std::move(resultado);
    }
  }
  if (falha || PQstatus(conexao) != CONNECTION_OK) {
    throw erroDoServidor(conexao, falha.get(), objeto);
  }
  return ultimo;
}

}  // namespace

Resultado executar(PGconn* conexao, const QString& sql, const QString& objeto,
                   const std::function<bool()>* parar) {
  if (!PQsendQuery(conexao, sql.toUtf8().constData())) {
    throw erroDoServidor(conexao, nullptr, objeto);
  }
  return esperarTodos(conexao, objeto, parar);
}

Resultado executarComParametros(PGconn* conexao, const QString& sql,
                                const std::vector<QByteArray>& parametros, const QString& objeto,
                                const std::function<bool()>* parar) {
  std::vector<const char*> valores;
  for (const QByteArray& parametro : parametros) {
    valores.push_back(parametro.isNull() ? nullptr : parametro.constData());
  }
  if (!PQsendQueryParams(conexao, sql.toUtf8().constData(), static_cast<int>(valores.size()),
                         nullptr, valores.data(), nullptr, nullptr, 0)) {
    throw erroDoServidor(conexao, nullptr, objeto);
  }
  return esperarTodos(conexao, objeto, parar);
}

IndiceDaTabela lerIndice(PGconn* conexao, const QString& tabela, const QString& indice,
                         const QString& objeto) {
  // An expression column is a field folded when, its schema aside, it reads as the server
  // writes a call of the function on that field (cast to text when it is a varchar).
  Resultado colunas = executarComParametros(
      conexao,
      u"SELECT coalesce(a.attname, e.attname), pg_get_indexdef(i.indexrelid, k.posicao::int, "
      u"false), coalesce(NOT co.collisdeterministic, false), "
      u"current_setting('default_transaction_read_only') = 'on', ic.relname, "
      u"i.indexrelid::regclass::text FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
      u"CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, posicao) "
      u"LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
      u"LEFT JOIN pg_collation co ON co.oid = i.indcollation[k.posicao - 1] "
      u"LEFT JOIN pg_attribute e ON k.attnum = 0 AND e.attrelid = i.indrelid AND e.attnum > 0 "
      u"AND NOT e.attisdropped AND regexp_replace(pg_get_indexdef(i.indexrelid, "
      u"k.posicao::int, false), '^(.*\\.)?' || $3 || '\\(', '') "
      u"IN (format('(%I)::text)', e.attname), format('%I)', e.attname)) "
      u"WHERE i.indrelid = to_regclass(quote_ident($1)) AND lower(ic.relname) = lower($2) "
      u"ORDER BY k.posicao"_s,
      {tabela.toUtf8(), indice.toUtf8(), QString::fromUtf16(dobra::kFuncao).toUtf8()}, objeto);
  IndiceDaTabela lido;
  for (int i = 0; i < PQntuples(colunas.get()); ++i) {
    if (PQgetisnull(colunas.get(), i, 0)) return {};
    lido.campos << texto(colunas.get(), i, 0);
    lido.alvos << texto(colunas.get(), i, 1);
    lido.colacaoNaoDeterministica |= texto(colunas.get(), i, 2) == u"t";
    lido.somenteLeitura = texto(colunas.get(), i, 3) == u"t";
    lido.nome = texto(colunas.get(), i, 4);
    lido.referencia = texto(colunas.get(), i, 5);
  }
  return lido;
}

QStringList camposDoIndice(PGconn* conexao, const QString& tabela, const QString& indice,
                           const QString& objeto) {
  return lerIndice(conexao, tabela, indice, objeto).campos;
}

QString texto(const PGresult* resultado, int linha, int coluna) {
  return QString::fromUtf8(PQgetvalue(resultado, linha, coluna),
                           PQgetlength(resultado, linha, coluna));
}

}  // namespace postgres
