#include "CriarBanco.h"

#include "Erro.h"
#include "Erros.h"
#include "Sqlite.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Field sizes are those the import writes at most. Texts compare ignoring case, as the
// original engine's do, and the index is unique: one row per key.
constexpr char kEsquema[] = R"sql(
PRAGMA journal_mode=WAL;
BEGIN;
CREATE TABLE PRODUTOS (
  Acabamento TEXT(50) NOT NULL DEFAULT '' COLLATE NOCASE,
  Codigo     TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE,
  Cor        TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE,
  Embalagem  TEXT(12) NOT NULL DEFAULT '' COLLATE NOCASE,
  Preco      CURRENCY NOT NULL DEFAULT 0  -- ten-thousandths, as an integer
);
CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);
COMMIT;
)sql";

}  // namespace

void criarBancoProdutos(const QString& nome) {
  const QByteArray caminho = QFile::encodeName(nome);
  // O_EXCL: the check for an existing file and the creation are one step.
  const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) throw Erro::doCatalogo(erros::kBancoJaExiste, nome);
    throw Erro::doCatalogo(erros::kSemPermissao, nome);
  }
  ::close(fd);
  try {
    sqlite::Conexao conexao = sqlite::abrir(nome, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite::executar(conexao.get(), QString::fromUtf8(kEsquema), nome);
  } catch (const Erro&) {
    // What we created half-way is ours to remove.
    ::unlink(caminho.constData());
    ::unlink((caminho + "-wal").constData());
    ::unlink((caminho + "-shm").constData());
    throw;
  }
}
