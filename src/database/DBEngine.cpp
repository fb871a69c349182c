#include "DBEngine.h"

#include "Erro.h"
#include "Erros.h"
#include "Sqlite.h"

#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool existeNoCaminho(const QString& nome) {
  struct stat info {};
  return ::lstat(QFile::encodeName(nome).constData(), &info) == 0;
}

// A zero-length file would silently become an empty database at the first write; it is no
// database of ours, so it is refused before anything is written to it.
void exigirArquivoDeBanco(const QString& nome) {
  struct stat info {};
  if (::stat(QFile::encodeName(nome).constData(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, nome);
  }
  if (S_ISREG(info.st_mode) && info.st_size == 0) {
    throw Erro::doCatalogo(erros::kFormatoNaoReconhecido, nome);
  }
}

}  // namespace

std::unique_ptr<Database> DBEngine::OpenDatabase(const QString& nome, bool exclusivo,
                                                 bool somenteLeitura,
                                                 std::chrono::milliseconds espera) {
  exigirArquivoDeBanco(nome);
  const int flags = somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  sqlite::Conexao conexao = sqlite::abrir(nome, flags | SQLITE_OPEN_NOMUTEX);
  sqlite3* db = conexao.get();
  sqlite3_busy_timeout(db, static_cast<int>(espera.count()));
  // SQLite opens a write-protected file read-only without a word; say so now, not at the
  // first update.
  if (!somenteLeitura && sqlite3_db_readonly(db, "main") == 1) {
    throw Erro::doCatalogo(erros::kSemPermissao, nome);
  }
  if (exclusivo) sqlite::executar(db, u"PRAGMA locking_mode=EXCLUSIVE"_s, nome);
  // WAL with synchronous=NORMAL: every row committed on its own is cheap and survives a crash
  // of the process. Either statement is the first read, so a file that is no database fails
  // here rather than at the first row.
  const QString primeiraLeitura =
      somenteLeitura ? u"SELECT count(*) FROM sqlite_schema"_s : u"PRAGMA journal_mode=WAL"_s;
  sqlite::executar(db, primeiraLeitura, nome);
  sqlite::executar(db, u"PRAGMA synchronous=NORMAL"_s, nome);
  return std::make_unique<Database>(std::move(conexao), nome);
}

void DBEngine::CompactDatabase(const QString& origem, const QString& destino,
                               const QString& localeDestino, int opcoes,
                               const QString& localeOrigem) {
  std::unique_ptr<Database> banco = OpenDatabase(origem, false, false);
  CompactDatabase(*banco, destino, localeDestino, opcoes, localeOrigem);
}

void DBEngine::CompactDatabase(Database& origem, const QString& destino,
                               const QString& /*localeDestino*/, int /*opcoes*/,
                               const QString& /*localeOrigem*/) {
  CopiarBanco(origem, destino);
  // The copy is written with a rollback journal; it goes into place in WAL mode, as every
  // database of the engine is, so that the first open after it needs no lock to switch, which
  // a reader of another program would deny.
  sqlite::Conexao copia = sqlite::abrir(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  sqlite::executar(copia.get(), u"PRAGMA journal_mode=WAL"_s, destino);
}

void DBEngine::CopiarBanco(Database& origem, const QString& destino) {
  if (existeNoCaminho(destino)) throw Erro::doCatalogo(erros::kBancoJaExiste, destino);
  sqlite3* db = origem.conexao();
  sqlite::Instrucao vacuo = sqlite::preparar(db, u"VACUUM INTO ?1"_s, origem.nome());
  const QByteArray caminho = QFile::encodeName(destino);
  sqlite::check(db,
                sqlite3_bind_text(vacuo.get(), 1, caminho.constData(),
                                  static_cast<int>(caminho.size()), SQLITE_TRANSIENT),
                destino);
  sqlite::check(db, sqlite3_step(vacuo.get()), destino);
}
