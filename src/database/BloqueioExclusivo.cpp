#include "BloqueioExclusivo.h"

#include "Erro.h"
#include "Erros.h"

using namespace Qt::StringLiterals;

std::optional<BloqueioExclusivo> BloqueioExclusivo::tentar(const QString& banco) {
  sqlite::Conexao conexao;
  try {
    conexao = sqlite::abrir(banco, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  } catch (const Erro&) {
    return std::nullopt;
  }

  // In exclusive locking mode a WAL database keeps its index in this process's memory, which
  // SQLite allows only while no other process has the file open: otherwise SQLITE_BUSY.
  // The checkpoint empties the WAL, and PERSIST_WAL keeps closing from deleting a -wal file by
  // name after the database has been renamed away from it.
  const int rc = sqlite3_exec(conexao.get(),
                              "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT; "
                              "PRAGMA wal_checkpoint(TRUNCATE);",
                              nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
      throw Erro(erros::kErroAcessoCaminho, erros::descricao(erros::kErroAcessoCaminho) + u": '"_s +
                                                banco + u"' está aberto por outro processo"_s);
    }
    sqlite::check(conexao.get(), rc, banco);
  }
  int persistir = 1;
  sqlite3_file_control(conexao.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persistir);
  return BloqueioExclusivo(std::move(conexao));
}
