#pragma once

#include "base/Erro.h"
#include "base/Moeda.h"
#include "database/CamposDaTabela.h"
#include "database/GrupoDeEntradas.h"
#include "database/Recordset.h"
#include "database/sqlite/GrafiasDeCaixa.h"
#include "database/sqlite/IdentidadeDoArquivo.h"
#include "database/sqlite/Interrupcao.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/TransacaoDoGrupo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

namespace sqlite {

// A table-type recordset over SQLite. Statements are prepared once per recordset (the seek when
// the index is set, each update shape at its first use) and bound, stepped and reset for every
// row. Every value is a bound parameter. GravarPorChave writes each entry with the engine's own
// cycle (a seek, then AddNew or Edit, the fields, Update) inside its group's transaction. It does
// not own the connection; `interrupcao` is its database's, held off while a group lost to the
// engine is written again (none: nothing to hold off); `identidade`, its file's, checked before
// each group's commit (none: not checked).
class SqliteRecordset final : public Recordset {
 public:
  SqliteRecordset(sqlite3* conexao, QString tabela, Interrupcao* interrupcao = nullptr,
                  const IdentidadeDoArquivo* identidade = nullptr);
  SqliteRecordset(const SqliteRecordset&) = delete;
  SqliteRecordset& operator=(const SqliteRecordset&) = delete;
  // Commits an open group, as Close() would; an error of it is lost here.
  ~SqliteRecordset() override;

  void setIndex(const QString& indice) override;
  void GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo, Moeda valor,
                      int64_t referencia) override;
  void confirmar() override;
  void confirmarDuravel() override;
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !leitura_ || fimDaLeitura_; }
  QString texto(const QString& campo) const override;
  Moeda moeda(const QString& campo, const QStringList& chaves) const override;
  const QStringList& camposDoIndice() const override { return nomesDoIndice_; }
  bool existeCampo(const QString& campo) const override { return campos_.existe(campo); }
  std::optional<int> tamanhoDoCampo(const QString& campo) const override {
    return campos_[static_cast<size_t>(campos_.indice(campo))].tamanho;
  }
  QStringList camposObrigatorios() const override { return campos_.obrigatorios(); }
  void Close() override;

  // The longest a group's transaction stays open, and the most entries it takes.
  static constexpr std::chrono::milliseconds kDuracaoDoGrupo{100};
  static constexpr size_t kEntradasPorGrupo = 50'000;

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

  // The engine's own cycle, which GravarPorChave runs for each entry after its seek: AddNew (a
  // new row) or Edit (the row found), each field assigned (atribuir), then Update. Usage
  // errors: 3021 (Edit without a current row), 3219 (Update without AddNew or Edit), 3163 (a
  // text longer than its field), 3022.
  void AddNew();
  void Edit();
  void atribuir(const QString& campo, Valor valor);
  void Update();

  sqlite3* conexaoAberta() const;
  QString nomeDoIdDaLinha() const;
  QStringList chavesPendentes() const;
  bool novaChaveTemLetraDeFora() const;
  sqlite3_stmt* instrucaoDeGravacao();
  sqlite3_stmt* prepararGravacao();
  sqlite3_stmt* instrucaoDeBusca(size_t chaves);
  void buscarChaves(const std::vector<QStringView>& chaves);
  // Seeks and writes one entry: whether it added the row, and the value `campo` held before
  // (read only while someone listens to the committed entries).
  struct Gravada {
    bool nova = false;
    std::optional<Moeda> anterior;
  };
  Gravada gravarEntrada(const std::vector<QStringView>& chaves, const QString& campo, Moeda valor);
  std::optional<Moeda> valorDaLinhaAtual(const QString& campo);
  void regravarUmAUm();
  void confirmarGrupo();
  void esquecerGrupo();
  bool buscar(const std::vector<QStringView>& chaves);
  bool buscarEmOutraCaixa(const std::vector<QStringView>& chaves);
  LetrasQueDobramParaAscii letrasDaBusca(const std::vector<QStringView>& chaves);
  bool tabelaTemLetrasQueDobramParaAscii();
  const std::vector<QString>* grafiasGuardadasDoPrimeiro(QStringView primeira,
                                                         LetrasQueDobramParaAscii letras);
  bool buscarPorPrefixos(const std::vector<std::vector<QString>>& grafias,
                         std::vector<QStringView>& tentativa);
  int64_t versaoDosDados();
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
  int64_t versaoVerificada_ = 0;  // data_version when the kept spellings were last trusted
  Instrucao versaoDosDados_;
  Instrucao valorDaLinha_;  // one field of the row found, for what the entries replace
  QString campoDoValor_;    // that field
  // Inside a group: for a first key field as given, the spellings of it some row holds.
  QHash<QString, std::vector<QString>> grafiasDoPrimeiro_;
  std::vector<QString> grafiasAvulsas_;  // outside a group, those of the last seek
  // Whether some row's key holds a letter outside ASCII that folds into an ASCII one ("ſ"):
  // only then may a key of ASCII letters be stored under another spelling. Unknown until a
  // seek needs it, and again when another connection commits.
  std::optional<bool> letrasQueDobramNaTabela_;
  QString primeira_;           // the first key field sought, its room kept
  QStringList ultimasChaves_;  // the last seek's keys, for error messages
  bool semResultado_ = true;
  std::optional<int64_t> linhaAtual_;

  Edicao edicao_ = Edicao::Nenhuma;
  std::vector<std::optional<Valor>> pendentes_;  // one slot per field
  // Prepared at first use; a recordset meets one or two shapes, so a list serves.
  std::vector<Gravacao> gravacoes_;
  TextosUtf8 textos_;

  // The open group of GravarPorChave: its transaction (at first use), its entries, the field
  // they set, when it began and what it added and updated.
  Interrupcao* interrupcao_;
  const IdentidadeDoArquivo* identidade_;
  std::optional<TransacaoDoGrupo> transacao_;
  GrupoDeEntradas grupo_;
  QString campoDoGrupo_;
  std::chrono::steady_clock::time_point inicioDoGrupo_;
  Contagem contagemDoGrupo_;
  std::vector<QStringView> chavesDaEntrada_;  // kept from entry to entry, to allocate nothing

  Instrucao leitura_;  // the rows in the index's order, after MoveFirst
  bool fimDaLeitura_ = false;
};

}  // namespace sqlite
