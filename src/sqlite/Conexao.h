#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <sqlite3.h>

#include <memory>
#include <vector>

// Owning handles for the SQLite C API, so that no path, normal or exceptional, leaks a
// connection or a statement, and SQLite's errors as the tool's numbers. Below the SQLite engine
// and the private scratch files alike: neither needs the other.
namespace sqlite {

struct FechaConexao {
  void operator()(sqlite3* conexao) const { sqlite3_close_v2(conexao); }
};
struct FinalizaInstrucao {
  void operator()(sqlite3_stmt* instrucao) const { sqlite3_finalize(instrucao); }
};

using Conexao = std::unique_ptr<sqlite3, FechaConexao>;
using Instrucao = std::unique_ptr<sqlite3_stmt, FinalizaInstrucao>;

// Throws the engine error that `rc` stands for, unless it is SQLITE_OK, SQLITE_ROW or
// SQLITE_DONE. `objeto` names what the operation worked on (a file, a table), for the message.
void check(sqlite3* conexao, int rc, const QString& objeto);

// Opens `arquivo` (which must exist) without creating it; `flags` as for sqlite3_open_v2.
Conexao abrir(const QString& arquivo, int flags);

// Opens `arquivo` read-only as it lies on media nothing writes (a read-only mount, a disc, a
// folder the tool may not write), creating nothing beside it: without locks (a file opened
// read-only cannot take the exclusive one) and with the index of a WAL log in this connection's
// memory, not in a -shm file, which could not be made there. A log beside the file is read;
// nothing is checkpointed at close. Another program writing the file meanwhile is not seen to.
Conexao abrirComoEsta(const QString& arquivo);

// A private scratch database (SQLite's empty file name: a file only this connection sees,
// removed when it closes), with neither journal nor syncs and a page cache of a few megabytes,
// holding the tables `esquema` creates; `nome` names it in messages.
Conexao abrirRascunho(const QString& esquema, const QString& nome);

// Syncs `conexao`'s WAL log to the disk, with every transaction committed to it (and, the
// first time, the folder that holds it): what synchronous=FULL does at each commit, done once.
// Nothing to do without a log open (a rollback journal syncs at each commit).
void sincronizarLog(sqlite3* conexao, const QString& objeto);

// Prepares one statement; `sql` must hold exactly one.
Instrucao preparar(sqlite3* conexao, const QString& sql, const QString& objeto);

// Runs statements that return no rows the caller needs.
void executar(sqlite3* conexao, const QString& sql, const QString& objeto);

// Makes tarvo_dobrar_caixa(texto), simple case folding of every letter, callable on
// `conexao` (only there: no schema may depend on it). Idempotent.
void registrarDobraDeCaixa(sqlite3* conexao);

// Throws 3078 unless `conexao`'s main database has a table `tabela`. Statements on a missing
// table fail with SQLite's generic error; asking first gives the engine's own number.
void exigirTabela(sqlite3* conexao, const QString& tabela);

// Binds a text without copying it; `texto` must outlive the step. An empty text binds as
// '' (never as NULL, which would match nothing).
void vincularTexto(sqlite3_stmt* instrucao, int posicao, QStringView texto);

// Binds texts as UTF-8, the database's encoding, through buffers kept from row to row, so
// that binding a row allocates nothing. A buffer is reused at the next bind of the same
// position: step and reset a statement before binding the next one.
class TextosUtf8 {
 public:
  void vincular(sqlite3_stmt* instrucao, int posicao, QStringView texto);

 private:
  std::vector<QByteArray> buffers_;
  QStringEncoder utf8_{QStringEncoder::Utf8};
};

}  // namespace sqlite
