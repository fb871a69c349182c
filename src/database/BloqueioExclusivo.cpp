#include "BloqueioExclusivo.h"

#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"

using namespace Qt::StringLiterals;

BloqueioExclusivo BloqueioExclusivo::tomar(const QString& banco) {
  std::unique_ptr<Database> aberto = DBEngine::OpenDatabase(banco, false, false);
  sqlite3* db = aberto->conexao();

  // In exclusive locking mode a WAL database keeps its index in this process's memory, which
  // SQLite allows only while no other process has the file open: otherwise SQLITE_BUSY, at
  // once, as waiting would not make another user close the file.
  // The checkpoint empties the WAL, and PERSIST_WAL keeps closing from deleting a -wal file by
  // name after the database has been renamed away from it.
  sqlite3_busy_timeout(db, 0);
  const int rc = sqlite3_exec(db,
                              "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT; "
                              "PRAGMA wal_checkpoint(TRUNCATE);",
                              nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
      throw Erro(erros::kErroAcessoCaminho, erros::descricao(erros::kErroAcessoCaminho) + u": '"_s +
                                                banco + u"' está aberto por outro processo"_s);
    }
    sqlite::check(db, rc, banco);
  }
  int persistir = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistir);
  return BloqueioExclusivo(std::move(aberto));
}
