#include "database/postgres/PostgresDatabase.h"

#include "database/CamposDaTabela.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "database/postgres/PostgresRecordset.h"

using namespace Qt::StringLiterals;

namespace postgres {

PostgresDatabase::PostgresDatabase(Conexao conexao, QString nome)
    : propria_(std::move(conexao)), conexao_(propria_.get()), nome_(std::move(nome)) {}

PostgresDatabase::PostgresDatabase(std::shared_ptr<SessaoReservada> reservada, QString nome)
    : reservada_(std::move(reservada)),
      conexao_(reservada_->conexao.get()),
      nome_(std::move(nome)) {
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

void PostgresDatabase::Execute(const QString& sql) {
  QString traduzido = sql;
  // The original engine's "DELETE * FROM t" is "DELETE FROM t" here; nothing else is rewritten.
  if (const std::optional<QString> tabela = tabelaDoDeleteDoMotor(sql)) {
    traduzido = u"DELETE FROM "_s + identificador(*tabela);
  }
  executar(conexao(), traduzido, nome_, parar());
}

void PostgresDatabase::Close() {
  conexao_ = nullptr;
  propria_.reset();
  // The reservation's session stays with the reservation, for whatever the run does next.
  if (reservada_) reservada_->comBanco = false;
  reservada_.reset();
}

PostgresDatabase& daqui(Database& banco) {
  auto* nosso = dynamic_cast<PostgresDatabase*>(&banco);
  if (!nosso) throw Erro::doCatalogo(erros::kChamadaInvalida);
  return *nosso;
}

}  // namespace postgres
