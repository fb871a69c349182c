/*
 * Every operation here goes through one connection pointer, taken either from a connection this
 * object owns or from a live reservation's session. Opening on a reservation's session marks it as
 * in use, and Close clears that mark. Once Close clears the pointer, conexao() throws.
 */
#include "database/postgres/PostgresDatabase.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/postgres/PontosDeRestauracao.h"
#include "database/postgres/PostgresRecordset.h"

namespace postgres {

PostgresDatabase::PostgresDatabase(Conexao conexao, QString nome)
    : propria_(std::move(conexao)), conexao_(propria_.get()), nome_(std::move(nome)) {}

PostgresDatabase::PostgresDatabase(std::shared_ptr<SessaoReservada> reservada, QString nome)
    : reservada_(std::move(reservada)),
      conexao_(reservada_->conexao.get()),
      nome_(std::move(nome)) {
  // While this is set, OpenDatabase gives other writers a connection of their own, and the
  // reservation unlocks explicitly when it ends.
  reservada_->comBanco = true;
}

PostgresDatabase::~PostgresDatabase() { Close(); }

PGconn* PostgresDatabase::conexao() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_;
}

std::unique_ptr<Recordset> PostgresDatabase::OpenRecordset(const QString& tabela) {
  return std::make_unique<PostgresRecordset>(*this, tabela);
}

void PostgresDatabase::esvaziar(const QString& tabela) {
  executar(conexao(), sql::apagarTudo(dialeto(), tabela), nome_, parar());
}

PontoDeRestauracao PostgresDatabase::criarPonto(const QString& tabela, int manter) {
  return pontos::criarPonto(conexao(), tabela, manter, nome_);
}

void PostgresDatabase::Close() {
  // Cleared first, so that later calls throw kObjetoFechado.
  conexao_ = nullptr;
  propria_.reset();
  // The reservation's session stays with the reservation, for whatever the run does next.
  if (reservada_) reservada_->comBanco = false;
  reservada_.reset();
}

}  // namespace postgres
