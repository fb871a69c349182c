#pragma once

#include "base/Erro.h"
#include "base/Moeda.h"
#include "database/CamposDaTabela.h"
#include "database/GrupoDeEntradas.h"
#include "database/Recordset.h"
#include "database/postgres/Postgres.h"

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

// A table-type recordset over the server. Texts compare as the table's columns do (created by
// the tool with a collation that ignores the case of every letter, accents significant). The
// import's upsert (GravarPorChave) is one statement per entry, sent in libpq's pipeline mode
// without waiting for each round trip: up to kJanela entries are in flight. The entries of a
// group share one transaction (BEGIN, the entries, COMMIT); each entry's result is checked
// before the COMMIT is sent, and a group holds a lock that only other writers wait for. When an
// entry fails, the group is rolled back and the entries before it are sent again in a group of
// their own, so that they are stored and none after.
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
  const QStringList& camposDoIndice() const override { return nomesDoIndice_; }
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !linhaLida_; }
  QString texto(const QString& campo) const override;
  Moeda moeda(const QString& campo, const QStringList& chaves) const override;
  bool existeCampo(const QString& campo) const override { return campos_.existe(campo); }
  QStringList camposObrigatorios() const override { return campos_.obrigatorios(); }
  void Close() override;

  // Entries sent ahead of their results, at most.
  static constexpr size_t kJanela = 256;
  // Entries between two syncs: few enough that libpq sends them in one piece.
  static constexpr size_t kEntradasPorSincronia = 32;
  // The longest a group's transaction stays open, and the most entries it takes.
  static constexpr std::chrono::milliseconds kDuracaoDoGrupo{100};
  static constexpr size_t kEntradasPorGrupo = 50'000;

 private:
  PGconn* conexaoAberta() const;
  void semPipeline();
  void prepararGravacao(PGconn* conexao, const QString& campo);
  void abrirGrupo(PGconn* conexao);
  void enviar(PGconn* conexao, const char* sql);
  void enviarEntrada(PGconn* conexao, size_t entrada);
  void sincronizar(PGconn* conexao);
  void sincronizarEntradas(PGconn* conexao);
  void lerSincroniaDaEntrada(PGconn* conexao, size_t entrada);
  void exigirSincroniaApos(PGconn* conexao, size_t entrada);
  Resultado lerInstrucao(PGconn* conexao, const std::function<bool()>* parar);
  void lerSincronia(PGconn* conexao);
  std::optional<Erro> lerEntrada(PGconn* conexao, const std::function<bool()>* parar);
  void colherEntrada();
  void confirmarGrupo();
  std::optional<Erro> confirmarNoServidor(PGconn* conexao);
  [[noreturn]] void falharGrupo(size_t entrada, Erro falha);
  void desfazerNoServidor(PGconn* conexao);
  void esquecerGrupo();
  QString chavesDe(size_t entrada) const;
  void encerrarLeitura();

  PostgresDatabase* banco_;
  QString tabela_;
  CamposDaTabela campos_;

  std::vector<int> camposDoIndice_;
  QStringList nomesDoIndice_;

  // GravarPorChave's statement, prepared for the field it sets and the current index.
  QString campoGravado_;  // empty: to be prepared (again)
  bool gravacaoPreparada_ = false;
  QByteArray nomeDaGravacao_;  // prepared statements are per connection: each recordset its own
  QByteArray bloqueioDoGrupo_;
  static constexpr int kInstrucoesDeInicio = 2;  // BEGIN and the table's lock

  // The open group: its entries (keys cut to the fields), how many of their results were read,
  // whether its opening statements' results are still to be read, when it began and what it
  // added and updated.
  GrupoDeEntradas grupo_;
  bool grupoAberto_ = false;
  size_t lidas_ = 0;
  std::deque<size_t> sincronias_;  // the entries sent before each sync not yet read
  bool inicioPorLer_ = false;
  std::chrono::steady_clock::time_point inicioDoGrupo_;
  Contagem contagemDoGrupo_;
  // Kept from entry to entry, so that sending one allocates nothing.
  std::vector<QStringView> chavesCortadas_;
  std::string parametros_;  // UTF-8, each parameter ended by a NUL
  std::vector<size_t> inicios_;
  std::vector<const char*> valores_;
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};

  Resultado linhaLida_;  // the current row of MoveFirst / MoveNext, in single-row mode
  bool lendo_ = false;
};

}  // namespace postgres
