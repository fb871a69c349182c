#include "sqlite/Conexao.h"

#include "base/DobraDeCaixa.h"
#include "base/Erro.h"
#include "base/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

// Whether the last failed write of the database file or of its log met a full disk or the
// file-size limit: SQLite calls only a whole write refused with ENOSPC full, and a write past
// the limit (EFBIG) an I/O error, though to the user both are a full disk. Each file keeps
// its own errno; sqlite3_system_errno() gives whatever the last system call left.
int errnoDeSemEspaco(sqlite3* conexao) {
  if (!conexao) return 0;
  auto cheio = [](int numero) { return numero == EFBIG || numero == ENOSPC; };
  int numero = 0;
  sqlite3_file_control(conexao, "main", SQLITE_FCNTL_LAST_ERRNO, &numero);
  if (cheio(numero)) return numero;
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(conexao, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      !log || !log->pMethods) {
    return 0;
  }
  numero = 0;
  log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &numero);
  return cheio(numero) ? numero : 0;
}

int numeroDoMotor(sqlite3* conexao, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return erros::kBloqueado;
    case SQLITE_FULL:
      return erros::kDiscoCheio;
    case SQLITE_IOERR:
      return errnoDeSemEspaco(conexao) != 0 ? erros::kDiscoCheio : erros::kErroDisco;
    case SQLITE_CORRUPT:
      return erros::kBancoCorrompido;
    case SQLITE_NOTADB:
      return erros::kFormatoNaoReconhecido;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return erros::kSemPermissao;
    case SQLITE_INTERRUPT:
      return erros::kCancelado;
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        return erros::kValorDuplicado;
      }
      return erros::kMotorGenerico;
    default:
      return erros::kMotorGenerico;
  }
}

}  // namespace

void check(sqlite3* conexao, int rc, const QString& objeto) {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  const int numero = numeroDoMotor(conexao, rc);
  QString descricao = erros::descricao(numero, objeto);
  if (numero == erros::kMotorGenerico) {
    // No number of ours fits: keep the engine's own words, so nothing is lost.
    const char* mensagem = conexao ? sqlite3_errmsg(conexao) : sqlite3_errstr(rc);
    descricao += u": "_s + QString::fromUtf8(mensagem);
  }
  // The system's own words where a system call failed (a full disk, a file it may not open).
  int codigo = 0;
  if (numero == erros::kDiscoCheio) {
    codigo = errnoDeSemEspaco(conexao);
    if (codigo == 0) codigo = ENOSPC;
  } else if ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_CANTOPEN) {
    codigo = conexao ? sqlite3_system_errno(conexao) : 0;
  }
  throw Erro(numero, descricao).comMotivo(codigo);
}

namespace {

// `nome` as sqlite3_open_v2 takes it (a path, or a URI with SQLITE_OPEN_URI); messages name
// `arquivo`.
Conexao abrirComo(const QByteArray& nome, int flags, const QString& arquivo) {
  // The tool reads none of SQLite's memory statistics, which cost a global lock per
  // allocation.
  static const bool configurado = [] {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  }();
  static_cast<void>(configurado);
  sqlite3* bruto = nullptr;
  const int rc = sqlite3_open_v2(nome.constData(), &bruto, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  Conexao conexao(bruto);
  if (rc != SQLITE_OK) check(conexao.get(), rc, arquivo);
  // The file is shared with other programs, which may have put triggers and views in it:
  // those then run without functions that have side effects, and nothing can corrupt the
  // file through writable schema or journal tricks.
  check(conexao.get(), sqlite3_db_config(conexao.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr),
        arquivo);
  check(conexao.get(), sqlite3_db_config(conexao.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr),
        arquivo);
  return conexao;
}

}  // namespace

Conexao abrir(const QString& arquivo, int flags) {
  return abrirComo(QFile::encodeName(arquivo), flags, arquivo);
}

Conexao abrirComoEsta(const QString& arquivo) {
  const QByteArray caminho =
      QFile::encodeName(QDir::cleanPath(QFileInfo(arquivo).absoluteFilePath()));
  // Without a log, the file is all there is: immutable, SQLite neither locks nor looks for a
  // log. With one, the log must be read: the exclusive locking mode keeps its index in memory,
  // and the VFS without locks grants that mode's lock, which a file opened read-only could not
  // take.
  const bool comLog = QFileInfo::exists(arquivo + u"-wal"_s);
  Conexao conexao = abrirComo(
      "file:" + caminho.toPercentEncoding("/") + (comLog ? "?vfs=unix-none" : "?immutable=1"),
      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, arquivo);
  // Before the first read, which opens the log.
  if (comLog) executar(conexao.get(), u"PRAGMA locking_mode = EXCLUSIVE"_s, arquivo);
  check(conexao.get(),
        sqlite3_db_config(conexao.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), arquivo);
  return conexao;
}

Conexao abrirRascunho(const QString& esquema, const QString& nome) {
  Conexao conexao = abrir(QString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  executar(conexao.get(),
           u"PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -8192;"_s +
               esquema,
           nome);
  return conexao;
}

void sincronizarLog(sqlite3* conexao, const QString& objeto) {
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(conexao, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      !log || !log->pMethods) {
    return;
  }
  check(conexao, log->pMethods->xSync(log, SQLITE_SYNC_NORMAL), objeto);
}

Instrucao preparar(sqlite3* conexao, const QString& sql, const QString& objeto) {
  sqlite3_stmt* bruto = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const char* resto = nullptr;
  const int rc =
      sqlite3_prepare_v2(conexao, utf8.constData(), static_cast<int>(utf8.size()), &bruto, &resto);
  Instrucao instrucao(bruto);
  check(conexao, rc, objeto);
  if (!instrucao || !QByteArrayView(resto).trimmed().isEmpty()) {
    throw Erro::doCatalogo(erros::kArgumentoInvalido);
  }
  return instrucao;
}

void executar(sqlite3* conexao, const QString& sql, const QString& objeto) {
  char* mensagem = nullptr;
  const int rc = sqlite3_exec(conexao, sql.toUtf8().constData(), nullptr, nullptr, &mensagem);
  sqlite3_free(mensagem);  // sqlite3_errmsg still holds the text for check()
  check(conexao, rc, objeto);
}

void registrarDobraDeCaixa(sqlite3* conexao) {
  const auto dobrar = [](sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    const auto* dados = static_cast<const char16_t*>(sqlite3_value_text16(argumentos[0]));
    if (!dados) return sqlite3_result_null(contexto);
    const QString dobrado =
        dobrarCaixa(QStringView(dados, sqlite3_value_bytes16(argumentos[0]) / 2));
    sqlite3_result_text16(contexto, dobrado.utf16(), static_cast<int>(dobrado.size() * 2),
                          SQLITE_TRANSIENT);
  };
  check(conexao,
        sqlite3_create_function_v2(conexao, "tarvo_dobrar_caixa", 1,
                                   SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                   dobrar, nullptr, nullptr, nullptr),
        QString());
}

void exigirTabela(sqlite3* conexao, const QString& tabela) {
  Instrucao existe = preparar(
      conexao, u"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"_s,
      tabela);
  vincularTexto(existe.get(), 1, tabela);
  const int rc = sqlite3_step(existe.get());
  check(conexao, rc, tabela);
  if (rc != SQLITE_ROW) throw Erro::doCatalogo(erros::kTabelaNaoEncontrada, tabela);
}

void vincularTexto(sqlite3_stmt* instrucao, int posicao, QStringView texto) {
  static constexpr char16_t kVazio[] = u"";
  const void* dados = texto.isEmpty() ? static_cast<const void*>(kVazio) : texto.utf16();
  const int rc = sqlite3_bind_text16(instrucao, posicao, dados, static_cast<int>(texto.size() * 2),
                                     SQLITE_STATIC);
  check(sqlite3_db_handle(instrucao), rc, QString());
}

void TextosUtf8::vincular(sqlite3_stmt* instrucao, int posicao, QStringView texto) {
  if (buffers_.size() <= static_cast<size_t>(posicao)) buffers_.resize(posicao + 1);
  QByteArray& buffer = buffers_[posicao];
  // Three bytes of UTF-8 at most for each UTF-16 unit; resizing within the capacity the
  // buffer already has allocates nothing.
  buffer.resize(texto.size() * 3 + 1);
  char* fim = utf8_.appendToBuffer(buffer.data(), texto);
  const int bytes = static_cast<int>(fim - buffer.data());
  check(sqlite3_db_handle(instrucao),
        sqlite3_bind_text(instrucao, posicao, buffer.constData(), bytes, SQLITE_STATIC), QString());
}

}  // namespace sqlite
