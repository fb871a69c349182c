#pragma once

#include "base/Erro.h"
#include "base/Moeda.h"
#include "database/CamposDaTabela.h"
#include "database/GrupoDeEntradas.h"
#include "database/Recordset.h"
#include "database/postgres/Postgres.h"

#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace postgres {

class PostgresDatabase;

// A table-type recordset over the server. Keys compare as the table's unique index does (for a
// table the tool creates, each field folded by the server's copy of the tool's folding: the case
// of every letter ignored, accents significant, postgres::dobra). The
// import's upsert (GravarPorChave) sends its entries in lists, one statement writing the rows of
// many (an INSERT of the lists' elements, one row each), in libpq's pipeline mode without waiting
// for each round trip: up to kJanela entries are in flight. The entries of a group share one
// transaction (BEGIN, the lists, COMMIT); each statement's result is checked (one row written
// per entry) before the COMMIT is sent, and a group holds a lock that only other writers wait
// for. When a list fails, the group is rolled back and written again one statement per entry,
// which stores it whole or finds the entry that fails; then the entries before that one are
// sent again in a group of their own, so that they are stored and none after.
class PostgresRecordset final : public Recordset {
 public:
  PostgresRecordset(PostgresDatabase& banco, QString tabela);
  PostgresRecordset(const PostgresRecordset&) = delete;
  PostgresRecordset& operator=(const PostgresRecordset&) = delete;
  // Commits an open group, as Close() would; an error of it is lost here.
  ~PostgresRecordset() override;

  void setIndex(const QString& indice) override;
  void GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo, Moeda valor,
                      int64_t referencia) override;
  void confirmar() override;
  void confirmarDuravel() override;
  const QStringList& camposDoIndice() const override { return nomesDoIndice_; }
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !linhaLida_; }
  QString texto(const QString& campo) const override;
  Moeda moeda(const QString& campo, const QStringList& chaves) const override;
  bool existeCampo(const QString& campo) const override { return campos_.existe(campo); }
  std::optional<int> tamanhoDoCampo(const QString& campo) const override {
    return campos_[static_cast<size_t>(campos_.indice(campo))].tamanho;
  }
  QStringList camposObrigatorios() const override { return campos_.obrigatorios(); }
  void Close() override;

  // Entries sent ahead of their results, at most.
  static constexpr size_t kJanela = 1024;
  // Entries gathered before they are sent in lists.
  static constexpr size_t kEntradasPorLista = 256;
  // Entries sent one by one between two syncs: few enough that libpq sends them in one piece.
  static constexpr size_t kEntradasPorSincronia = 32;
  // The longest a group's transaction stays open, and the most entries it takes.
  static constexpr std::chrono::milliseconds kDuracaoDoGrupo{100};
  static constexpr size_t kEntradasPorGrupo = 50'000;

 private:
  // A statement sent whose answer is not read yet: the entries it writes (positions
  // [inicio, fim) of ordemDeEnvio_), whether in a list, whether a sync follows it.
  struct Envio {
    size_t inicio;
    size_t fim;
    bool emLista;
    bool sincronia;
  };
  // A statement that did not write what it should: the (first) entry it wrote and why.
  struct Falha {
    bool daLista;
    size_t entrada;
    Erro erro;
  };

  PGconn* conexaoAberta() const;
  void semPipeline();
  void prepararGravacao(PGconn* conexao, const QString& campo);
  void abrirGrupo(PGconn* conexao);
  void enviar(PGconn* conexao, const char* sql);
  void anotarRodada();
  void enviarListas(PGconn* conexao);
  void enviarLista(PGconn* conexao, size_t inicio, size_t fim);
  void acrescentarUtf8(std::string& destino, QStringView texto);
  void acrescentarElemento(std::string& destino, QStringView texto);
  void enviarEntrada(PGconn* conexao, size_t entrada);
  void enviarPreparada(PGconn* conexao, const QByteArray& nome, const Envio& envio);
  void sincronizar(PGconn* conexao);
  void sincronizarEmVoo(PGconn* conexao);
  Resultado lerInstrucao(PGconn* conexao, const std::function<bool()>* parar);
  void lerSincronia(PGconn* conexao);
  std::optional<Erro> lerInicio(PGconn* conexao, const std::function<bool()>* parar);
  std::optional<Falha> colher(PGconn* conexao, const std::function<bool()>* parar);
  void colherAte(size_t restantes);
  std::optional<Falha> escreverUmAUm(PGconn* conexao, const std::function<bool()>* parar);
  void refazerUmAUm(const std::function<bool()>* parar);
  void confirmarGrupo();
  void concluirGrupo(PGconn* conexao);
  std::optional<Erro> confirmarNoServidor(PGconn* conexao);
  [[noreturn]] void falharGrupo(size_t entrada, Erro falha);
  void desfazerNoServidor(PGconn* conexao);
  void esquecerGrupo();
  QString chavesDe(size_t entrada) const;
  void encerrarLeitura();

  PostgresDatabase* banco_;
  QString tabela_;
  CamposDaTabela campos_;
  // Each field's type by its name alone, which a list's elements are given as: they take the
  // field's size or precision when stored, as a single value does ("character" would be
  // character(1), and cut every element to one letter).
  QStringList tipos_;

  std::vector<int> camposDoIndice_;
  QStringList nomesDoIndice_;
  QStringList alvosDoIndice_;  // how ON CONFLICT names the index's columns

  // GravarPorChave's statements (one entry, and lists), prepared for the field it sets and the
  // current index.
  QString campoGravado_;  // empty: to be prepared (again)
  bool gravacaoPreparada_ = false;
  QByteArray nomeDaGravacao_;  // prepared statements are per connection: each recordset its own
  QByteArray nomeDaLista_;
  QByteArray bloqueioDoGrupo_;
  static constexpr int kInstrucoesDeInicio = 2;  // BEGIN and the table's lock

  // The open group: its entries (keys cut to the fields), whether its opening statements'
  // results are still to be read, when it began and what it added and updated.
  GrupoDeEntradas grupo_;
  bool grupoAberto_ = false;
  bool inicioPorLer_ = false;
  // Commits wait for the server's disk only while confirmarDuravel runs; since the last one
  // that did, some may have committed without.
  bool duravel_ = false;
  bool semDurabilidade_ = false;
  std::chrono::steady_clock::time_point inicioDoGrupo_;
  Contagem contagemDoGrupo_;
  // The entries not yet sent are those from distribuidas_ on; each one's list among them
  // (rodadas_) follows from how many entries of its key came before it (vezesDaChave_).
  size_t distribuidas_ = 0;
  std::vector<int> rodadas_;
  int maisRodadas_ = 0;
  QHash<QString, int> vezesDaChave_;
  QString chaveDobrada_;
  // The entries sent, in the order sent; the statements whose answers are still to be read.
  std::vector<size_t> ordemDeEnvio_;
  std::deque<Envio> emVoo_;
  size_t entradasEmVoo_ = 0;
  size_t semSincronia_ = 0;  // entries sent one by one since the last sync
  // Kept from statement to statement, so that sending one allocates little.
  std::vector<QStringView> chavesCortadas_;
  std::string parametros_;  // UTF-8, each parameter ended by a NUL
  std::vector<size_t> inicios_;
  std::vector<const char*> valores_;
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};

  Resultado linhaLida_;  // the current row of MoveFirst / MoveNext, in single-row mode
  bool lendo_ = false;
};

}  // namespace postgres
