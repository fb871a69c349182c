#include "database/postgres/Postgres.h"

#include "database/Erros.h"

#include <poll.h>

#include <cstring>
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

// libpq's text on one line: its line breaks and tabs become single spaces.
QString motivoDoLibpq(PGconn* conexao) {
  return QString::fromUtf8(PQerrorMessage(conexao)).simplified();
}

int numeroDoEstado(const QByteArray& estado) {
  if (estado == "23505") return erros::kValorDuplicado;
  if (estado == "23502") return erros::kCampoObrigatorio;
  if (estado == "22001") return erros::kCampoPequenoDemais;
  if (estado == "42P01") return erros::kTabelaNaoEncontrada;
  if (estado == "42703") return erros::kItemNaoEncontrado;
  if (estado == "57014") return erros::kCancelado;
  if (estado == "53100") return erros::kDiscoCheio;
  if (estado == "55P03" || estado == "40P01" || estado == "40001") return erros::kBloqueado;
  if (estado == "3D000") return erros::kArquivoBancoNaoEncontrado;
  if (estado == "42501" || estado.startsWith("28")) return erros::kSemPermissao;
  if (estado.startsWith("08") || estado.startsWith("57P") || estado == "58030") {
    return erros::kErroDisco;
  }
  return erros::kMotorGenerico;
}

}  // namespace

bool ehConexao(const QString& destino) {
  // An empty string would read as every default; a name without "=" is no keyword string.
  const bool uri = destino.startsWith(u"postgresql://"_s) || destino.startsWith(u"postgres://"_s);
  if (!uri && !destino.contains(u'=')) return false;
  char* erro = nullptr;
  PQconninfoOption* opcoes = PQconninfoParse(destino.toUtf8().constData(), &erro);
  PQfreemem(erro);
  PQconninfoFree(opcoes);
  return opcoes != nullptr;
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

Conexao conectar(const QString& destino, const QString& nome) {
  Conexao conexao(PQconnectdb(destino.toUtf8().constData()));
  if (!conexao) throw Erro::doCatalogo(erros::kMemoriaInsuficiente);
  if (PQstatus(conexao.get()) != CONNECTION_OK) {
    const QString motivo = motivoDoLibpq(conexao.get());
    // A login refused (password, role) is the "cannot be opened" error; anything else (no
    // server, no such database) the "not found" one.
    const bool recusado =
        PQconnectionNeedsPassword(conexao.get()) || motivo.contains(u"authentication"_s) ||
        motivo.contains(u"autenticação"_s) || motivo.contains(u"permission denied"_s);
    throw Erro::comDetalhe(recusado ? erros::kSemPermissao : erros::kArquivoBancoNaoEncontrado,
                           motivo, nome);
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

Erro erroDoServidor(PGconn* conexao, const PGresult* resultado, const QString& objeto) {
  if (PQstatus(conexao) != CONNECTION_OK) {
    return Erro::comDetalhe(erros::kErroDisco, motivoDoLibpq(conexao), objeto);
  }
  const char* estado = resultado ? PQresultErrorField(resultado, PG_DIAG_SQLSTATE) : nullptr;
  const int numero = numeroDoEstado(QByteArray(estado ? estado : ""));
  QString mensagem = resultado
                         ? QString::fromUtf8(PQresultErrorField(resultado, PG_DIAG_MESSAGE_PRIMARY))
                         : motivoDoLibpq(conexao);
  if (mensagem.isEmpty()) mensagem = motivoDoLibpq(conexao);
  if (numero == erros::kCancelado) return Erro::doCatalogo(numero);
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

QString texto(const PGresult* resultado, int linha, int coluna) {
  return QString::fromUtf8(PQgetvalue(resultado, linha, coluna),
                           PQgetlength(resultado, linha, coluna));
}

}  // namespace postgres
