// upsert-direto: the ceiling of the import's design, for the benchmark. The same
// seek-then-insert-or-update per entry as the import, straight through the SQLite C API with
// prepared statements, each entry one transaction (BEGIN IMMEDIATE ... COMMIT) and the same
// pragmas, but on entries already split into fields (a CSV written by gerar-tabela): no file
// decoding, no parsing, no engine layer.
//
//   upsert-direto BANCO ENTRADAS.csv

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Deleter for Instrucao, so each prepared statement is finalized when its holder is reset or
// leaves scope; the explicit resets before sqlite3_close rely on it, since a connection with live
// statements does not close.
struct Finaliza {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Instrucao = std::unique_ptr<sqlite3_stmt, Finaliza>;

// Prints where it failed and SQLite's last message for db (nothing after the colon when db is
// null), then ends the process with status 1.
[[noreturn]] void falhar(sqlite3* db, const char* onde) {
  std::fprintf(stderr, "upsert-direto: %s: %s\n", onde, db ? sqlite3_errmsg(db) : "");
  std::exit(1);
}

// Compiles sql once, reading it up to its NUL (length -1); a failure reports the SQL text itself
// as the place.
Instrucao preparar(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) falhar(db, sql);
  return Instrucao(s);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("uso: upsert-direto BANCO ENTRADAS.csv\n", stderr);
    return 2;
  }
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE the database must already exist, with PRODUTOS and its ID_PRODUTO
  // index; a missing file fails here.
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    falhar(db, "open");
  }
  // Lets BEGIN IMMEDIATE wait up to 5 s for another writer's lock before it gives SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  // INDEXED BY makes preparing fail if ID_PRODUTO is missing, so the seek uses that index and
  // never falls back to another plan.
  Instrucao busca = preparar(db,
                             "SELECT rowid FROM PRODUTOS INDEXED BY ID_PRODUTO WHERE "
                             "Acabamento = ?1 AND Codigo = ?2 AND Cor = ?3 AND Embalagem = ?4 "
                             "LIMIT 1");
  Instrucao insercao = preparar(
      db,
      "INSERT INTO PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco) VALUES (?1,?2,?3,?4,?5)");
  Instrucao atualizacao = preparar(db, "UPDATE PRODUTOS SET Preco = ?1 WHERE rowid = ?2");
  // BEGIN and COMMIT are prepared too, so no entry pays for parsing SQL.
  Instrucao inicioDaLinha = preparar(db, "BEGIN IMMEDIATE");
  Instrucao fimDaLinha = preparar(db, "COMMIT");

  std::FILE* entrada = std::fopen(argv[2], "rb");
  if (!entrada) {
    std::perror(argv[2]);
    return 1;
  }
  char linha[512];
  long long linhas = 0;
  const auto inicio = std::chrono::steady_clock::now();
  while (std::fgets(linha, sizeof linha, entrada)) {
    char* campos[5];
    char* p = linha;
    // Splits the line in place, each field ending at the next comma or newline, which becomes a
    // NUL: "A,P0000001,GELO,900 ML,150000\n" gives five fields and a price of 150000.
    for (int i = 0; i < 5; ++i) {
      campos[i] = p;
      p += std::strcspn(p, ",\n");
      *p++ = '\0';
    }
    // SQLITE_STATIC points into linha, which holds its text until the next fgets, after the entry
    // is done.
    for (int i = 0; i < 4; ++i) {
      sqlite3_bind_text(busca.get(), i + 1, campos[i], -1, SQLITE_STATIC);
    }
    const sqlite3_int64 preco = std::atoll(campos[4]);
    // The write lock is taken before the seek, so no other writer can add the same key between the
    // seek and the insert.
    if (sqlite3_step(inicioDaLinha.get()) != SQLITE_DONE) falhar(db, "begin");
    sqlite3_reset(inicioDaLinha.get());
    const int rc = sqlite3_step(busca.get());
    if (rc == SQLITE_ROW) {
      // The rowid is read before the reset, which discards the current row.
      const sqlite3_int64 rowid = sqlite3_column_int64(busca.get(), 0);
      sqlite3_reset(busca.get());
      sqlite3_bind_int64(atualizacao.get(), 1, preco);
      sqlite3_bind_int64(atualizacao.get(), 2, rowid);
      if (sqlite3_step(atualizacao.get()) != SQLITE_DONE) falhar(db, "update");
      sqlite3_reset(atualizacao.get());
    } else {
      if (rc != SQLITE_DONE) falhar(db, "seek");
      sqlite3_reset(busca.get());
      for (int i = 0; i < 4; ++i) {
        sqlite3_bind_text(insercao.get(), i + 1, campos[i], -1, SQLITE_STATIC);
      }
      sqlite3_bind_int64(insercao.get(), 5, preco);
      if (sqlite3_step(insercao.get()) != SQLITE_DONE) falhar(db, "insert");
      sqlite3_reset(insercao.get());
    }
    if (sqlite3_step(fimDaLinha.get()) != SQLITE_DONE) falhar(db, "commit");
    sqlite3_reset(fimDaLinha.get());
    ++linhas;
  }
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  std::fclose(entrada);
  // Finalizes every statement before the connection is closed.
  busca.reset();
  insercao.reset();
  atualizacao.reset();
  inicioDaLinha.reset();
  fimDaLinha.reset();
  sqlite3_close(db);
  std::printf("%lld entradas em %.2f s\n", linhas, segundos);
  return 0;
}
