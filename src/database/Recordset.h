#pragma once

#include "Moeda.h"
#include "Sqlite.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// A table-type recordset: one table, positioned through the index named by Index, with the
// original engine's Seek / AddNew / Edit / Update cycle. It does not own the connection,
// which must stay open while the recordset is used.
//
// Statements are prepared once per recordset (the seek when the index is set, each update
// shape at its first use) and bound, stepped and reset for every row. Every value is a bound
// parameter. Update commits at once: there is no transaction around the rows.
class Recordset {
 public:
  static constexpr int kDbUpdateRegular = 1;

  Recordset(sqlite3* conexao, QString tabela);
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // The current index; throws 3800 when the table has no index of that name.
  void setIndex(const QString& indice);
  const QString& index() const { return indice_; }

  // Finds the first row whose index fields equal `chaves`, in the index's order; NoMatch()
  // tells the outcome, and a found row becomes the current row. Each key is cut to its
  // field's declared size first, so a key stored cut is found again. Texts compare ignoring
  // the case of every letter, accents significant ("açafrão" finds "AÇAFRÃO"). Only "=" is
  // supported.
  void Seek(QStringView comparacao, std::initializer_list<QStringView> chaves);
  bool NoMatch() const { return semResultado_; }

  void AddNew();
  void Edit();
  void setField(const QString& campo, const QString& valor);
  void setField(const QString& campo, Moeda valor);
  // Stores the new or edited row; the original engine's update type and force flag are
  // accepted, only the regular, unforced update exists.
  void Update(int tipo = kDbUpdateRegular, bool forcar = false);

  // Whether the table has a field of that name (ignoring case).
  bool existeCampo(const QString& campo) const;
  // The fields a new row must be given a value for: NOT NULL without a default, other than
  // the row id.
  QStringList camposObrigatorios() const;

  void Close();
  bool aberto() const { return conexao_ != nullptr; }

 private:
  struct Campo {
    QString nome;
    std::optional<int> tamanho;  // the declared size of a text field, e.g. TEXT(50)
    bool obrigatorio = false;
  };
  using Valor = std::variant<QString, Moeda>;
  enum class Edicao { Nenhuma, Novo, Existente };

  // An insert or update statement, for the fields it assigns (one flag per field).
  struct Gravacao {
    Edicao edicao;
    std::vector<bool> atribuidos;
    sqlite::Instrucao instrucao;
  };

  sqlite3* conexaoAberta() const;
  int campoPorNome(const QString& campo) const;
  void atribuir(const QString& campo, Valor valor);
  sqlite3_stmt* instrucaoDeGravacao();
  sqlite3_stmt* prepararGravacao();

  sqlite3* conexao_;
  QString tabela_;
  std::vector<Campo> campos_;
  std::optional<size_t> idDaLinha_;  // an INTEGER PRIMARY KEY field
  QString idDaLinhaSql_;             // how statements name the row id

  QString nomeDoIdDaLinha() const;
  QStringList chavesPendentes() const;

  sqlite3_stmt* instrucaoDeBusca(size_t chaves);
  bool buscar(const std::vector<QStringView>& chaves);
  bool buscarEmOutraCaixa(const std::vector<QStringView>& chaves);
  bool buscarPorVarredura(const std::vector<QStringView>& chaves);

  // Spellings tried one by one before a seek falls back to comparing every row folded.
  static constexpr size_t kLimiteDeGrafias = 256;

  QString indice_;
  std::vector<int> camposDoIndice_;
  std::vector<QString> comparacoesDoIndice_;  // "field = ?n COLLATE c", in the index's order
  std::vector<sqlite::Instrucao> buscas_;     // by the number of keys given, at first use
  std::vector<QStringView> chavesDaBusca_;    // kept from seek to seek, to allocate nothing
  QStringList ultimasChaves_;                 // the last seek's keys, for error messages
  bool semResultado_ = true;
  std::optional<int64_t> linhaAtual_;

  Edicao edicao_ = Edicao::Nenhuma;
  std::vector<std::optional<Valor>> pendentes_;  // one slot per field
  // Prepared at first use; a recordset meets one or two shapes, so a list serves.
  std::vector<Gravacao> gravacoes_;
  sqlite::TextosUtf8 textos_;
};
