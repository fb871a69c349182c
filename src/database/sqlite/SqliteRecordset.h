#pragma once

#include "database/CamposDaTabela.h"
#include "base/Moeda.h"
#include "database/Recordset.h"
#include "database/sqlite/Sqlite.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

namespace sqlite {

// A table-type recordset over SQLite. Statements are prepared once per recordset (the seek when
// the index is set, each update shape at its first use) and bound, stepped and reset for every
// row. Every value is a bound parameter. Update commits at once; GravarPorChave makes each
// entry's seek and write one transaction of their own. It does not own the connection.
class SqliteRecordset final : public Recordset {
 public:
  SqliteRecordset(sqlite3* conexao, QString tabela);
  SqliteRecordset(const SqliteRecordset&) = delete;
  SqliteRecordset& operator=(const SqliteRecordset&) = delete;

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
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !leitura_ || fimDaLeitura_; }
  QString texto(const QString& campo) const override;
  Moeda moeda(const QString& campo, const QStringList& chaves) const override;
  const QStringList& camposDoIndice() const override { return nomesDoIndice_; }
  bool existeCampo(const QString& campo) const override { return campos_.existe(campo); }
  QStringList camposObrigatorios() const override { return campos_.obrigatorios(); }
  void Close() override;

 private:
  using Valor = std::variant<QString, Moeda>;
  enum class Edicao { Nenhuma, Novo, Existente };

  // An insert or update statement, for the fields it assigns (one flag per field).
  struct Gravacao {
    Edicao edicao;
    std::vector<bool> atribuidos;
    Instrucao instrucao;
  };

  // Spellings tried one by one before a seek falls back to comparing every row folded.
  static constexpr size_t kLimiteDeGrafias = 256;

  sqlite3* conexaoAberta() const;
  QString nomeDoIdDaLinha() const;
  QStringList chavesPendentes() const;
  void atribuir(const QString& campo, Valor valor);
  sqlite3_stmt* instrucaoDeGravacao();
  sqlite3_stmt* prepararGravacao();
  sqlite3_stmt* instrucaoDeBusca(size_t chaves);
  bool buscar(const std::vector<QStringView>& chaves);
  bool buscarEmOutraCaixa(const std::vector<QStringView>& chaves);
  bool buscarPorVarredura(const std::vector<QStringView>& chaves);
  void lerProxima();

  sqlite3* conexao_;
  QString tabela_;
  CamposDaTabela campos_;
  std::optional<size_t> idDaLinha_;  // an INTEGER PRIMARY KEY field
  QString idDaLinhaSql_;             // how statements name the row id

  QString indice_;
  std::vector<int> camposDoIndice_;
  QStringList nomesDoIndice_;
  std::vector<QString> comparacoesDoIndice_;  // "field = ?n COLLATE c", in the index's order
  std::vector<QString> ordemDoIndice_;        // "field COLLATE c", in the index's order
  std::vector<Instrucao> buscas_;             // by the number of keys given, at first use
  std::vector<QStringView> chavesDaBusca_;    // kept from seek to seek, to allocate nothing
  QStringList ultimasChaves_;                 // the last seek's keys, for error messages
  bool semResultado_ = true;
  std::optional<int64_t> linhaAtual_;

  Edicao edicao_ = Edicao::Nenhuma;
  std::vector<std::optional<Valor>> pendentes_;  // one slot per field
  // Prepared at first use; a recordset meets one or two shapes, so a list serves.
  std::vector<Gravacao> gravacoes_;
  TextosUtf8 textos_;
  Instrucao inicioDaLinha_;  // BEGIN IMMEDIATE and COMMIT of GravarPorChave, at first use
  Instrucao fimDaLinha_;

  Instrucao leitura_;  // the rows in the index's order, after MoveFirst
  bool fimDaLeitura_ = false;
};

}  // namespace sqlite
