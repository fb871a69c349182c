#include "database/postgres/PostgresRecordset.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/postgres/PostgresDatabase.h"

#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace postgres {

namespace {

QByteArray paraParametro(const std::variant<QString, Moeda>& valor) {
  if (const QString* texto = std::get_if<QString>(&valor)) {
    QByteArray utf8 = texto->toUtf8();
    if (utf8.isNull()) utf8 = QByteArray("");  // '' is a value; a null pointer would be NULL
    return utf8;
  }
  return std::get<Moeda>(valor).paraTexto().toLatin1();
}

// `valor` as Moeda::paraTexto writes it ("-12.3400"), appended with its NUL.
void acrescentarPreco(std::string& destino, Moeda valor) {
  char texto[Moeda::kTamanhoDoTexto];
  destino.append(texto, valor.escrever(texto));
  destino.push_back('\0');
}

}  // namespace

PostgresRecordset::PostgresRecordset(PostgresDatabase& banco, QString tabela)
    : banco_(&banco), tabela_(std::move(tabela)) {
  // Prepared statements are per connection: each recordset names its own.
  static std::atomic<int> contador{0};
  nomeDaGravacao_ = "tarvo_" + QByteArray::number(++contador) + "_gravar";
  Resultado colunas = executarComParametros(
      banco.conexao(),
      u"SELECT a.attname, CASE WHEN t.typcategory = 'S' AND a.atttypmod > 4 "
      u"THEN a.atttypmod - 4 END, a.attnotnull AND NOT a.atthasdef AND a.attidentity = '' "
      u"AND a.attgenerated = '' FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
      u"WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attnum > 0 "
      u"AND NOT a.attisdropped ORDER BY a.attnum"_s,
      {tabela_.toUtf8()}, tabela_);
  for (int i = 0; i < PQntuples(colunas.get()); ++i) {
    std::optional<int> tamanho;
    if (!PQgetisnull(colunas.get(), i, 1)) tamanho = postgres::texto(colunas.get(), i, 1).toInt();
    campos_.acrescentar({postgres::texto(colunas.get(), i, 0), tamanho,
                         postgres::texto(colunas.get(), i, 2) == u"t"});
  }
  if (campos_.empty()) throw Erro::doCatalogo(erros::kTabelaNaoEncontrada, tabela_);
  pendentes_.resize(campos_.size());
}

PGconn* PostgresRecordset::conexaoAberta() const {
  if (!banco_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return banco_->conexao();
}

void PostgresRecordset::semPipeline() {
  // A synchronous statement needs every row in flight confirmed first.
  confirmar();
  encerrarLeitura();
}

void PostgresRecordset::setIndex(const QString& indice) {
  PGconn* conexao = conexaoAberta();
  semPipeline();
  const QStringList doIndice = postgres::camposDoIndice(conexao, tabela_, indice, tabela_);
  if (doIndice.isEmpty()) throw Erro::doCatalogo(erros::kNaoEhIndice, indice);
  std::vector<int> campos;
  QStringList nomes;
  for (const QString& campo : doIndice) {
    campos.push_back(campos_.indice(campo));
    nomes << campos_[campos.back()].nome;
  }
  camposDoIndice_ = std::move(campos);
  nomesDoIndice_ = std::move(nomes);
  campoGravado_.clear();
}

void PostgresRecordset::Seek(QStringView comparacao, std::initializer_list<QStringView> chaves) {
  PGconn* conexao = conexaoAberta();
  if (camposDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  if (comparacao != u"=" || chaves.size() == 0 || chaves.size() > camposDoIndice_.size()) {
    throw Erro::doCatalogo(erros::kArgumentoInvalido);
  }
  semPipeline();
  // Keys left out match any value; each key is cut to its field's size, as it was stored.
  QStringList condicao;
  std::vector<QByteArray> parametros;
  size_t i = 0;
  for (QStringView chave : chaves) {
    const CampoDaTabela& campo = campos_[camposDoIndice_[i]];
    if (campo.tamanho && chave.size() > *campo.tamanho) chave = chave.first(*campo.tamanho);
    condicao << identificador(campo.nome) + u" = $"_s + QString::number(++i);
    parametros.push_back(chave.toUtf8().isNull() ? QByteArray("") : chave.toUtf8());
  }
  Resultado achado =
      executarComParametros(conexao,
                            u"SELECT ctid FROM "_s + identificador(tabela_) + u" WHERE "_s +
                                condicao.join(u" AND "_s) + u" LIMIT 1"_s,
                            parametros, tabela_, banco_->parar());
  semResultado_ = PQntuples(achado.get()) == 0;
  linhaAtual_ = semResultado_ ? QString() : postgres::texto(achado.get(), 0, 0);
}

void PostgresRecordset::AddNew() {
  conexaoAberta();
  edicao_ = Edicao::Novo;
  for (auto& pendente : pendentes_) pendente.reset();
}

void PostgresRecordset::Edit() {
  conexaoAberta();
  if (linhaAtual_.isEmpty()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  edicao_ = Edicao::Existente;
  for (auto& pendente : pendentes_) pendente.reset();
}

void PostgresRecordset::setField(const QString& campo, const QString& valor) {
  conexaoAberta();
  if (edicao_ == Edicao::Nenhuma) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  const int indice = campos_.indice(campo);
  if (campos_[indice].tamanho && valor.size() > *campos_[indice].tamanho) {
    throw Erro::doCatalogo(erros::kCampoPequenoDemais, campos_[indice].nome);
  }
  pendentes_[indice] = valor;
}

void PostgresRecordset::setField(const QString& campo, Moeda valor) {
  conexaoAberta();
  if (edicao_ == Edicao::Nenhuma) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  pendentes_[campos_.indice(campo)] = valor;
}

void PostgresRecordset::Update(int /*tipo*/, bool /*forcar*/) {
  PGconn* conexao = conexaoAberta();
  if (edicao_ == Edicao::Nenhuma) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  semPipeline();
  QStringList nomes;
  std::vector<QByteArray> parametros;
  for (size_t i = 0; i < pendentes_.size(); ++i) {
    if (!pendentes_[i]) continue;
    nomes << identificador(campos_[i].nome);
    parametros.push_back(paraParametro(*pendentes_[i]));
  }
  QString sql;
  const QString tabela = identificador(tabela_);
  if (edicao_ == Edicao::Novo) {
    QStringList marcas;
    for (qsizetype i = 0; i < nomes.size(); ++i) marcas << u"$"_s + QString::number(i + 1);
    sql = nomes.isEmpty() ? u"INSERT INTO "_s + tabela + u" DEFAULT VALUES"_s
                          : u"INSERT INTO "_s + tabela + u" ("_s + nomes.join(u", "_s) +
                                u") VALUES ("_s + marcas.join(u", "_s) + u')';
  } else {
    QStringList atribuicoes;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
      atribuicoes << nomes[i] + u" = $"_s + QString::number(i + 1);
    }
    if (atribuicoes.isEmpty())
      atribuicoes << identificador(campos_[0].nome) + u" = "_s + identificador(campos_[0].nome);
    parametros.push_back(linhaAtual_.toUtf8());
    sql = u"UPDATE "_s + tabela + u" SET "_s + atribuicoes.join(u", "_s) + u" WHERE ctid = $"_s +
          QString::number(parametros.size()) + u"::tid"_s;
  }
  const Edicao edicao = edicao_;
  edicao_ = Edicao::Nenhuma;
  Resultado feito = executarComParametros(conexao, sql, parametros, tabela_, banco_->parar());
  // Exactly one row must have changed, as with every engine of the tool.
  if (QByteArray(PQcmdTuples(feito.get())) != "1") {
    throw edicao == Edicao::Existente
        ? Erro::doCatalogo(erros::kRegistroExcluido, tabela_)
        : Erro::comDetalhe(erros::kMotorGenerico,
                           u"o registro não foi incluído; o banco de dados não gravou nenhuma "
                           u"linha (um gatilho da tabela pode tê-lo descartado)"_s,
                           tabela_);
  }
  for (auto& pendente : pendentes_) pendente.reset();
}

void PostgresRecordset::GravarPorChave(std::initializer_list<QStringView> chaves,
                                       const QString& campo, Moeda valor, int64_t referencia) {
  PGconn* conexao = conexaoAberta();
  if (camposDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  if (chaves.size() != camposDoIndice_.size()) throw Erro::doCatalogo(erros::kArgumentoInvalido);
  encerrarLeitura();
  if (campo != campoGravado_) {
    // One statement per row: the unique index decides between a new row and the one it holds,
    // by its own comparison, and RETURNING tells which it was.
    confirmar();
    QStringList nomes;
    QStringList marcas;
    for (int i : camposDoIndice_) {
      nomes << identificador(campos_[i].nome);
      marcas << u"$"_s + QString::number(marcas.size() + 1);
    }
    const QString alvo = identificador(campos_[campos_.indice(campo)].nome);
    const QString sql = u"INSERT INTO "_s + identificador(tabela_) + u" ("_s + nomes.join(u", "_s) +
                        u", "_s + alvo + u") VALUES ("_s + marcas.join(u", "_s) + u", $"_s +
                        QString::number(marcas.size() + 1) + u") ON CONFLICT ("_s +
                        nomes.join(u", "_s) + u") DO UPDATE SET "_s + alvo + u" = EXCLUDED."_s +
                        alvo + u" RETURNING (xmax = 0)"_s;
    // The statement of another field or index gives way: a name is prepared once per session.
    if (std::exchange(gravacaoPreparada_, false)) {
      executar(conexao, u"DEALLOCATE "_s + QString::fromLatin1(nomeDaGravacao_), tabela_);
    }
    Resultado preparado(
        PQprepare(conexao, nomeDaGravacao_.constData(), sql.toUtf8().constData(), 0, nullptr));
    if (PQresultStatus(preparado.get()) != PGRES_COMMAND_OK) {
      throw erroDoServidor(conexao, preparado.get(), tabela_);
    }
    gravacaoPreparada_ = true;
    campoGravado_ = campo;
  }
  if (PQpipelineStatus(conexao) == PQ_PIPELINE_OFF && PQenterPipelineMode(conexao) != 1) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
  // The row's parameters go into its slot of the ring, whose buffers are kept from the rows
  // before: libpq copies them out at once, and an error of the row names its keys from there.
  if (emVoo_.empty()) emVoo_.resize(kJanela);
  Pendente& linha = emVoo_[(primeiroEmVoo_ + quantosEmVoo_) % kJanela];
  linha.referencia = referencia;
  linha.chaves = chaves.size();
  linha.parametros.clear();
  linha.inicios.clear();
  size_t i = 0;
  for (QStringView chave : chaves) {
    const CampoDaTabela& definicao = campos_[camposDoIndice_[i++]];
    if (definicao.tamanho && chave.size() > *definicao.tamanho)
      chave = chave.first(*definicao.tamanho);
    const size_t inicio = linha.parametros.size();
    linha.inicios.push_back(inicio);
    linha.parametros.resize(inicio + static_cast<size_t>(utf8_.requiredSpace(chave.size())) + 1);
    char* const fim = utf8_.appendToBuffer(linha.parametros.data() + inicio, chave);
    *fim = '\0';
    linha.parametros.resize(static_cast<size_t>(fim - linha.parametros.data()) + 1);
  }
  linha.inicios.push_back(linha.parametros.size());
  acrescentarPreco(linha.parametros, valor);
  valores_.clear();
  for (const size_t inicio : linha.inicios) valores_.push_back(linha.parametros.data() + inicio);
  if (!PQsendQueryPrepared(conexao, nomeDaGravacao_.constData(), static_cast<int>(valores_.size()),
                           valores_.data(), nullptr, nullptr, 0) ||
      !PQpipelineSync(conexao)) {
    throw erroDoServidor(conexao, nullptr, tabela_).comReferencia(referencia);
  }
  if (++quantosEmVoo_ >= kJanela) colherUm();
}

QString PostgresRecordset::chavesDe(const Pendente& pendente) const {
  QString texto;
  for (size_t i = 0; i < pendente.chaves; ++i) {
    if (i > 0) texto += u", "_s;
    // Each parameter without its NUL.
    texto += QString::fromUtf8(
        pendente.parametros.data() + pendente.inicios[i],
        static_cast<qsizetype>(pendente.inicios[i + 1] - pendente.inicios[i] - 1));
  }
  return texto;
}

void PostgresRecordset::colherUm() {
  PGconn* conexao = banco_->conexao();
  // What is still in libpq's buffer goes out before anything is waited for.
  if (PQflush(conexao) != 0) throw erroDoServidor(conexao, nullptr, tabela_);
  const Pendente& pendente = emVoo_[primeiroEmVoo_];
  primeiroEmVoo_ = (primeiroEmVoo_ + 1) % kJanela;
  --quantosEmVoo_;
  Resultado linha = proximoResultado(conexao, banco_->parar());
  std::optional<Erro> falha;
  if (!linha) {
    falha = erroDoServidor(conexao, nullptr, tabela_);
  } else if (PQresultStatus(linha.get()) != PGRES_TUPLES_OK) {
    falha = erroDoServidor(conexao, linha.get(), tabela_);
  } else if (PQntuples(linha.get()) != 1) {
    falha = Erro::comDetalhe(erros::kMotorGenerico,
                             u"o registro ("_s + chavesDe(pendente) +
                                 u") não foi gravado; o banco de dados não gravou nenhuma linha "
                                 u"(um gatilho da tabela pode tê-lo descartado)"_s,
                             tabela_);
  } else {
    ++(*PQgetvalue(linha.get(), 0, 0) == 't' ? contagem_.incluidos : contagem_.atualizados);
  }
  // The rest of this row's results: the end of its statement, then its sync point.
  while (Resultado resto = proximoResultado(conexao, nullptr)) {
  }
  Resultado sincronia = proximoResultado(conexao, nullptr);
  if (falha) {
    const QString chavesDaLinha = chavesDe(pendente);
    if (falha->numero() != erros::kTabelaNaoEncontrada && falha->numero() != erros::kCancelado &&
        !falha->descricao().contains(chavesDaLinha)) {
      falha =
          Erro(falha->numero(), falha->descricao() + u" Registro: ("_s + chavesDaLinha + u")."_s);
    }
    throw falha->comReferencia(pendente.referencia);
  }
  if (!sincronia || PQresultStatus(sincronia.get()) != PGRES_PIPELINE_SYNC) {
    throw erroDoServidor(conexao, sincronia.get(), tabela_).comReferencia(pendente.referencia);
  }
}

void PostgresRecordset::confirmar() {
  if (!banco_) return;
  PGconn* conexao = banco_->conexao();
  while (quantosEmVoo_ > 0) colherUm();
  if (PQpipelineStatus(conexao) != PQ_PIPELINE_OFF && PQexitPipelineMode(conexao) != 1) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
}

void PostgresRecordset::MoveFirst() {
  PGconn* conexao = conexaoAberta();
  if (camposDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  semPipeline();
  QStringList colunas;
  for (const CampoDaTabela& campo : campos_) colunas << identificador(campo.nome);
  // The order of the file engine's index (its NOCASE compares bytes after folding A-Z), so that
  // both engines export the same rows in the same order.
  QStringList ordem;
  for (int i : camposDoIndice_) {
    ordem << u"lower("_s + identificador(campos_[i].nome) + u" COLLATE \"C\") COLLATE \"C\""_s;
  }
  const QString sql = u"SELECT "_s + colunas.join(u", "_s) + u" FROM "_s + identificador(tabela_) +
                      u" ORDER BY "_s + ordem.join(u", "_s);
  if (!PQsendQuery(conexao, sql.toUtf8().constData()) || !PQsetSingleRowMode(conexao)) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
  lendo_ = true;
  MoveNext();
}

void PostgresRecordset::MoveNext() {
  PGconn* conexao = conexaoAberta();
  if (!lendo_) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  linhaLida_ = proximoResultado(conexao, banco_->parar());
  const ExecStatusType estado = linhaLida_ ? PQresultStatus(linhaLida_.get()) : PGRES_TUPLES_OK;
  if (estado == PGRES_SINGLE_TUPLE) return;
  Resultado falha = std::move(linhaLida_);
  encerrarLeitura();
  if (estado != PGRES_TUPLES_OK) throw erroDoServidor(conexao, falha.get(), tabela_);
}

void PostgresRecordset::encerrarLeitura() {
  linhaLida_.reset();
  if (!lendo_) return;
  lendo_ = false;
  PGconn* conexao = banco_->conexao();
  while (Resultado resto = proximoResultado(conexao, nullptr)) {
  }
}

QString PostgresRecordset::texto(const QString& campo) const {
  conexaoAberta();
  if (Eof()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  return postgres::texto(linhaLida_.get(), 0, campos_.indice(campo));
}

Moeda PostgresRecordset::moeda(const QString& campo, const QStringList& chaves) const {
  conexaoAberta();
  if (Eof()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  const int coluna = campos_.indice(campo);
  if (!PQgetisnull(linhaLida_.get(), 0, coluna)) {
    // Amounts come as decimal text; taken only when exact to four places, never rounded.
    const char* valor = PQgetvalue(linhaLida_.get(), 0, coluna);
    if (auto exato = Moeda::deTexto(valor)) return *exato;
  }
  const QString valor = PQgetisnull(linhaLida_.get(), 0, coluna)
                            ? u"NULL"_s
                            : u"'"_s + postgres::texto(linhaLida_.get(), 0, coluna) + u"'"_s;
  throw Erro::comDetalhe(erros::kTiposIncompativeis, u"o campo "_s + campos_[coluna].nome +
                                                         u" do registro ("_s +
                                                         chaves.join(u", "_s) + u") é "_s + valor +
                                                         u", não um valor monetário"_s);
}

void PostgresRecordset::Close() {
  conexaoAberta();
  semPipeline();
  banco_ = nullptr;
}

}  // namespace postgres
