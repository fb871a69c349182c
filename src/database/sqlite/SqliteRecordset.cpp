#include "database/sqlite/SqliteRecordset.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/MensagensDosMotores.h"
#include "database/sqlite/GrafiasDeCaixa.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

// The column's value when it is an exact amount: an integer of ten-thousandths, or a real that
// is one exactly (as another program may store it); none otherwise.
std::optional<Moeda> moedaExata(sqlite3_stmt* linha, int coluna) {
  const int tipo = sqlite3_column_type(linha, coluna);
  if (tipo == SQLITE_INTEGER) return Moeda::deDezMilesimos(sqlite3_column_int64(linha, coluna));
  if (tipo == SQLITE_FLOAT) return Moeda::deReal(sqlite3_column_double(linha, coluna));
  return std::nullopt;
}

std::optional<int> tamanhoDeclarado(const QString& tipo) {
  static const QRegularExpression kTamanho(u"^\\s*\\w+\\s*\\(\\s*(\\d+)\\s*\\)"_s);
  const QRegularExpressionMatch m = kTamanho.match(tipo);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const int tamanho = m.captured(1).toInt(&ok);
  return ok ? std::optional<int>(tamanho) : std::nullopt;
}

QString textoDaColuna(sqlite3_stmt* instrucao, int coluna) {
  const auto* dados = static_cast<const char16_t*>(sqlite3_column_text16(instrucao, coluna));
  return dados ? QString::fromUtf16(dados, sqlite3_column_bytes16(instrucao, coluna) / 2)
               : QString();
}

}  // namespace

SqliteRecordset::SqliteRecordset(sqlite3* conexao, QString tabela, Interrupcao* interrupcao,
                                 const IdentidadeDoArquivo* identidade)
    : conexao_(conexao),
      tabela_(std::move(tabela)),
      interrupcao_(interrupcao),
      identidade_(identidade) {
  Instrucao colunas = preparar(
      conexao_,
      u"SELECT name, type, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info(?1)"_s,
      tabela_);
  vincularTexto(colunas.get(), 1, tabela_);
  int chavesPrimarias = 0;
  int rc;
  while ((rc = sqlite3_step(colunas.get())) == SQLITE_ROW) {
    const QString tipo = textoDaColuna(colunas.get(), 1);
    const bool semPadrao =
        sqlite3_column_int(colunas.get(), 2) != 0 && sqlite3_column_int(colunas.get(), 3) != 0;
    const bool chave = sqlite3_column_int(colunas.get(), 4) != 0;
    chavesPrimarias += chave;
    // An INTEGER PRIMARY KEY is the row id, which the engine fills itself.
    const bool idDaLinha = chave && tipo.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    campos_.acrescentar(
        {textoDaColuna(colunas.get(), 0), tamanhoDeclarado(tipo), semPadrao && !idDaLinha});
    if (idDaLinha) idDaLinha_ = campos_.size() - 1;
  }
  check(conexao_, rc, tabela_);
  if (campos_.empty()) throw Erro::doCatalogo(erros::kTabelaNaoEncontrada, tabela_);
  // A key of several fields, INTEGER or not, is no row id.
  if (idDaLinha_ && chavesPrimarias > 1) {
    campos_[*idDaLinha_].obrigatorio = true;
    idDaLinha_.reset();
  }
  idDaLinhaSql_ = nomeDoIdDaLinha();
  pendentes_.resize(campos_.size());
}

SqliteRecordset::~SqliteRecordset() {
  if (!conexao_) return;
  try {
    confirmarGrupo();
  } catch (...) {
    // Nothing is left to tell; the transaction is rolled back with the group's entries.
  }
}

QString SqliteRecordset::nomeDoIdDaLinha() const {
  // A column of the table may be called rowid, and then "rowid" names it, not the row id: an
  // update "WHERE rowid = ?" would reach every row holding that value. The first of the row
  // id's three names that no column takes is the row id's; an INTEGER PRIMARY KEY is the row
  // id itself.
  for (const QString& nome : {u"rowid"_s, u"_rowid_"_s, u"oid"_s}) {
    if (!existeCampo(nome)) return nome;
  }
  if (idDaLinha_) return identificador(campos_[*idDaLinha_].nome);
  throw Erro::comDetalhe(erros::kMotorGenerico,
                         u"as colunas rowid, _rowid_ e oid escondem a identificação das linhas"_s,
                         tabela_);
}

sqlite3* SqliteRecordset::conexaoAberta() const {
  if (!conexao_) throw Erro::doCatalogo(erros::kObjetoFechado);
  return conexao_;
}

void SqliteRecordset::setIndex(const QString& indice) {
  sqlite3* db = conexaoAberta();
  confirmarGrupo();
  // The index's own collation, so that the seek compares as the index does and can use it.
  Instrucao lista = preparar(
      db,
      u"SELECT il.name, ix.name, ix.coll FROM pragma_index_list(?1) AS il, "
      u"pragma_index_xinfo(il.name) AS ix WHERE il.name = ?2 COLLATE NOCASE AND ix.key = 1 "
      u"ORDER BY ix.seqno"_s,
      tabela_);
  vincularTexto(lista.get(), 1, tabela_);
  vincularTexto(lista.get(), 2, indice);
  QString nomeReal;
  std::vector<int> camposDoIndice;
  std::vector<QString> comparacoes;
  std::vector<QString> ordem;
  int rc;
  while ((rc = sqlite3_step(lista.get())) == SQLITE_ROW) {
    nomeReal = textoDaColuna(lista.get(), 0);
    const int campo = campos_.indice(textoDaColuna(lista.get(), 1));
    camposDoIndice.push_back(campo);
    const QString comparacao = u" COLLATE "_s + identificador(textoDaColuna(lista.get(), 2));
    comparacoes.push_back(identificador(campos_[campo].nome) + u" = ?"_s +
                          QString::number(camposDoIndice.size()) + comparacao);
    ordem.push_back(identificador(campos_[campo].nome) + comparacao);
  }
  check(db, rc, tabela_);
  if (camposDoIndice.empty()) throw Erro::doCatalogo(erros::kNaoEhIndice, indice);

  indice_ = nomeReal;
  camposDoIndice_ = std::move(camposDoIndice);
  comparacoesDoIndice_ = std::move(comparacoes);
  ordemDoIndice_ = std::move(ordem);
  nomesDoIndice_.clear();
  for (int campo : camposDoIndice_) nomesDoIndice_ << campos_[campo].nome;
  leitura_.reset();
  buscas_.clear();
  valorDaLinha_.reset();
  buscas_.resize(camposDoIndice_.size() + 1);
  // The full-key seek is the one every import row uses: prepare it now, so that an index the
  // engine cannot use fails here rather than at the first row.
  instrucaoDeBusca(camposDoIndice_.size());
}

sqlite3_stmt* SqliteRecordset::instrucaoDeBusca(size_t chaves) {
  Instrucao& busca = buscas_[chaves];
  if (!busca) {
    QStringList condicao;
    for (size_t i = 0; i < chaves; ++i) condicao << comparacoesDoIndice_[i];
    busca = preparar(conexao_,
                     u"SELECT "_s + idDaLinhaSql_ + u" FROM "_s + identificador(tabela_) +
                         u" INDEXED BY "_s + identificador(indice_) + u" WHERE "_s +
                         condicao.join(u" AND "_s) + u" LIMIT 1"_s,
                     tabela_);
  }
  return busca.get();
}

bool SqliteRecordset::buscar(const std::vector<QStringView>& chaves) {
  sqlite3_stmt* busca = instrucaoDeBusca(chaves.size());
  int posicao = 1;
  for (QStringView chave : chaves) textos_.vincular(busca, posicao++, chave);
  const int rc = sqlite3_step(busca);
  if (rc == SQLITE_ROW) linhaAtual_ = sqlite3_column_int64(busca, 0);
  sqlite3_reset(busca);
  sqlite3_clear_bindings(busca);
  check(conexao_, rc, tabela_);
  return rc == SQLITE_ROW;
}

LetrasQueDobramParaAscii SqliteRecordset::letrasDaBusca(const std::vector<QStringView>& chaves) {
  // Asked of the table only for a key that an "ſ" or a Kelvin sign could spell otherwise.
  const bool podeVariar = std::any_of(chaves.begin(), chaves.end(), temLetraQueOutrasDobram);
  return podeVariar && tabelaTemLetrasQueDobramParaAscii() ? LetrasQueDobramParaAscii::Incluir
                                                           : LetrasQueDobramParaAscii::Ignorar;
}

bool SqliteRecordset::tabelaTemLetrasQueDobramParaAscii() {
  // Outside a group another connection may write between two seeks: nothing is kept.
  if (!transacao_ || !transacao_->aberta()) letrasQueDobramNaTabela_.reset();
  if (letrasQueDobramNaTabela_) return *letrasQueDobramNaTabela_;
  const std::vector<QString>& letras = letrasQueDobramParaAscii();
  QStringList condicao;
  for (int campo : camposDoIndice_) {
    for (size_t i = 0; i < letras.size(); ++i) {
      condicao << u"instr("_s + identificador(campos_[campo].nome) + u", ?"_s +
                      QString::number(i + 1) + u") > 0"_s;
    }
  }
  Instrucao busca = preparar(conexao_,
                             u"SELECT 1 FROM "_s + identificador(tabela_) + u" WHERE "_s +
                                 condicao.join(u" OR "_s) + u" LIMIT 1"_s,
                             tabela_);
  for (size_t i = 0; i < letras.size(); ++i) {
    vincularTexto(busca.get(), static_cast<int>(i + 1), letras[i]);
  }
  const int rc = sqlite3_step(busca.get());
  check(conexao_, rc, tabela_);
  letrasQueDobramNaTabela_ = rc == SQLITE_ROW;
  return *letrasQueDobramNaTabela_;
}

const std::vector<QString>* SqliteRecordset::grafiasGuardadasDoPrimeiro(
    QStringView primeira, LetrasQueDobramParaAscii letras) {
  // The first field's spellings that some row holds. Entries share their first field by the
  // thousand (a finish), so inside a group, whose lock keeps other writers out, they are kept.
  primeira_.truncate(0);
  primeira_.append(primeira);
  const bool guardar = transacao_ && transacao_->aberta();
  if (const auto guardadas = grafiasDoPrimeiro_.constFind(primeira_);
      guardar && guardadas != grafiasDoPrimeiro_.constEnd()) {
    return &*guardadas;
  }
  const std::vector<QString> todas = grafiasDeCaixa(primeira, kLimiteDeGrafias, letras);
  if (todas.empty()) return nullptr;
  std::vector<QString> achadas;
  for (const QString& grafia : todas) {
    if (buscar({grafia})) achadas.push_back(grafia);
  }
  if (!guardar) {
    grafiasAvulsas_ = std::move(achadas);
    return &grafiasAvulsas_;
  }
  return &*grafiasDoPrimeiro_.insert(primeira_, achadas);
}

bool SqliteRecordset::buscarEmOutraCaixa(const std::vector<QStringView>& chaves) {
  // The index compares ignoring the case of ASCII letters only; a key that differs from a
  // stored one in the case of another letter is looked for under each of its spellings.
  const LetrasQueDobramParaAscii letras = letrasDaBusca(chaves);
  const std::vector<QString>* primeiras = grafiasGuardadasDoPrimeiro(chaves[0], letras);
  if (!primeiras) return buscarPorVarredura(chaves);
  // The keys as given were sought already: with no other spelling of the first field stored
  // and no other spelling of the other fields (the common case), there is nothing more to seek.
  const bool soADada =
      primeiras->empty() || (primeiras->size() == 1 && (*primeiras)[0] == chaves[0]);
  const auto semOutras = [letras](QStringView chave) { return !temOutrasGrafias(chave, letras); };
  if (soADada && std::all_of(chaves.begin() + 1, chaves.end(), semOutras)) return false;
  std::vector<std::vector<QString>> grafias(chaves.size());
  grafias[0] = *primeiras;
  for (size_t i = 1; i < chaves.size(); ++i) {
    grafias[i] = grafiasDeCaixa(chaves[i], kLimiteDeGrafias, letras);
    if (grafias[i].empty()) return buscarPorVarredura(chaves);
  }
  std::vector<QStringView> tentativa;
  bool achou = false;
  for (const QString& grafia : grafias[0]) {
    tentativa.assign(1, grafia);
    if (chaves.size() == 1 ? buscar(tentativa) : buscarPorPrefixos(grafias, tentativa)) {
      achou = true;
      break;
    }
  }
  if (!achou) linhaAtual_.reset();
  return achou;
}

bool SqliteRecordset::buscarPorPrefixos(const std::vector<std::vector<QString>>& grafias,
                                        std::vector<QStringView>& tentativa) {
  // Field by field in the index's order, only the spellings some row holds after the fields
  // chosen before: a key new to the table ends the search at its first new field, after a few
  // seeks of the index's prefix, instead of one seek per combination of every field.
  const size_t campo = tentativa.size();
  const bool ultimo = campo + 1 == grafias.size();
  for (const QString& grafia : grafias[campo]) {
    tentativa.push_back(grafia);
    if (ultimo ? buscar(tentativa) : buscar(tentativa) && buscarPorPrefixos(grafias, tentativa)) {
      return true;
    }
    tentativa.pop_back();
  }
  return false;
}

bool SqliteRecordset::buscarPorVarredura(const std::vector<QStringView>& chaves) {
  // Too many spellings to try one by one: every row is compared folded, which is slow but
  // rare (keys with many letters outside ASCII).
  registrarDobraDeCaixa(conexao_);
  QStringList condicao;
  for (size_t i = 0; i < chaves.size(); ++i) {
    condicao << u"tarvo_dobrar_caixa("_s + identificador(campos_[camposDoIndice_[i]].nome) +
                    u") = ?"_s + QString::number(i + 1);
  }
  Instrucao busca = preparar(conexao_,
                             u"SELECT "_s + idDaLinhaSql_ + u" FROM "_s + identificador(tabela_) +
                                 u" WHERE "_s + condicao.join(u" AND "_s) + u" LIMIT 1"_s,
                             tabela_);
  std::vector<QString> dobradas;
  for (QStringView chave : chaves) dobradas.push_back(dobrarCaixa(chave));
  int posicao = 1;
  for (const QString& chave : dobradas) vincularTexto(busca.get(), posicao++, chave);
  const int rc = sqlite3_step(busca.get());
  if (rc == SQLITE_ROW) linhaAtual_ = sqlite3_column_int64(busca.get(), 0);
  check(conexao_, rc, tabela_);
  return rc == SQLITE_ROW;
}

void SqliteRecordset::buscarChaves(const std::vector<QStringView>& chaves) {
  std::vector<QStringView>& cortadas = chavesDaBusca_;
  cortadas.assign(chaves.begin(), chaves.end());
  for (size_t i = 0; i < cortadas.size(); ++i) {
    const std::optional<int>& tamanho = campos_[camposDoIndice_[i]].tamanho;
    if (tamanho && cortadas[i].size() > *tamanho) cortadas[i] = cortadas[i].first(*tamanho);
  }
  linhaAtual_.reset();
  // Kept for an error message; truncate and append reuse the strings' room.
  ultimasChaves_.resize(static_cast<qsizetype>(cortadas.size()));
  for (size_t i = 0; i < cortadas.size(); ++i) {
    ultimasChaves_[static_cast<qsizetype>(i)].truncate(0);
    ultimasChaves_[static_cast<qsizetype>(i)].append(cortadas[i]);
  }
  semResultado_ = !buscar(cortadas) && !buscarEmOutraCaixa(cortadas);
}

int64_t SqliteRecordset::versaoDosDados() {
  if (!versaoDosDados_) versaoDosDados_ = preparar(conexao_, u"PRAGMA data_version"_s, tabela_);
  const int rc = sqlite3_step(versaoDosDados_.get());
  const int64_t versao = rc == SQLITE_ROW ? sqlite3_column_int64(versaoDosDados_.get(), 0) : -1;
  sqlite3_reset(versaoDosDados_.get());
  check(conexao_, rc, tabela_);
  return versao;
}

void SqliteRecordset::AddNew() {
  conexaoAberta();
  edicao_ = Edicao::Novo;
  for (auto& pendente : pendentes_) pendente.reset();
}

void SqliteRecordset::Edit() {
  conexaoAberta();
  if (!linhaAtual_) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  edicao_ = Edicao::Existente;
  for (auto& pendente : pendentes_) pendente.reset();
}

void SqliteRecordset::atribuir(const QString& campo, Valor valor) {
  conexaoAberta();
  if (edicao_ == Edicao::Nenhuma) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  const int indice = campos_.indice(campo);
  const std::optional<int>& tamanho = campos_[indice].tamanho;
  if (const QString* texto = std::get_if<QString>(&valor);
      texto && tamanho && texto->size() > *tamanho) {
    throw Erro::doCatalogo(erros::kCampoPequenoDemais, campos_[indice].nome);
  }
  pendentes_[indice] = std::move(valor);
}

sqlite3_stmt* SqliteRecordset::instrucaoDeGravacao() {
  for (const Gravacao& gravacao : gravacoes_) {
    if (gravacao.edicao != edicao_) continue;
    bool igual = true;
    for (size_t i = 0; igual && i < pendentes_.size(); ++i) {
      igual = gravacao.atribuidos[i] == pendentes_[i].has_value();
    }
    if (igual) return gravacao.instrucao.get();
  }
  return prepararGravacao();
}

sqlite3_stmt* SqliteRecordset::prepararGravacao() {
  std::vector<bool> atribuidos(pendentes_.size());
  QStringList nomes;
  for (size_t i = 0; i < pendentes_.size(); ++i) {
    atribuidos[i] = pendentes_[i].has_value();
    if (atribuidos[i]) nomes << campos_[i].nome;
  }
  // An edit with nothing assigned still stores the row, as the original engine does.
  const QString sql = edicao_ == Edicao::Novo
                          ? sql::inserir(dialeto(), tabela_, nomes)
                          : sql::atualizar(dialeto(), tabela_, nomes, idDaLinhaSql_);
  gravacoes_.push_back({edicao_, std::move(atribuidos), preparar(conexao_, sql, tabela_)});
  return gravacoes_.back().instrucao.get();
}

void SqliteRecordset::Update() {
  sqlite3* db = conexaoAberta();
  if (edicao_ == Edicao::Nenhuma) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  sqlite3_stmt* gravacao = instrucaoDeGravacao();
  int posicao = 1;
  for (const auto& pendente : pendentes_) {
    if (!pendente) continue;
    if (const QString* texto = std::get_if<QString>(&*pendente)) {
      textos_.vincular(gravacao, posicao++, *texto);
    } else {
      check(db, sqlite3_bind_int64(gravacao, posicao++, std::get<Moeda>(*pendente).dezMilesimos()),
            tabela_);
    }
  }
  if (edicao_ == Edicao::Existente) {
    check(db, sqlite3_bind_int64(gravacao, posicao, *linhaAtual_), tabela_);
  }
  const int rc = sqlite3_step(gravacao);
  sqlite3_reset(gravacao);
  sqlite3_clear_bindings(gravacao);
  const Edicao edicao = edicao_;
  edicao_ = Edicao::Nenhuma;
  check(db, rc, tabela_);
  // A new first field the kept spellings do not hold makes them stale.
  if (edicao == Edicao::Novo && !grafiasDoPrimeiro_.isEmpty()) {
    const auto& pendente = pendentes_[camposDoIndice_[0]];
    const QString* texto = pendente ? std::get_if<QString>(&*pendente) : nullptr;
    const auto guardadas =
        texto ? grafiasDoPrimeiro_.constFind(*texto) : grafiasDoPrimeiro_.constEnd();
    if (guardadas == grafiasDoPrimeiro_.constEnd() ||
        std::find(guardadas->begin(), guardadas->end(), *texto) == guardadas->end()) {
      grafiasDoPrimeiro_.clear();
    }
  }
  if (edicao == Edicao::Novo && letrasQueDobramNaTabela_ == false && novaChaveTemLetraDeFora()) {
    // Keys of ASCII letters may now be stored under another spelling: seek them again.
    letrasQueDobramNaTabela_ = true;
    grafiasDoPrimeiro_.clear();
  }
  // Exactly one row must have changed: none means the row was deleted by another process
  // since the seek, or a trigger of the table discarded the write; either way it is not stored.
  if (sqlite3_changes(db) != 1) {
    if (edicao == Edicao::Existente) {
      throw Erro(erros::kRegistroExcluido, erros::descricao(erros::kRegistroExcluido, tabela_) +
                                               u" Registro: ("_s + ultimasChaves_.join(u", "_s) +
                                               u")."_s);
    }
    throw mensagens::registroDescartado(tabela_, mensagens::Escrita::Inclusao,
                                        chavesPendentes().join(u", "_s));
  }
  for (auto& pendente : pendentes_) pendente.reset();
}

std::optional<Moeda> SqliteRecordset::valorDaLinhaAtual(const QString& campo) {
  if (!valorDaLinha_ || campo != campoDoValor_) {
    valorDaLinha_ =
        preparar(conexao_,
                 u"SELECT "_s + identificador(campos_[campos_.indice(campo)].nome) + u" FROM "_s +
                     identificador(tabela_) + u" WHERE "_s + idDaLinhaSql_ + u" = ?"_s,
                 tabela_);
    campoDoValor_ = campo;
  }
  sqlite3_stmt* leitura = valorDaLinha_.get();
  check(conexao_, sqlite3_bind_int64(leitura, 1, *linhaAtual_), tabela_);
  const int rc = sqlite3_step(leitura);
  // Only an exact amount is a value before: another program's inexact one is not known.
  const std::optional<Moeda> valor = rc == SQLITE_ROW ? moedaExata(leitura, 0) : std::nullopt;
  sqlite3_reset(leitura);
  if (rc != SQLITE_ROW) check(conexao_, rc, tabela_);
  return valor;
}

SqliteRecordset::Gravada SqliteRecordset::gravarEntrada(const std::vector<QStringView>& chaves,
                                                        const QString& campo, Moeda valor) {
  buscarChaves(chaves);
  Gravada gravada{.nova = semResultado_, .anterior = std::nullopt};
  if (!gravada.nova && ouvinte_) gravada.anterior = valorDaLinhaAtual(campo);
  if (gravada.nova) {
    AddNew();
    for (size_t i = 0; i < chavesDaBusca_.size(); ++i) {
      atribuir(campos_[camposDoIndice_[i]].nome, chavesDaBusca_[i].toString());
    }
  } else {
    Edit();
  }
  atribuir(campo, valor);
  Update();
  return gravada;
}

void SqliteRecordset::GravarPorChave(std::initializer_list<QStringView> chaves,
                                     const QString& campo, Moeda valor, int64_t referencia) {
  sqlite3* db = conexaoAberta();
  if (camposDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  if (chaves.size() != camposDoIndice_.size()) throw Erro::doCatalogo(erros::kArgumentoInvalido);
  if (!grupo_.vazio() && campo != campoDoGrupo_) confirmarGrupo();
  if (!transacao_) transacao_.emplace(db, tabela_);
  if (!transacao_->aberta()) {
    try {
      transacao_->abrir();
    } catch (const Erro& erro) {
      throw erro.comReferencia(referencia);
    }
    inicioDoGrupo_ = std::chrono::steady_clock::now();
    campoDoGrupo_ = campo;
    // Another connection committed since the spellings were kept: they may have changed.
    if (const int64_t versao = versaoDosDados(); versao != versaoVerificada_) {
      grafiasDoPrimeiro_.clear();
      letrasQueDobramNaTabela_.reset();
      versaoVerificada_ = versao;
    }
  }
  chavesDaEntrada_.assign(chaves.begin(), chaves.end());
  Gravada gravada;
  try {
    gravada = gravarEntrada(chavesDaEntrada_, campo, valor);
    ++(gravada.nova ? contagemDoGrupo_.incluidos : contagemDoGrupo_.atualizados);
  } catch (...) {
    // A failed entry may leave part of its work behind (a trigger's changes before it gave
    // up): the group is undone and its earlier entries written again one by one, so that they
    // are stored and nothing of this one is. Should one of them fail now, that error says
    // better where the run stopped.
    edicao_ = Edicao::Nenhuma;
    transacao_->desfazer();
    regravarUmAUm();
    try {
      throw;
    } catch (const Erro& erro) {
      throw erro.comReferencia(referencia);
    }
  }
  // As the seek cut them, as they are stored.
  grupo_.acrescentar(chavesDaBusca_, valor, referencia);
  grupo_.anotar(grupo_.tamanho() - 1, gravada.nova, gravada.anterior);
  if (grupo_.tamanho() >= kEntradasPorGrupo ||
      std::chrono::steady_clock::now() - inicioDoGrupo_ >= kDuracaoDoGrupo) {
    confirmarGrupo();
  }
}

void SqliteRecordset::confirmar() {
  conexaoAberta();
  confirmarGrupo();
}

void SqliteRecordset::confirmarDuravel() {
  conexaoAberta();
  confirmarGrupo();
  if (transacao_) transacao_->tornarDuraveis();
  if (identidade_) identidade_->exigirMesmoArquivo();
}

void SqliteRecordset::confirmarGrupo() {
  if (!transacao_ || !transacao_->aberta()) return;
  // Into a file no longer at its path nothing more is committed: the group is undone, and the
  // run stops where it began.
  if (identidade_ && !identidade_->mesmoArquivo()) {
    transacao_->desfazer();
    const bool comEntradas = !grupo_.vazio();
    const int64_t primeira = comEntradas ? grupo_.referencia(0) : 0;
    esquecerGrupo();
    if (!comEntradas) throw identidade_->erroDeSubstituicao();
    throw identidade_->erroDeSubstituicao().comReferencia(primeira);
  }
  if (!transacao_->perdida()) {
    try {
      transacao_->confirmar();
      contagem_.incluidos += contagemDoGrupo_.incluidos;
      contagem_.atualizados += contagemDoGrupo_.atualizados;
      grupo_.avisarConfirmadas(ouvinte_, 0, grupo_.tamanho());
      esquecerGrupo();
      return;
    } catch (const Erro&) {
      // Written again below, entry by entry: the first that fails then tells why, and where.
    }
  }
  transacao_->desfazer();
  regravarUmAUm();
}

void SqliteRecordset::esquecerGrupo() {
  grupo_.limpar();
  contagemDoGrupo_ = {};
}

void SqliteRecordset::regravarUmAUm() {
  // The group did not reach the file: the engine undid it under us (an interruption, a full
  // disk) or its commit failed. Its entries, each written once already, are written again,
  // each in a transaction of its own and with no interruption, so that every entry that fits
  // is stored and the first that does not ends the run with its own error.
  Interrupcao::Suspensao suspensao(interrupcao_);
  for (size_t i = 0; i < grupo_.tamanho(); ++i) {
    try {
      transacao_->abrir();
      const Gravada gravada = gravarEntrada(grupo_.chaves(i), campoDoGrupo_, grupo_.valor(i));
      transacao_->confirmar();
      ++(gravada.nova ? contagem_.incluidos : contagem_.atualizados);
      grupo_.anotar(i, gravada.nova, gravada.anterior);
      grupo_.avisarConfirmadas(ouvinte_, i, i + 1);
    } catch (const Erro& erro) {
      edicao_ = Edicao::Nenhuma;
      transacao_->desfazer();
      const int64_t referencia = grupo_.referencia(i);
      esquecerGrupo();
      throw erro.comReferencia(referencia);
    }
  }
  esquecerGrupo();
}

bool SqliteRecordset::novaChaveTemLetraDeFora() const {
  const std::vector<QString>& letras = letrasQueDobramParaAscii();
  return std::any_of(camposDoIndice_.begin(), camposDoIndice_.end(), [&](int campo) {
    const auto& pendente = pendentes_[campo];
    const QString* texto = pendente ? std::get_if<QString>(&*pendente) : nullptr;
    return texto && std::any_of(letras.begin(), letras.end(),
                                [texto](const QString& letra) { return texto->contains(letra); });
  });
}

QStringList SqliteRecordset::chavesPendentes() const {
  QStringList chaves;
  for (int campo : camposDoIndice_) {
    const auto& pendente = pendentes_[campo];
    const QString* texto = pendente ? std::get_if<QString>(&*pendente) : nullptr;
    chaves << (texto ? *texto : QString());
  }
  return chaves;
}

void SqliteRecordset::Close() {
  conexaoAberta();
  // Closed even when the group's commit fails, whose error still comes out.
  std::exception_ptr falha;
  try {
    confirmarGrupo();
  } catch (const Erro&) {
    falha = std::current_exception();
  }
  transacao_.reset();
  gravacoes_.clear();
  buscas_.clear();
  valorDaLinha_.reset();
  leitura_.reset();
  conexao_ = nullptr;
  if (falha) std::rethrow_exception(falha);
}

void SqliteRecordset::MoveFirst() {
  sqlite3* db = conexaoAberta();
  confirmarGrupo();
  if (ordemDoIndice_.empty()) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  QStringList colunas;
  for (const CampoDaTabela& campo : campos_) colunas << identificador(campo.nome);
  leitura_ = preparar(db,
                      u"SELECT "_s + colunas.join(u", "_s) + u" FROM "_s + identificador(tabela_) +
                          u" INDEXED BY "_s + identificador(indice_) + u" ORDER BY "_s +
                          QStringList(ordemDoIndice_.begin(), ordemDoIndice_.end()).join(u", "_s),
                      tabela_);
  lerProxima();
}

void SqliteRecordset::MoveNext() {
  conexaoAberta();
  if (Eof()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  lerProxima();
}

void SqliteRecordset::lerProxima() {
  const int rc = sqlite3_step(leitura_.get());
  fimDaLeitura_ = rc != SQLITE_ROW;
  check(conexao_, rc, tabela_);
}

QString SqliteRecordset::texto(const QString& campo) const {
  conexaoAberta();
  if (Eof()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  return textoDaColuna(leitura_.get(), campos_.indice(campo));
}

Moeda SqliteRecordset::moeda(const QString& campo, const QStringList& chaves) const {
  conexaoAberta();
  if (Eof()) throw Erro::doCatalogo(erros::kNenhumRegistroAtual);
  // Amounts are integers of ten-thousandths; another program may have stored something else,
  // which is taken only when exact, and is otherwise an error naming the row: never a wrong
  // number.
  sqlite3_stmt* linha = leitura_.get();
  const int coluna = campos_.indice(campo);
  if (const std::optional<Moeda> valor = moedaExata(linha, coluna)) return *valor;
  const int tipo = sqlite3_column_type(linha, coluna);
  static const char* const kTipos[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
  QString valor = QString::fromLatin1(kTipos[tipo]);
  if (tipo == SQLITE_TEXT || tipo == SQLITE_FLOAT) {
    valor += u" '"_s + textoDaColuna(linha, coluna) + u"'"_s;
  }
  throw mensagens::naoMonetario(campos_[coluna].nome, chaves, valor);
}

}  // namespace sqlite
