#include "database/postgres/PostgresRecordset.h"

#include "base/DobraDeCaixa.h"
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
  nomeDaLista_ = nomeDaGravacao_ + "_listas";
  // Runs write one group at a time, as they do on a file: a group waits for another's commit
  // instead of taking rows in another order and meeting it in a deadlock. Readers never wait.
  bloqueioDoGrupo_ =
      (u"LOCK TABLE "_s + identificador(tabela_) + u" IN SHARE ROW EXCLUSIVE MODE"_s).toUtf8();
  Resultado colunas = executarComParametros(
      banco.conexao(),
      u"SELECT a.attname, CASE WHEN t.typcategory = 'S' AND a.atttypmod > 4 "
      u"THEN a.atttypmod - 4 END, a.attnotnull AND NOT a.atthasdef AND a.attidentity = '' "
      u"AND a.attgenerated = '', quote_ident(n.nspname) || '.' || quote_ident(t.typname) "
      u"FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
      u"JOIN pg_namespace n ON n.oid = t.typnamespace "
      u"WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attnum > 0 "
      u"AND NOT a.attisdropped ORDER BY a.attnum"_s,
      {tabela_.toUtf8()}, tabela_);
  for (int i = 0; i < PQntuples(colunas.get()); ++i) {
    std::optional<int> tamanho;
    if (!PQgetisnull(colunas.get(), i, 1)) tamanho = postgres::texto(colunas.get(), i, 1).toInt();
    campos_.acrescentar({postgres::texto(colunas.get(), i, 0), tamanho,
                         postgres::texto(colunas.get(), i, 2) == u"t"});
    tipos_ << postgres::texto(colunas.get(), i, 3);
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
  IndiceDaTabela lido = lerIndice(conexao, tabela_, indice, tabela_);
  if (lido.campos.isEmpty()) throw Erro::doCatalogo(erros::kNaoEhIndice, indice);
  // Written by such an index, keys the tool tells apart would be one row: reading goes on.
  if (lido.colacaoNaoDeterministica && !lido.somenteLeitura) {
    throw Erro::comDetalhe(
        erros::kMotorGenerico,
        u"a tabela %1 de %2 compara as chaves por uma colação que iguala mais do que maiúsculas "
        u"e minúsculas (como as criadas por versões anteriores); atualize-a uma vez com "
        u"'tarvo-paletra-cli criar-banco --atualizar', com o mesmo --banco"_s.arg(tabela_,
                                                                                  banco_->nome()));
  }
  std::vector<int> campos;
  QStringList nomes;
  for (const QString& campo : lido.campos) {
    campos.push_back(campos_.indice(campo));
    nomes << campos_[campos.back()].nome;
  }
  camposDoIndice_ = std::move(campos);
  nomesDoIndice_ = std::move(nomes);
  alvosDoIndice_ = std::move(lido.alvos);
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
  // One statement per entry, and one per list of entries: the unique index decides between a
  // new row and the one it holds, by its own comparison, and RETURNING tells which it was.
  QStringList chaves;
  QStringList tipos;
  for (int i : camposDoIndice_) {
    chaves << campos_[i].nome;
    tipos << tipos_[i];
  }
  const int indiceDoAlvo = campos_.indice(campo);
  const QString alvo = campos_[indiceDoAlvo].nome;
  const sql::AoConflito conflito{alvosDoIndice_, {alvo}, u"(xmax = 0)"_s};
  const QString uma = sql::inserir(dialeto(), tabela_, chaves + QStringList{alvo}, conflito);
  const QString lista = sql::inserirDeListas(dialeto(), tabela_, chaves + QStringList{alvo},
                                             tipos + QStringList{tipos_[indiceDoAlvo]}, conflito);
  // The statements of another field or index give way: a name is prepared once per session.
  if (std::exchange(gravacaoPreparada_, false)) {
    for (const QByteArray& nome : {nomeDaGravacao_, nomeDaLista_}) {
      executar(conexao, u"DEALLOCATE "_s + QString::fromLatin1(nome), tabela_);
    }
  }
  for (const auto& [nome, sql] :
       {std::pair{nomeDaGravacao_, uma}, std::pair{nomeDaLista_, lista}}) {
    Resultado preparado(PQprepare(conexao, nome.constData(), sql.toUtf8().constData(), 0, nullptr));
    if (PQresultStatus(preparado.get()) != PGRES_COMMAND_OK) {
      throw erroDoServidor(conexao, preparado.get(), tabela_);
    }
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
  anotarRodada();
  if (grupo_.tamanho() - distribuidas_ >= kEntradasPorLista) {
    enviarListas(conexao);
    colherAte(kJanela);
  }
  if (grupoAberto_ && (grupo_.tamanho() >= kEntradasPorGrupo ||
                       std::chrono::steady_clock::now() - inicioDoGrupo_ >= kDuracaoDoGrupo)) {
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
  ordemDeEnvio_.clear();
  emVoo_.clear();
  entradasEmVoo_ = 0;
  semSincronia_ = 0;
  contagemDoGrupo_ = {};
  inicioDoGrupo_ = std::chrono::steady_clock::now();
}

void PostgresRecordset::enviar(PGconn* conexao, const char* sql) {
  if (!PQsendQueryParams(conexao, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    throw erroDoServidor(conexao, nullptr, tabela_);
  }
}

void PostgresRecordset::anotarRodada() {
  // A statement writes a row once: the n-th entry of a key among those not sent yet goes in
  // their n-th list, so that a key's entries still reach its row in the order given. Keys
  // compare folded, as the table's index does; should another program's index take two keys as
  // one that the folding tells apart, the list fails and the group is written again entry by
  // entry.
  dobrarCampos(chavesCortadas_, chaveDobrada_);
  const int rodada = vezesDaChave_[chaveDobrada_]++;
  rodadas_.push_back(rodada);
  maisRodadas_ = std::max(maisRodadas_, rodada + 1);
}

void PostgresRecordset::enviarListas(PGconn* conexao) {
  for (int rodada = 0; rodada < maisRodadas_; ++rodada) {
    const size_t inicio = ordemDeEnvio_.size();
    for (size_t i = 0; i < rodadas_.size(); ++i) {
      if (rodadas_[i] == rodada) ordemDeEnvio_.push_back(distribuidas_ + i);
    }
    enviarLista(conexao, inicio, ordemDeEnvio_.size());
  }
  distribuidas_ = grupo_.tamanho();
  rodadas_.clear();
  vezesDaChave_.clear();
  maisRodadas_ = 0;
}

void PostgresRecordset::enviarLista(PGconn* conexao, size_t inicio, size_t fim) {
  // Each field's list in the text form of an array: {"a","b"}, every element quoted.
  parametros_.clear();
  inicios_.clear();
  for (size_t campo = 0; campo < camposDoIndice_.size(); ++campo) {
    inicios_.push_back(parametros_.size());
    parametros_.push_back('{');
    for (size_t k = inicio; k < fim; ++k) {
      if (k != inicio) parametros_.push_back(',');
      acrescentarElemento(parametros_, grupo_.chave(ordemDeEnvio_[k], campo));
    }
    parametros_.append("}", 2);  // with its NUL
  }
  inicios_.push_back(parametros_.size());
  parametros_.push_back('{');
  for (size_t k = inicio; k < fim; ++k) {
    if (k != inicio) parametros_.push_back(',');
    acrescentarPreco(parametros_, grupo_.valor(ordemDeEnvio_[k]));
    parametros_.pop_back();  // its NUL
  }
  parametros_.append("}", 2);
  enviarPreparada(conexao, nomeDaLista_,
                  {.inicio = inicio, .fim = fim, .emLista = true, .sincronia = false});
  sincronizarEmVoo(conexao);
}

void PostgresRecordset::acrescentarUtf8(std::string& destino, QStringView texto) {
  const size_t inicio = destino.size();
  destino.resize(inicio + static_cast<size_t>(utf8_.requiredSpace(texto.size())));
  char* const fim = utf8_.appendToBuffer(destino.data() + inicio, texto);
  destino.resize(static_cast<size_t>(fim - destino.data()));
}

void PostgresRecordset::acrescentarElemento(std::string& destino, QStringView texto) {
  destino.push_back('"');
  const size_t inicio = destino.size();
  acrescentarUtf8(destino, texto);
  if (destino.find_first_of("\"\\", inicio) != std::string::npos) {
    const std::string trecho = destino.substr(inicio);
    destino.resize(inicio);
    for (const char c : trecho) {
      if (c == '"' || c == '\\') destino.push_back('\\');
      destino.push_back(c);
    }
  }
  destino.push_back('"');
}

void PostgresRecordset::enviarEntrada(PGconn* conexao, size_t entrada) {
  // libpq copies the parameters out at once: one buffer serves every entry.
  parametros_.clear();
  inicios_.clear();
  for (size_t campo = 0; campo < camposDoIndice_.size(); ++campo) {
    inicios_.push_back(parametros_.size());
    acrescentarUtf8(parametros_, grupo_.chave(entrada, campo));
    parametros_.push_back('\0');
  }
  inicios_.push_back(parametros_.size());
  acrescentarPreco(parametros_, grupo_.valor(entrada));
  ordemDeEnvio_.push_back(entrada);
  enviarPreparada(conexao, nomeDaGravacao_,
                  {.inicio = ordemDeEnvio_.size() - 1,
                   .fim = ordemDeEnvio_.size(),
                   .emLista = false,
                   .sincronia = false});
  if (++semSincronia_ >= kEntradasPorSincronia) sincronizarEmVoo(conexao);
}

void PostgresRecordset::enviarPreparada(PGconn* conexao, const QByteArray& nome,
                                        const Envio& envio) {
  valores_.clear();
  for (const size_t inicio : inicios_) valores_.push_back(parametros_.data() + inicio);
  if (!PQsendQueryPrepared(conexao, nome.constData(), static_cast<int>(valores_.size()),
                           valores_.data(), nullptr, nullptr, 0)) {
    throw erroDoServidor(conexao, nullptr, tabela_)
        .comReferencia(grupo_.referencia(ordemDeEnvio_[envio.inicio]));
  }
  emVoo_.push_back(envio);
  entradasEmVoo_ += envio.fim - envio.inicio;
}

void PostgresRecordset::sincronizar(PGconn* conexao) {
  if (!PQpipelineSync(conexao)) throw erroDoServidor(conexao, nullptr, tabela_);
}

void PostgresRecordset::sincronizarEmVoo(PGconn* conexao) {
  // A sync after every list and every few entries, though the transaction goes on: the server
  // answers them at once, and libpq sends them whole, so that a station stopped mid-group
  // leaves its session idle in a transaction (what it had not sent still in its own buffer),
  // which the server's idle timeouts can end, its locks with it.
  sincronizar(conexao);
  emVoo_.back().sincronia = true;
  semSincronia_ = 0;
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

std::optional<Erro> PostgresRecordset::lerInicio(PGconn* conexao,
                                                 const std::function<bool()>* parar) {
  if (!inicioPorLer_) return std::nullopt;
  inicioPorLer_ = false;
  std::optional<Erro> falha;
  for (int i = 0; i < kInstrucoesDeInicio; ++i) {
    Resultado inicio = lerInstrucao(conexao, parar);
    if (!falha && PQresultStatus(inicio.get()) != PGRES_COMMAND_OK) {
      falha = erroDoServidor(conexao, inicio.get(), tabela_).comReferencia(grupo_.referencia(0));
    }
  }
  lerSincronia(conexao);
  return falha;
}

std::optional<PostgresRecordset::Falha> PostgresRecordset::colher(
    PGconn* conexao, const std::function<bool()>* parar) {
  if (std::optional<Erro> falha = lerInicio(conexao, parar)) return Falha{false, 0, *falha};
  if (emVoo_.empty()) return std::nullopt;
  // An answer comes only once a sync after its statement is sent.
  if (!emVoo_.back().sincronia) sincronizarEmVoo(conexao);
  const Envio envio = emVoo_.front();
  emVoo_.pop_front();
  const size_t quantas = envio.fim - envio.inicio;
  entradasEmVoo_ -= quantas;
  Resultado linhas = lerInstrucao(conexao, parar);
  if (envio.sincronia) lerSincronia(conexao);
  const size_t entrada = ordemDeEnvio_[envio.inicio];
  std::optional<Erro> falha;
  if (PQresultStatus(linhas.get()) != PGRES_TUPLES_OK) {
    falha = erroDoServidor(conexao, linhas.get(), tabela_);
  } else if (static_cast<size_t>(PQntuples(linhas.get())) != quantas) {
    falha = mensagens::registroDescartado(tabela_, mensagens::Escrita::PorChave, chavesDe(entrada));
  } else {
    // A statement's rows come back in the order its entries were sent. The value a known row
    // held is not read on the server.
    for (int linha = 0; linha < PQntuples(linhas.get()); ++linha) {
      const bool nova = *PQgetvalue(linhas.get(), linha, 0) == 't';
      ++(nova ? contagemDoGrupo_.incluidos : contagemDoGrupo_.atualizados);
      grupo_.anotar(ordemDeEnvio_[envio.inicio + static_cast<size_t>(linha)], nova, std::nullopt);
    }
    return std::nullopt;
  }
  if (envio.emLista) return Falha{true, entrada, *falha};
  const QString chavesDaLinha = chavesDe(entrada);
  if (falha->numero() != erros::kTabelaNaoEncontrada && falha->numero() != erros::kCancelado &&
      !falha->descricao().contains(chavesDaLinha)) {
    falha = Erro(falha->numero(), falha->descricao() + u" Registro: ("_s + chavesDaLinha + u")."_s);
  }
  return Falha{false, entrada, falha->comReferencia(grupo_.referencia(entrada))};
}

void PostgresRecordset::colherAte(size_t restantes) {
  PGconn* conexao = banco_->conexao();
  while (entradasEmVoo_ > restantes || (restantes == 0 && inicioPorLer_)) {
    std::optional<Falha> falha = colher(conexao, banco_->parar());
    if (!falha) continue;
    if (!falha->daLista) falharGrupo(falha->entrada, std::move(falha->erro));
    // A list stopped by a cancel: the entry that would not end is found again and stopped at
    // once, without asking again whether to stop.
    static const std::function<bool()> kParado = [] { return true; };
    refazerUmAUm(falha->erro.numero() == erros::kCancelado ? &kParado : banco_->parar());
    return;
  }
}

std::optional<PostgresRecordset::Falha> PostgresRecordset::escreverUmAUm(
    PGconn* conexao, const std::function<bool()>* parar) {
  // The group's entries in the order given, one statement each, every answer read.
  abrirGrupo(conexao);
  for (size_t i = 0; i < grupo_.tamanho(); ++i) {
    enviarEntrada(conexao, i);
    while (entradasEmVoo_ > kJanela) {
      if (std::optional<Falha> falha = colher(conexao, parar)) return falha;
    }
  }
  while (!emVoo_.empty()) {
    if (std::optional<Falha> falha = colher(conexao, parar)) return falha;
  }
  return std::nullopt;
}

void PostgresRecordset::refazerUmAUm(const std::function<bool()>* parar) {
  // A list the server refused or that wrote other than a row per entry (a trigger that drops a
  // row, two keys another program's index takes as one): the group is undone and written again
  // entry by entry, which stores it whole or finds the entry that fails.
  PGconn* conexao = banco_->conexao();
  desfazerNoServidor(conexao);
  distribuidas_ = grupo_.tamanho();
  rodadas_.clear();
  vezesDaChave_.clear();
  maisRodadas_ = 0;
  if (std::optional<Falha> falha = escreverUmAUm(conexao, parar)) {
    falharGrupo(falha->entrada, std::move(falha->erro));
  }
  concluirGrupo(conexao);
}

void PostgresRecordset::confirmarGrupo() {
  if (!grupoAberto_) return;
  PGconn* conexao = banco_->conexao();
  if (distribuidas_ < grupo_.tamanho()) enviarListas(conexao);
  colherAte(0);
  // A group written again entry by entry is committed already.
  if (grupoAberto_) concluirGrupo(conexao);
}

void PostgresRecordset::concluirGrupo(PGconn* conexao) {
  if (std::optional<Erro> falha = confirmarNoServidor(conexao)) {
    // Nothing of the group is stored: the error names its first entry, where the run stopped.
    const int64_t primeira = grupo_.referencia(0);
    esquecerGrupo();
    throw falha->comReferencia(primeira);
  }
  contagem_.incluidos += contagemDoGrupo_.incluidos;
  contagem_.atualizados += contagemDoGrupo_.atualizados;
  grupo_.avisarConfirmadas(ouvinte_, 0, grupo_.tamanho());
  esquecerGrupo();
}

std::optional<Erro> PostgresRecordset::confirmarNoServidor(PGconn* conexao) {
  // Every statement's result was read and found right: only now may the group commit. The
  // session's commits do not wait for the server's disk; a durable one does, and with it every
  // commit before it.
  if (duravel_) enviar(conexao, "SET LOCAL synchronous_commit TO on");
  enviar(conexao, "COMMIT");
  sincronizar(conexao);
  std::optional<Erro> falha;
  if (duravel_) {
    Resultado ajuste = lerInstrucao(conexao, nullptr);
    if (PQresultStatus(ajuste.get()) != PGRES_COMMAND_OK) {
      falha = erroDoServidor(conexao, ajuste.get(), tabela_);
    }
  }
  Resultado fim = lerInstrucao(conexao, nullptr);
  if (!falha && PQresultStatus(fim.get()) != PGRES_COMMAND_OK) {
    falha = erroDoServidor(conexao, fim.get(), tabela_);
  }
  lerSincronia(conexao);
  if (falha && PQtransactionStatus(conexao) == PQTRANS_INERROR) {
    // The setting failed and the COMMIT was skipped: the transaction is still open.
    enviar(conexao, "ROLLBACK");
    sincronizar(conexao);
    lerInstrucao(conexao, nullptr);
    lerSincronia(conexao);
  }
  if (!falha) semDurabilidade_ = !duravel_;
  return falha;
}

void PostgresRecordset::falharGrupo(size_t entrada, Erro falha) {
  PGconn* conexao = banco_->conexao();
  desfazerNoServidor(conexao);
  // The entries before the failing one were written and undone with the group: they are sent
  // again, with no cancel this time, and committed. One that fails now moves the end back.
  for (;;) {
    grupo_.manter(entrada);
    if (grupo_.vazio()) break;
    if (std::optional<Falha> outra = escreverUmAUm(conexao, nullptr)) {
      desfazerNoServidor(conexao);
      entrada = outra->entrada;
      falha = std::move(outra->erro);
      continue;
    }
    if (std::optional<Erro> naConfirmacao = confirmarNoServidor(conexao)) {
      falha = naConfirmacao->comReferencia(grupo_.referencia(0));
    } else {
      contagem_.incluidos += contagemDoGrupo_.incluidos;
      contagem_.atualizados += contagemDoGrupo_.atualizados;
      grupo_.avisarConfirmadas(ouvinte_, 0, grupo_.tamanho());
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
  if (!emVoo_.empty() && !emVoo_.back().sincronia) sincronizarEmVoo(conexao);
  for (; !emVoo_.empty(); emVoo_.pop_front()) {
    lerInstrucao(conexao, nullptr);
    if (emVoo_.front().sincronia) lerSincronia(conexao);
  }
  entradasEmVoo_ = 0;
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
  inicioPorLer_ = false;
  distribuidas_ = 0;
  rodadas_.clear();
  vezesDaChave_.clear();
  maisRodadas_ = 0;
  ordemDeEnvio_.clear();
  emVoo_.clear();
  entradasEmVoo_ = 0;
  semSincronia_ = 0;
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

void PostgresRecordset::confirmarDuravel() {
  if (!banco_) return;
  duravel_ = true;
  struct Restaurar {
    bool& duravel;
    ~Restaurar() { duravel = false; }
  } restaurar{duravel_};
  confirmar();
  if (!semDurabilidade_) return;
  // No group was open: the last commit is behind, made without waiting. A transaction that
  // writes nothing to the server's log would not wait either, so this one writes a message
  // there (read by no one), and its commit waits for the log up to it, every commit before
  // it included.
  executar(banco_->conexao(),
           u"BEGIN; SET LOCAL synchronous_commit TO on; "
           u"SELECT pg_logical_emit_message(true, 'tarvo-paletra', ''); COMMIT"_s,
           tabela_);
  semDurabilidade_ = false;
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
