#pragma once

#include "database/DBEngine.h"
#include "database/sqlite/SqliteDatabase.h"

#include <QString>

#include <chrono>
#include <memory>

namespace sqlite {

// The engine over a SQLite 3 file: the default, which needs no set-up. The file is opened in
// WAL mode with synchronous=NORMAL, so that every row committed on its own is cheap and
// survives a crash of the process.
class SqliteEngine final : public DBEngine {
 public:
  explicit SqliteEngine(QString arquivo) : arquivo_(std::move(arquivo)) {}

  QString nome() const override { return arquivo_; }
  bool existe(Yielder& eventos) override;
  std::unique_ptr<Database> OpenDatabase(Acesso acesso, std::chrono::milliseconds espera) override;
  void criar(const DefinicaoDeTabela& tabela) override;
  // A file's table has always compared its keys as it does.
  bool atualizar(const DefinicaoDeTabela& tabela) override;
  std::unique_ptr<Reserva> reservar(ModoDeReserva modo) override;
  void compactar(const QString& tabela, Yielder& eventos, Clock& relogio) override;
  std::vector<Ponto> listarPontos(const QString& tabela) override;
  Restauracao restaurarPonto(const QString& nome, const QString& tabela, int manter,
                             Yielder& eventos) override;
  Ponto lerPonto(const QString& nome, const QString& tabela, const QString& indice,
                 const QString& campoDoPreco,
                 const std::function<void(const QStringList&, Moeda)>& cadaLinha) override;
  QByteArray lerRegistroDeExecucoes(const QString& tabela) override;
  void gravarRegistroDeExecucoes(
      const QString& tabela, const std::function<QByteArray(const QByteArray&)>& mudar) override;

 private:
  QString arquivo_;
};

// Whether a connection shares the file with other processes or keeps it to itself (SQLite's
// exclusive locking mode) while open.
enum class Travamento { Compartilhado, Exclusivo };

// Opens the existing database file `nome` (never creating it). Throws 3024 when it is missing,
// 3343 when it is no database (a zero-length file included), 3051 when it cannot be opened for
// writing and writing was asked for.
std::unique_ptr<SqliteDatabase> abrirArquivo(const QString& nome, DBEngine::Acesso acesso,
                                             std::chrono::milliseconds espera,
                                             Travamento travamento = Travamento::Compartilhado);

// A consistent copy of the open database `origem` as one self-contained file (no log beside
// it), made in one read transaction: neither readers nor writers of `origem` wait for it.
// `destino` must not exist yet (3204). Errors name `nomeNasMensagens` when given, else
// `destino`.
void copiarBanco(SqliteDatabase& origem, const QString& destino,
                 const QString& nomeNasMensagens = {});

// The same copy, compacted, in WAL mode: ready to take the database's place.
void compactarPara(SqliteDatabase& origem, const QString& destino);

}  // namespace sqlite
