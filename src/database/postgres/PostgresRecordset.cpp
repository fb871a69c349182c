#include "database/postgres/PostgresRecordset.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/MensagensDosMotores.h"
#include "database/postgres/PostgresDatabase.h"

#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace postgres {

namespace {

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
  // Runs write one group at a time, as they do on a file: a group waits for another's commit
  // instead of taking rows in another order and meeting it in a deadlock. Readers never wait.
  bloqueioDoGrupo_ =
      (u"LOCK TABLE "_s + identificador(tabela_) + u" IN SHARE ROW EXCLUSIVE MODE"_s).toUtf8();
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

PostgresRecordset::~PostgresRecordset() {
  if (!banco_) return;
  try {
    semPipeline();
  } catch (...) {
    // Nothing is left to tell; the server rolls the group back when the session ends.
  }
}

void PostgresRecordset::prepararGravacao(PGconn* conexao, const QString& campo) {
  // One statement per entry: the unique index decides between a new row and the one it holds,
  // by its own comparison, and RETURNING tells which it was.
  QStringList chaves;
  for (int i : camposDoIndice_) chaves << campos_[i].nome;
  const QString alvo = campos_[campos_.indice(campo)].nome;
  const QString sql = sql::inserir(dialeto(), tabela_, chaves + QStringList{alvo},
                                   sql::AoConflito{chaves, {alvo}, u"(xmax = 0)"_s});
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

void PostgresRecordset::GravarPorChave(std::initializer_list<QStringView> chaves,
                                       const QString& campo, Moeda valor, int64_t referencia) {
  PGconn* conexao = conexaoAberta();
  if (camposDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  if (chaves.size() != camposDoIndice_.size()) throw Erro::doCatalogo(erros::kArgumentoInvalido);
  encerrarLeitura();
  if (campo != campoGravado_) {
    semPipeline();
    prepararGravacao(conexao, campo);
  }
  if (!grupoAberto_) abrirGrupo(conexao);
  // Keys cut to their fields' sizes, as they are stored.
  chavesCortadas_.assign(chaves.begin(), chaves.end());
  for (size_t i = 0; i < chavesCortadas_.size(); ++i) {
    const CampoDaTabela& definicao = campos_[camposDoIndice_[i]];
    if (definicao.tamanho && chavesCortadas_[i].size() > *definicao.tamanho) {
      chavesCortadas_[i] = chavesCortadas_[i].first(*definicao.tamanho);
    }
  }
  grupo_.acrescentar(chavesCortadas_, valor, referencia);
  enviarEntrada(conexao, grupo_.tamanho() - 1);
  if (grupo_.tamanho() - lidas_ >= kJanela) colherEntrada();
  if (grupo_.tamanho() >= kEntradasPorGrupo ||
      std::chrono::steady_clock::now() - inicioDoGrupo_ >= kDuracaoDoGrupo) {
    confirmarGrupo();
  }
}

void PostgresRecordset::abrirGrupo(PGconn* conexao) {
  if (PQpipelineStatus(conexao) == PQ_PIPELINE_OFF && PQenterPipelineMode(conexao) != 1) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
  enviar(conexao, "BEGIN");
  enviar(conexao, bloqueioDoGrupo_.constData());
  sincronizar(conexao);
  grupoAberto_ = true;
  inicioPorLer_ = true;
  lidas_ = 0;
  sincronias_.clear();
  inicioDoGrupo_ = std::chrono::steady_clock::now();
}

void PostgresRecordset::enviar(PGconn* conexao, const char* sql) {
  if (!PQsendQueryParams(conexao, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
}

void PostgresRecordset::enviarEntrada(PGconn* conexao, size_t entrada) {
  // libpq copies the parameters out at once: one buffer serves every entry.
  parametros_.clear();
  inicios_.clear();
  for (QStringView chave : grupo_.chaves(entrada)) {
    const size_t inicio = parametros_.size();
    inicios_.push_back(inicio);
    parametros_.resize(inicio + static_cast<size_t>(utf8_.requiredSpace(chave.size())) + 1);
    char* const fim = utf8_.appendToBuffer(parametros_.data() + inicio, chave);
    *fim = '\0';
    parametros_.resize(static_cast<size_t>(fim - parametros_.data()) + 1);
  }
  inicios_.push_back(parametros_.size());
  acrescentarPreco(parametros_, grupo_.valor(entrada));
  valores_.clear();
  for (const size_t inicio : inicios_) valores_.push_back(parametros_.data() + inicio);
  if (!PQsendQueryPrepared(conexao, nomeDaGravacao_.constData(), static_cast<int>(valores_.size()),
                           valores_.data(), nullptr, nullptr, 0)) {
    throw erroDoServidor(conexao, nullptr, tabela_).comReferencia(grupo_.referencia(entrada));
  }
  const size_t ultima = sincronias_.empty() ? lidas_ : sincronias_.back();
  if (grupo_.tamanho() - ultima >= kEntradasPorSincronia) sincronizarEntradas(conexao);
}

void PostgresRecordset::sincronizar(PGconn* conexao) {
  if (!PQpipelineSync(conexao)) throw erroDoServidor(conexao, nullptr, tabela_);
}

void PostgresRecordset::sincronizarEntradas(PGconn* conexao) {
  // A sync every few entries, though the transaction goes on: the server answers them at once,
  // and libpq sends them whole, so that a station stopped mid-group leaves its session idle in
  // a transaction (what it had not sent still in its own buffer), which the server's idle
  // timeouts can end, its locks with it.
  sincronizar(conexao);
  sincronias_.push_back(grupo_.tamanho());
}

void PostgresRecordset::lerSincroniaDaEntrada(PGconn* conexao, size_t entrada) {
  if (!sincronias_.empty() && sincronias_.front() == entrada + 1) {
    sincronias_.pop_front();
    lerSincronia(conexao);
  }
}

void PostgresRecordset::exigirSincroniaApos(PGconn* conexao, size_t entrada) {
  // An answer comes only once a sync after its statement is sent.
  if (sincronias_.empty() || sincronias_.back() <= entrada) sincronizarEntradas(conexao);
}

Resultado PostgresRecordset::lerInstrucao(PGconn* conexao, const std::function<bool()>* parar) {
  // What is still in libpq's buffer goes out before anything is waited for.
  if (PQflush(conexao) != 0) throw erroDoServidor(conexao, nullptr, tabela_);
  Resultado resultado = proximoResultado(conexao, parar);
  if (!resultado) throw erroDoServidor(conexao, nullptr, tabela_);
  // The rest of this statement's results, up to the end that libpq marks with none.
  while (Resultado resto = proximoResultado(conexao, nullptr)) {
  }
  return resultado;
}

void PostgresRecordset::lerSincronia(PGconn* conexao) {
  Resultado sincronia = proximoResultado(conexao, nullptr);
  if (!sincronia || PQresultStatus(sincronia.get()) != PGRES_PIPELINE_SYNC) {
    throw erroDoServidor(conexao, sincronia.get(), tabela_);
  }
}

std::optional<Erro> PostgresRecordset::lerEntrada(PGconn* conexao,
                                                  const std::function<bool()>* parar) {
  if (inicioPorLer_) {
    inicioPorLer_ = false;
    std::optional<Erro> falha;
    for (int i = 0; i < kInstrucoesDeInicio; ++i) {
      Resultado inicio = lerInstrucao(conexao, parar);
      if (!falha && PQresultStatus(inicio.get()) != PGRES_COMMAND_OK) {
        falha = erroDoServidor(conexao, inicio.get(), tabela_).comReferencia(grupo_.referencia(0));
      }
    }
    lerSincronia(conexao);
    if (falha) return falha;
  }
  const size_t entrada = lidas_++;
  exigirSincroniaApos(conexao, entrada);
  Resultado linha = lerInstrucao(conexao, parar);
  lerSincroniaDaEntrada(conexao, entrada);
  std::optional<Erro> falha;
  if (PQresultStatus(linha.get()) != PGRES_TUPLES_OK) {
    falha = erroDoServidor(conexao, linha.get(), tabela_);
  } else if (PQntuples(linha.get()) != 1) {
    falha = mensagens::registroDescartado(tabela_, mensagens::Escrita::PorChave, chavesDe(entrada));
  } else {
    ++(*PQgetvalue(linha.get(), 0, 0) == 't' ? contagemDoGrupo_.incluidos
                                             : contagemDoGrupo_.atualizados);
    return std::nullopt;
  }
  const QString chavesDaLinha = chavesDe(entrada);
  if (falha->numero() != erros::kTabelaNaoEncontrada && falha->numero() != erros::kCancelado &&
      !falha->descricao().contains(chavesDaLinha)) {
    falha = Erro(falha->numero(), falha->descricao() + u" Registro: ("_s + chavesDaLinha + u")."_s);
  }
  return falha->comReferencia(grupo_.referencia(entrada));
}

void PostgresRecordset::colherEntrada() {
  PGconn* conexao = banco_->conexao();
  const size_t entrada = lidas_;
  if (std::optional<Erro> falha = lerEntrada(conexao, banco_->parar())) {
    falharGrupo(entrada, *falha);
  }
}

void PostgresRecordset::confirmarGrupo() {
  if (!grupoAberto_) return;
  while (lidas_ < grupo_.tamanho()) colherEntrada();
  PGconn* conexao = banco_->conexao();
  if (std::optional<Erro> falha = confirmarNoServidor(conexao)) {
    // Nothing of the group is stored: the error names its first entry, where the run stopped.
    const int64_t primeira = grupo_.referencia(0);
    esquecerGrupo();
    throw falha->comReferencia(primeira);
  }
  contagem_.incluidos += contagemDoGrupo_.incluidos;
  contagem_.atualizados += contagemDoGrupo_.atualizados;
  esquecerGrupo();
}

std::optional<Erro> PostgresRecordset::confirmarNoServidor(PGconn* conexao) {
  // Every entry's result was read and found right: only now may the group commit.
  if (inicioPorLer_) {
    // A group of no entry: nothing to keep.
    desfazerNoServidor(conexao);
    return std::nullopt;
  }
  enviar(conexao, "COMMIT");
  sincronizar(conexao);
  Resultado fim = lerInstrucao(conexao, nullptr);
  std::optional<Erro> falha;
  if (PQresultStatus(fim.get()) != PGRES_COMMAND_OK)
    falha = erroDoServidor(conexao, fim.get(), tabela_);
  lerSincronia(conexao);
  return falha;
}

void PostgresRecordset::falharGrupo(size_t entrada, Erro falha) {
  PGconn* conexao = banco_->conexao();
  desfazerNoServidor(conexao);
  // The entries before the failing one were written and undone with the group: they are sent
  // again, with no cancel this time, and committed. One that fails now moves the end back.
  for (;;) {
    grupo_.manter(entrada);
    contagemDoGrupo_ = {};
    if (grupo_.vazio()) break;
    abrirGrupo(conexao);
    for (size_t i = 0; i < grupo_.tamanho(); ++i) enviarEntrada(conexao, i);
    std::optional<Erro> outra;
    while (!outra && lidas_ < grupo_.tamanho()) {
      entrada = lidas_;
      outra = lerEntrada(conexao, nullptr);
    }
    if (outra) {
      desfazerNoServidor(conexao);
      falha = *outra;
      continue;
    }
    if (std::optional<Erro> naConfirmacao = confirmarNoServidor(conexao)) {
      falha = naConfirmacao->comReferencia(grupo_.referencia(0));
    } else {
      contagem_.incluidos += contagemDoGrupo_.incluidos;
      contagem_.atualizados += contagemDoGrupo_.atualizados;
    }
    break;
  }
  esquecerGrupo();
  throw falha;
}

void PostgresRecordset::desfazerNoServidor(PGconn* conexao) {
  // What is still in flight is read and dropped (after an error, the server refuses each of
  // those statements at once), then the transaction is rolled back.
  if (inicioPorLer_) {
    for (int i = 0; i < kInstrucoesDeInicio; ++i) lerInstrucao(conexao, nullptr);
    lerSincronia(conexao);
    inicioPorLer_ = false;
  }
  if (lidas_ < grupo_.tamanho()) exigirSincroniaApos(conexao, grupo_.tamanho() - 1);
  for (; lidas_ < grupo_.tamanho(); ++lidas_) {
    lerInstrucao(conexao, nullptr);
    lerSincroniaDaEntrada(conexao, lidas_);
  }
  enviar(conexao, "ROLLBACK");
  sincronizar(conexao);
  lerInstrucao(conexao, nullptr);
  lerSincronia(conexao);
  grupoAberto_ = false;
}

void PostgresRecordset::esquecerGrupo() {
  grupo_.limpar();
  contagemDoGrupo_ = {};
  grupoAberto_ = false;
  lidas_ = 0;
  inicioPorLer_ = false;
  sincronias_.clear();
}

QString PostgresRecordset::chavesDe(size_t entrada) const {
  QString texto;
  for (QStringView chave : grupo_.chaves(entrada)) {
    if (!texto.isEmpty()) texto += u", "_s;
    texto += chave;
  }
  return texto;
}

void PostgresRecordset::confirmar() {
  if (!banco_) return;
  PGconn* conexao = banco_->conexao();
  confirmarGrupo();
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
  throw mensagens::naoMonetario(campos_[coluna].nome, chaves, valor);
}

void PostgresRecordset::Close() {
  conexaoAberta();
  // Closed even when the group's commit fails, whose error still comes out.
  struct Fechar {
    PostgresDatabase*& banco;
    ~Fechar() { banco = nullptr; }
  } fechar{banco_};
  semPipeline();
}

}  // namespace postgres
