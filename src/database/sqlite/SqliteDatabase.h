#pragma once

#include "database/Database.h"
#include "database/sqlite/IdentidadeDoArquivo.h"
#include "database/sqlite/Interrupcao.h"
#include "database/sqlite/Sqlite.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sqlite {

// An open database file. It owns its connection. Given the file's identity, its recordsets
// refuse to commit into a file no longer at its path, and closing it then leaves the file now
// at the path as it is.
class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(Conexao conexao, QString nome,
                 std::optional<IdentidadeDoArquivo> identidade = std::nullopt);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase() override { Close(); }

  std::unique_ptr<Recordset> OpenRecordset(const QString& tabela) override;
  void esvaziar(const QString& tabela) override;
  PontoDeRestauracao criarPonto(const QString& tabela, int manter) override;
  void definirInterrupcao(std::function<bool()> parar) override;
  void Close() override;
  const QString& nome() const override { return nome_; }

  // For the engine's own operations (copies, locks); throws 3420 once closed.
  sqlite3* conexao() const;

 private:
  Conexao conexao_;
  QString nome_;
  std::optional<IdentidadeDoArquivo> identidade_;
  // Held here, with a stable address, for the engine's callback and the recordsets.
  std::unique_ptr<Interrupcao> interrupcao_ = std::make_unique<Interrupcao>();
};

}  // namespace sqlite
