/*
 * Keeps, for each key text, the file, line and price it was last registered with, in a WITHOUT
 * ROWID table of a scratch database whose creation script opens a transaction that nothing here
 * commits. Three statements are prepared once and reused: an insert that skips known keys, a read
 * of the stored values, and an update that overwrites them.
 */
#include "database/RegistroDeChaves.h"

#include "database/sqlite/Sqlite.h"

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

// Over a private scratch database, in one transaction that is never committed: nothing in it
// outlives the run.
class RegistroDeChavesEmDisco final : public RegistroDeChaves {
 public:
  RegistroDeChavesEmDisco()
      : conexao_(abrirRascunho(u"CREATE TABLE vistos (chave TEXT PRIMARY KEY, arquivo INTEGER, "
                               u"linha INTEGER, preco INTEGER) WITHOUT ROWID; BEGIN;"_s,
                               kNome)) {
    incluir_ =
        preparar(conexao_.get(),
                 u"INSERT INTO vistos VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING"_s, kNome);
    ler_ = preparar(conexao_.get(), u"SELECT arquivo, linha, preco FROM vistos WHERE chave = ?1"_s,
                    kNome);
    trocar_ = preparar(conexao_.get(),
                       u"UPDATE vistos SET arquivo = ?2, linha = ?3, preco = ?4 WHERE chave = ?1"_s,
                       kNome);
  }

  // Returns nothing for a key not seen before. For a repeated key it returns the values the key
  // held, and the new values then replace them, so the registry keeps the latest sighting. The
  // insert's change count tells the two cases apart: 1 when the row was added, 0 when ON CONFLICT
  // skipped it.
  std::optional<Visto> registrar(QStringView chave, const Visto& visto) override {
    // A new key, the common case, costs one statement.
    if (gravar(incluir_.get(), chave, visto) == 1) return std::nullopt;
    sqlite3_stmt* ler = ler_.get();
    vincularTexto(ler, 1, chave);
    const int rc = sqlite3_step(ler);
    check(conexao_.get(), rc, kNome);
    Visto anterior{sqlite3_column_int(ler, 0), sqlite3_column_int(ler, 1),
                   Moeda::deDezMilesimos(sqlite3_column_int64(ler, 2))};
    sqlite3_reset(ler);
    gravar(trocar_.get(), chave, visto);
    return anterior;
  }

 private:
  // Resets the statement before checking its result, so it is ready for the next call whatever
  // check does; returns the rows that step changed.
  int gravar(sqlite3_stmt* instrucao, QStringView chave, const Visto& visto) {
    vincularTexto(instrucao, 1, chave);
    sqlite3_bind_int(instrucao, 2, visto.arquivo);
    sqlite3_bind_int(instrucao, 3, visto.linha);
    sqlite3_bind_int64(instrucao, 4, visto.preco.dezMilesimos());
    const int rc = sqlite3_step(instrucao);
    sqlite3_reset(instrucao);
    check(conexao_.get(), rc, kNome);
    return sqlite3_changes(conexao_.get());
  }

  const QString kNome = u"registro de chaves"_s;
  Conexao conexao_;
  Instrucao incluir_;
  Instrucao ler_;
  Instrucao trocar_;
};

}  // namespace

}  // namespace sqlite

std::unique_ptr<RegistroDeChaves> novoRegistroDeChaves() {
  return std::make_unique<sqlite::RegistroDeChavesEmDisco>();
}
