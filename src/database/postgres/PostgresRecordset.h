#pragma once

#include "database/CamposDaTabela.h"
#include "base/Moeda.h"
#include "database/Recordset.h"
#include "database/postgres/Postgres.h"

#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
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
  // A row sent and not yet confirmed: its parameters as sent, which an error of it names.
  // Slots are reused row after row, so that sending a row allocates nothing.
  struct Pendente {
    int64_t referencia = 0;
    std::string parametros;       // UTF-8, each parameter ended by a NUL
    std::vector<size_t> inicios;  // where each parameter starts in `parametros`
    size_t chaves = 0;            // how many of them are keys (the price comes last)
  };

  PGconn* conexaoAberta() const;
  void semPipeline();
  QString chavesDe(const Pendente& pendente) const;
  void colherUm();
  void encerrarLeitura();

  PostgresDatabase* banco_;
  QString tabela_;
  CamposDaTabela campos_;

  std::vector<int> camposDoIndice_;
  QStringList nomesDoIndice_;
  bool semResultado_ = true;
  QString linhaAtual_;  // the found row's ctid

  Edicao edicao_ = Edicao::Nenhuma;
  std::vector<std::optional<Valor>> pendentes_;  // one slot per field

  // GravarPorChave's statement, prepared for the field it sets and the current index.
  QString campoGravado_;  // empty: to be prepared (again)
  bool gravacaoPreparada_ = false;
  QByteArray nomeDaGravacao_;  // prepared statements are per connection: each recordset its own
  std::vector<Pendente> emVoo_;  // a ring of kJanela slots, from primeiroEmVoo_ on
  size_t primeiroEmVoo_ = 0;
  size_t quantosEmVoo_ = 0;
  std::vector<const char*> valores_;
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};

  Resultado linhaLida_;  // the current row of MoveFirst / MoveNext, in single-row mode
  bool lendo_ = false;
};

}  // namespace postgres
