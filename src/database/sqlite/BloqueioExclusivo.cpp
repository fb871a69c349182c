#include "database/sqlite/BloqueioExclusivo.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/sqlite/SqliteEngine.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

using namespace Qt::StringLiterals;

namespace sqlite {

BloqueioExclusivo BloqueioExclusivo::tomar(const QString& banco, int numeroSeEmUso) {
  // Opened in exclusive locking mode, a WAL database keeps its index in this process's memory
  // rather than in the shared -shm file, which SQLite allows only while no other process has
  // the file open: otherwise the engine's locked error. It comes at once, as waiting would not
  // make another user close the file.
  // The checkpoint empties the WAL, so that a copy made now holds every row.
  try {
    std::unique_ptr<SqliteDatabase> aberto = abrirArquivo(
        banco, DBEngine::Acesso::Escrita, std::chrono::milliseconds{0}, Travamento::Exclusivo);
    sqlite3* db = aberto->conexao();
    executar(db, u"BEGIN EXCLUSIVE; COMMIT; PRAGMA wal_checkpoint(TRUNCATE);"_s, banco);
    return BloqueioExclusivo(std::move(aberto));
  } catch (const Erro& erro) {
    if (erro.numero() != erros::kBloqueado) throw;
    const QString motivo = numeroSeEmUso == erros::kErroAcessoCaminho
                               ? u": '"_s + banco + u"' está aberto por outro processo"_s
                               : u" Ele está aberto por outro processo."_s;
    throw Erro(numeroSeEmUso, erros::descricao(numeroSeEmUso, banco) + motivo);
  }
}

void BloqueioExclusivo::descartarLog() {
  const QString log = banco_->nome() + u"-wal"_s;
  const QFileInfo info(log);
  if (info.isFile() && !info.isSymLink() && info.size() == 0) QFile::remove(log);
}

}  // namespace sqlite
