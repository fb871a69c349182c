#include "BloqueioExclusivo.h"

#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

Erro abertoPorOutroProcesso(const QString& banco) {
  return Erro(erros::kErroAcessoCaminho, erros::descricao(erros::kErroAcessoCaminho) + u": '"_s +
                                             banco + u"' está aberto por outro processo"_s);
}

}  // namespace

BloqueioExclusivo BloqueioExclusivo::tomar(const QString& banco) {
  // Opened in exclusive locking mode, a WAL database keeps its index in this process's memory
  // rather than in the shared -shm file, which SQLite allows only while no other process has
  // the file open: otherwise the first read fails as locked. It fails at once, as waiting
  // would not make another user close the file.
  std::unique_ptr<Database> aberto;
  try {
    aberto = DBEngine::OpenDatabase(banco, true, false, std::chrono::milliseconds{0});
  } catch (const Erro& erro) {
    if (erro.numero() == erros::kBloqueado) throw abertoPorOutroProcesso(banco);
    throw;
  }
  sqlite3* db = aberto->conexao();

  // The checkpoint empties the WAL, and PERSIST_WAL keeps closing from deleting a -wal file by
  // name after the database has been renamed away from it.
  const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT; PRAGMA wal_checkpoint(TRUNCATE);",
                              nullptr, nullptr, nullptr);
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
    throw abertoPorOutroProcesso(banco);
  }
  sqlite::check(db, rc, banco);
  int persistir = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistir);
  return BloqueioExclusivo(std::move(aberto));
}
