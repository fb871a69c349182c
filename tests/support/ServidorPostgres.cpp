#include "ServidorPostgres.h"

#include "Programa.h"
#include "database/postgres/Postgres.h"

#include <QDir>
#include <QFile>

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The status servidor-postgres.sh ends with when the server's programs are missing.
constexpr int kSemServidor = 77;

using postgres::Conexao;
using postgres::Resultado;

std::runtime_error falhaDoServidor(const QString& contexto, PGconn* conexao) {
  return std::runtime_error(
      (contexto + u": "_s + QString::fromUtf8(PQerrorMessage(conexao))).toStdString());
}

Resultado rodar(const QString& destino, const QString& sql) {
  Conexao conexao(PQconnectdb(destino.toUtf8().constData()));
  if (PQstatus(conexao.get()) != CONNECTION_OK) throw falhaDoServidor(destino, conexao.get());
  // The server's notices ("drop cascades to…") are no news to a test.
  PQsetNoticeProcessor(
      conexao.get(), [](void*, const char*) {}, nullptr);
  Resultado resultado(PQexec(conexao.get(), sql.toUtf8().constData()));
  const ExecStatusType estado = PQresultStatus(resultado.get());
  if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
    throw falhaDoServidor(sql, conexao.get());
  }
  return resultado;
}

// A folder short enough for the socket's path (108 bytes at most) that the server's user can
// reach when we run as root.
QString novaPasta() {
  QByteArray modelo = QFile::encodeName(QDir::tempPath());
  if (modelo.size() > 60 || ::geteuid() == 0) modelo = "/tmp";
  modelo += "/tarvo-pg-XXXXXX";
  if (!::mkdtemp(modelo.data())) throw std::runtime_error("no temporary folder for the server");
  return QFile::decodeName(modelo);
}

// Runs servidor-postgres.sh with `argumentos`; throws ServidorIndisponivel on its status 77,
// std::runtime_error on any other failure.
void rodarScript(const QStringList& argumentos, QByteArray* saida = nullptr) {
  Programa programa(QStringList{u"/bin/bash"_s, QStringLiteral(TARVO_SERVIDOR_POSTGRES_SH)} +
                    argumentos);
  const int status = programa.esperar();
  if (saida) *saida = programa.saida();
  const std::string motivo = programa.erros().trimmed().toStdString();
  if (status == kSemServidor) throw ServidorIndisponivel(motivo);
  if (status != 0) {
    throw std::runtime_error("servidor-postgres.sh " + argumentos.value(0).toStdString() +
                             " failed (" + std::to_string(status) + "): " + motivo);
  }
}

}  // namespace

ServidorPostgres::ServidorPostgres() : pasta_(novaPasta()), dono_(::getpid()) {
  try {
    script(u"start"_s);
  } catch (...) {
    try {
      script(u"stop"_s);
    } catch (const std::exception&) {
      QDir(pasta_).removeRecursively();
    }
    throw;
  }
}

ServidorPostgres::~ServidorPostgres() {
  if (::getpid() != dono_) return;
  try {
    script(u"stop"_s);
  } catch (const std::exception&) {
    // The watcher the start left behind stops it when this program ends.
  }
}

int ServidorPostgres::script(const QString& acao, QByteArray* saida) const {
  rodarScript({acao, pasta_, QString::number(dono_)}, saida);
  return 0;
}

QString ServidorPostgres::destino(const QString& banco, const QString& usuario) const {
  return u"host=%1 user=%2 dbname=%3"_s.arg(pasta_, usuario, banco);
}

void ServidorPostgres::executar(const QString& sql, const QString& banco) const {
  rodar(destino(banco), sql);
}

QString ServidorPostgres::consultar(const QString& sql, const QString& banco) const {
  Resultado resultado = rodar(destino(banco), sql);
  if (PQntuples(resultado.get()) == 0 || PQnfields(resultado.get()) == 0) return {};
  return QString::fromUtf8(PQgetvalue(resultado.get(), 0, 0));
}

void ServidorPostgres::derrubar() { script(u"crash"_s); }

void ServidorPostgres::iniciar() { script(u"start"_s); }

std::unique_ptr<ServidorPostgres::Banco> ServidorPostgres::novoBanco() {
  return std::make_unique<Banco>(*this, u"t%1"_s.arg(++bancos_));
}

ServidorPostgres::Banco::Banco(const ServidorPostgres& servidor, QString nome)
    : servidor_(servidor), nome_(std::move(nome)) {
  servidor_.executar(u"CREATE DATABASE "_s + nome_);
}

ServidorPostgres::Banco::~Banco() {
  try {
    servidor_.executar(u"DROP DATABASE IF EXISTS "_s + nome_ + u" WITH (FORCE)"_s);
  } catch (const std::exception&) {
    // A server a test stopped takes its databases with it.
  }
}

PoolerPostgres::PoolerPostgres(const ServidorPostgres& servidor, const QString& modo)
    : pasta_(novaPasta()), dono_(::getpid()) {
  try {
    rodarScript({u"pooler"_s, pasta_, servidor.pasta(), modo, QString::number(dono_)});
  } catch (...) {
    try {
      rodarScript({u"stop"_s, pasta_});
    } catch (const std::exception&) {
      QDir(pasta_).removeRecursively();
    }
    throw;
  }
}

PoolerPostgres::~PoolerPostgres() {
  if (::getpid() != dono_) return;
  try {
    rodarScript({u"stop"_s, pasta_});
  } catch (const std::exception&) {
    // The watcher the start left behind stops it when this program ends.
  }
}

QString PoolerPostgres::destino(const QString& banco) const {
  return u"host=%1 port=6432 user=tarvo dbname=%2"_s.arg(pasta_, banco);
}

namespace {

AmbientePostgres* registrar() {
  auto* ambiente = new AmbientePostgres;
  ::testing::AddGlobalTestEnvironment(ambiente);  // GoogleTest owns it
  return ambiente;
}

AmbientePostgres* const kAmbiente = registrar();

}  // namespace

void AmbientePostgres::TearDown() { servidor_.reset(); }

ServidorPostgres& AmbientePostgres::servidor() {
  AmbientePostgres& ambiente = *kAmbiente;
  // A server that could not start is not tried again for every test.
  if (ambiente.indisponivel_) throw *ambiente.indisponivel_;
  if (ambiente.falha_) throw *ambiente.falha_;
  if (!ambiente.servidor_) {
    try {
      ambiente.servidor_ = std::make_unique<ServidorPostgres>();
    } catch (const ServidorIndisponivel& erro) {
      ambiente.indisponivel_ = erro;
      throw;
    } catch (const std::runtime_error& erro) {
      ambiente.falha_ = erro;
      throw;
    }
  }
  return *ambiente.servidor_;
}
