#pragma once

#include "database/CamposDaTabela.h"
#include "database/Moeda.h"
#include "database/Recordset.h"
#include "database/postgres/Postgres.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace postgres {

class PostgresDatabase;

// A table-type recordset over the server. Texts compare as the table's columns do (created by
// the tool with a collation that ignores the case of every letter, accents significant). The
// import's upsert (GravarPorChave) is one statement per row, each its own transaction, sent in
// libpq's pipeline mode without waiting for the round trip: up to kJanela rows are in flight,
// and confirmar() (or any other operation) waits for all of them.
class PostgresRecordset final : public Recordset {
 public:
  PostgresRecordset(PostgresDatabase& banco, QString tabela);
  ~PostgresRecordset() override;
  PostgresRecordset(const PostgresRecordset&) = delete;
  PostgresRecordset& operator=(const PostgresRecordset&) = delete;

  void setIndex(const QString& indice) override;
  void Seek(QStringView comparacao, std::initializer_list<QStringView> chaves) override;
  bool NoMatch() const override { return semResultado_; }
  void AddNew() override;
  void Edit() override;
  void setField(const QString& campo, const QString& valor) override;
  void setField(const QString& campo, Moeda valor) override;
  void Update(int tipo = kDbUpdateRegular, bool forcar = false) override;
  void GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo, Moeda valor,
                      int64_t referencia) override;
  void confirmar() override;
  const QStringList& camposDoIndice() const override { return nomesDoIndice_; }
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !linhaLida_; }
  QString texto(const QString& campo) const override;
  Moeda moeda(const QString& campo, const QStringList& chaves) const override;
  bool existeCampo(const QString& campo) const override { return campos_.existe(campo); }
  QStringList camposObrigatorios() const override { return campos_.obrigatorios(); }
  void Close() override;

  // Rows sent ahead of their confirmation, at most.
  static constexpr size_t kJanela = 256;

 private:
  using Valor = std::variant<QString, Moeda>;
  enum class Edicao { Nenhuma, Novo, Existente };
  // A row sent and not yet confirmed: what an error of it is reported with.
  struct Pendente {
    int64_t referencia;
    QString chaves;
  };

  PGconn* conexaoAberta() const;
  QString semPipeline();
  void colherUm();
  void encerrarLeitura();

  PostgresDatabase* banco_;
  QString tabela_;
  QString prefixo_;  // of this recordset's prepared statements
  CamposDaTabela campos_;

  QString indice_;
  std::vector<int> camposDoIndice_;
  QStringList nomesDoIndice_;
  bool semResultado_ = true;
  QString linhaAtual_;  // the found row's ctid

  Edicao edicao_ = Edicao::Nenhuma;
  std::vector<std::optional<Valor>> pendentes_;  // one slot per field

  QString campoGravado_;  // the field GravarPorChave's statement sets
  QByteArray nomeDaGravacao_;
  std::deque<Pendente> emVoo_;

  Resultado linhaLida_;  // the current row of MoveFirst / MoveNext, in single-row mode
  bool lendo_ = false;
};

}  // namespace postgres
