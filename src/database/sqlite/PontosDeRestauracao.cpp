#include "database/sqlite/PontosDeRestauracao.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/MensagensDosMotores.h"
#include "database/sqlite/BloqueioExclusivo.h"
#include "database/sqlite/ReservaDeCarga.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "database/sqlite/TravaDaPasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <tuple>

using namespace Qt::StringLiterals;

namespace sqlite::pontos {

namespace {

// A point and where its file lies.
struct Arquivo {
  DBEngine::Ponto ponto;
  QString caminho;
};

// "0007_2026-12-13_17-05-09Z": the order in which the points were made, then the time in UTC.
// Points are ranked by that order, never by a clock, which another machine, a time zone or a
// clock set back would turn around. Names of the older form ("2026-12-13_14-05-09", local
// time, "_2"... within a second) still count, ranked before every point of the new form.
constexpr char16_t kFormatoDoNome[] = u"yyyy-MM-dd_HH-mm-ss";
constexpr char16_t kExtensao[] = u".mdb";

struct NomeLido {
  int64_t ordem = 0;  // 0 for the older form
  QDateTime quando;
  int numeroNoSegundo = 1;

  auto chave() const { return std::tuple(ordem, quando, numeroNoSegundo); }
};

// A point being written: hidden, named by the process that writes it, so that a leftover of a
// killed run can be told from the work of a run still going.
QString nomeParcial(const QString& pasta, pid_t pid) {
  return QDir(pasta).filePath(u".ponto-%1.parcial"_s.arg(pid));
}

// A copy SQLite gave up on leaves its journal beside it: a leftover is the copy and its journal.
void removerParcial(const QString& parcial) {
  QFile::remove(parcial);
  QFile::remove(parcial + u"-journal"_s);
}

QString arquivoReal(const QString& banco) {
  const QFileInfo info(banco);
  if (!info.isSymLink()) return banco;
  const QString alvo = info.canonicalFilePath();
  if (alvo.isEmpty()) throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, banco);
  return alvo;
}

std::optional<NomeLido> lerNome(const QString& nome) {
  static const QRegularExpression kNome(
      u"^(\\d{1,18})_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)Z$"_s);
  static const QRegularExpression kNomeAntigo(
      u"^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?$"_s);
  const QString formato = QString::fromUtf16(kFormatoDoNome);
  if (const QRegularExpressionMatch m = kNome.match(nome); m.hasMatch()) {
    QDateTime quando = QDateTime::fromString(m.captured(2), formato);
    quando.setTimeSpec(Qt::UTC);
    if (!quando.isValid()) return std::nullopt;
    return NomeLido{m.captured(1).toLongLong(), quando.toLocalTime(), 1};
  }
  const QRegularExpressionMatch m = kNomeAntigo.match(nome);
  if (!m.hasMatch()) return std::nullopt;
  const QDateTime quando = QDateTime::fromString(m.captured(1), formato);
  if (!quando.isValid()) return std::nullopt;
  return NomeLido{0, quando, m.hasCaptured(2) ? m.captured(2).toInt() : 1};
}

void removerParciaisAbandonados(const QString& pasta) {
  static const QRegularExpression kParcial(u"^\\.ponto-(\\d+)\\.parcial(?:-journal)?$"_s);
  const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
  for (const QString& nome : nomes) {
    const QRegularExpressionMatch m = kParcial.match(nome);
    if (!m.hasMatch()) continue;
    const pid_t pid = m.captured(1).toInt();
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      QFile::remove(QDir(pasta).filePath(nome));
    }
  }
}

void sincronizar(const QString& caminho) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void exigirPasta(const QString& pasta) {
  if (QFileInfo(pasta).isDir() || QDir().mkdir(pasta)) return;
  throw Erro::comDetalhe(erros::kPermissaoNegada, u"não foi possível criar a pasta '"_s + pasta +
                                                      u"' dos pontos de restauração"_s);
}

// The rows of `tabela` in the point file `caminho`; none when it cannot be read.
std::optional<int64_t> linhasNoArquivo(const QString& caminho, const QString& tabela) {
  try {
    std::unique_ptr<SqliteDatabase> banco =
        abrirArquivo(caminho, DBEngine::Acesso::Leitura, DBEngine::kEsperaPadrao);
    exigirTabela(banco->conexao(), tabela);
    Instrucao contar =
        preparar(banco->conexao(), u"SELECT count(*) FROM "_s + identificador(tabela), tabela);
    check(banco->conexao(), sqlite3_step(contar.get()), tabela);
    return sqlite3_column_int64(contar.get(), 0);
  } catch (const Erro&) {
    return std::nullopt;
  }
}

// The point files of the database file `arquivo`, newest first.
std::vector<Arquivo> arquivosDosPontos(const QString& arquivo) {
  const QString pasta = pastaDosPontos(arquivo);
  std::vector<std::pair<NomeLido, Arquivo>> achados;
  const QFileInfoList arquivos =
      QDir(pasta).entryInfoList({u"*"_s + QString::fromUtf16(kExtensao)}, QDir::Files);
  for (const QFileInfo& info : arquivos) {
    const auto lido = lerNome(info.completeBaseName());
    if (!lido) continue;
    achados.push_back(
        {*lido,
         {{info.completeBaseName(), lido->quando, std::nullopt, info.size()}, info.filePath()}});
  }
  std::sort(achados.begin(), achados.end(),
            [](const auto& a, const auto& b) { return a.first.chave() > b.first.chave(); });
  std::vector<Arquivo> pontos;
  for (auto& [chave, ponto] : achados) pontos.push_back(std::move(ponto));
  return pontos;
}

// Gives the finished copy `parcial` the next order, under the folder's lock; link() never
// replaces a file that holds the name already (one put there by hand), which sends it on.
Arquivo publicar(const QString& pasta, const QString& parcial) {
  const TravaDaPasta trava(pasta);
  int64_t ordem = 0;
  const QFileInfoList arquivos =
      QDir(pasta).entryInfoList({u"*"_s + QString::fromUtf16(kExtensao)}, QDir::Files);
  for (const QFileInfo& info : arquivos) {
    if (const auto lido = lerNome(info.completeBaseName())) ordem = std::max(ordem, lido->ordem);
  }
  const QString quando =
      QDateTime::currentDateTimeUtc().toString(QString::fromUtf16(kFormatoDoNome)) + u'Z';
  for (++ordem;; ++ordem) {
    const QString nome = u"%1_%2"_s.arg(ordem, 4, 10, QChar(u'0')).arg(quando);
    const QString caminho = QDir(pasta).filePath(nome + QString::fromUtf16(kExtensao));
    if (::link(QFile::encodeName(parcial).constData(), QFile::encodeName(caminho).constData()) ==
        0) {
      QFile::remove(parcial);
      sincronizar(pasta);
      return {{nome, lerNome(nome)->quando, std::nullopt, QFileInfo(caminho).size()}, caminho};
    }
    if (errno != EEXIST) {
      const int numero = errno;
      QFile::remove(parcial);
      throw Erro::comDetalhe(erros::kErroAcessoCaminho, u"'"_s + caminho + u"'"_s)
          .comMotivo(numero);
    }
  }
}

// Keeps the newest `manter` points (all when below 1), never the one named `protegido`, which
// a run or a restore has just made.
void manterOsMaisNovos(const QString& arquivo, int manter, const QString& protegido) {
  if (manter < 1) return;
  const TravaDaPasta trava(pastaDosPontos(arquivo));
  const std::vector<Arquivo> todos = arquivosDosPontos(arquivo);
  for (size_t i = static_cast<size_t>(manter); i < todos.size(); ++i) {
    if (todos[i].ponto.nome != protegido) QFile::remove(todos[i].caminho);
  }
}

Arquivo copiarParaPonto(SqliteDatabase& banco, const QString& pasta, const QString& tabela) {
  exigirPasta(pasta);
  removerParciaisAbandonados(pasta);
  const QString parcial = nomeParcial(pasta, ::getpid());
  removerParcial(parcial);
  try {
    // VACUUM INTO reads in one transaction: a consistent copy, and in WAL mode neither the
    // readers nor the writers of the database wait for it. Its errors name the folder of the
    // points, not the hidden name of a copy that is gone by the time they are read.
    copiarBanco(banco, parcial, pasta);
  } catch (...) {
    removerParcial(parcial);
    throw;
  }
  sincronizar(parcial);
  Arquivo feito = publicar(pasta, parcial);
  feito.ponto.linhas = linhasNoArquivo(feito.caminho, tabela);
  return feito;
}

// The point called `nome` among `todos` (newest first): the newest when `nome` is empty; a name
// may be given with its ".mdb", or as its order number alone ("7" for "0007_…").
Arquivo escolher(const std::vector<Arquivo>& todos, const QString& nome, const QString& pasta) {
  QString procurado = nome;
  if (procurado.endsWith(QString::fromUtf16(kExtensao))) procurado.chop(4);
  bool ehNumero = false;
  const int64_t ordem = procurado.toLongLong(&ehNumero);
  const auto escolhido = procurado.isEmpty()
                             ? todos.begin()
                             : std::find_if(todos.begin(), todos.end(), [&](const Arquivo& a) {
                                 if (a.ponto.nome == procurado) return true;
                                 const auto lido = lerNome(a.ponto.nome);
                                 return ehNumero && ordem > 0 && lido && lido->ordem == ordem;
                               });
  if (escolhido == todos.end()) {
    throw mensagens::semPonto(procurado, u"'"_s + pasta + u"'"_s, QDir(pasta).filePath(procurado));
  }
  return *escolhido;
}

// The names a pragma function of `tabela` in schema `esquema` gives, as a list: its columns
// (`pragma_table_info`), or its indexes of its own making that are unique.
QStringList nomesDe(sqlite3* conexao, const QString& consulta, const QString& esquema,
                    const QString& tabela) {
  Instrucao nomes = preparar(conexao, consulta, tabela);
  vincularTexto(nomes.get(), 1, tabela);
  vincularTexto(nomes.get(), 2, esquema);
  QStringList lista;
  for (int rc = sqlite3_step(nomes.get()); rc != SQLITE_DONE; rc = sqlite3_step(nomes.get())) {
    check(conexao, rc, tabela);
    lista << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(nomes.get(), 0)));
  }
  return lista;
}

QStringList colunasDe(sqlite3* conexao, const QString& esquema, const QString& tabela) {
  return nomesDe(conexao, u"SELECT name FROM pragma_table_info(?1, ?2)"_s, esquema, tabela);
}

QStringList indicesUnicosDe(sqlite3* conexao, const QString& esquema, const QString& tabela) {
  return nomesDe(conexao,
                 u"SELECT name FROM pragma_index_list(?1, ?2) WHERE \"unique\" AND origin = 'c'"_s,
                 esquema, tabela);
}

// The fields a restore copies, by name (the point's columns may lie in another order): every
// field of the table now, which the point must hold, as it must hold each of its unique
// indexes (3078 without the table, 3265 naming a missing field, 3800 a missing index).
QStringList camposParaRestaurar(sqlite3* conexao, const QString& tabela, const QString& ponto) {
  const QStringList doPonto = colunasDe(conexao, u"ponto"_s, tabela);
  if (doPonto.isEmpty()) throw Erro::doCatalogo(erros::kTabelaNaoEncontrada, ponto + u':' + tabela);
  const QStringList atuais = colunasDe(conexao, u"main"_s, tabela);
  for (const QString& campo : atuais) {
    if (!doPonto.contains(campo, Qt::CaseInsensitive)) {
      throw Erro::comDetalhe(erros::kItemNaoEncontrado,
                             u"o ponto "_s + QFileInfo(ponto).completeBaseName() +
                                 u" não tem o campo "_s + campo + u"; nada foi mudado"_s,
                             campo);
    }
  }
  const QStringList indicesDoPonto = indicesUnicosDe(conexao, u"ponto"_s, tabela);
  for (const QString& indice : indicesUnicosDe(conexao, u"main"_s, tabela)) {
    if (!indicesDoPonto.contains(indice, Qt::CaseInsensitive)) {
      throw Erro::comDetalhe(erros::kNaoEhIndice,
                             u"o ponto "_s + QFileInfo(ponto).completeBaseName() +
                                 u" não tem o índice "_s + indice + u"; nada foi mudado"_s,
                             indice);
    }
  }
  return atuais;
}

}  // namespace

QString pastaDosPontos(const QString& banco) {
  const QFileInfo info(arquivoReal(banco));
  return QDir::cleanPath(info.dir().filePath(info.completeBaseName() + u".pontos"_s));
}

DBEngine::Ponto criarPonto(SqliteDatabase& banco, const QString& tabela, int manter) {
  const QString arquivo = arquivoReal(banco.nome());
  Arquivo feito = copiarParaPonto(banco, pastaDosPontos(arquivo), tabela);
  manterOsMaisNovos(arquivo, manter, feito.ponto.nome);
  return feito.ponto;
}

std::vector<DBEngine::Ponto> listarPontos(const QString& banco, const QString& tabela) {
  std::vector<DBEngine::Ponto> pontos;
  for (Arquivo& arquivo : arquivosDosPontos(arquivoReal(banco))) {
    arquivo.ponto.linhas = linhasNoArquivo(arquivo.caminho, tabela);
    pontos.push_back(std::move(arquivo.ponto));
  }
  return pontos;
}

DBEngine::Restauracao restaurarPonto(const QString& banco, const QString& nome,
                                     const QString& tabela, int manter, Yielder& eventos) {
  eventos.yieldToEvents();
  const QString arquivo = arquivoReal(banco);
  Arquivo restaurado = escolher(arquivosDosPontos(arquivo), nome, pastaDosPontos(arquivo));

  ReservaDeCarga reserva(arquivo, DBEngine::ModoDeReserva::Exclusiva,
                         ReservaDeCarga::Uso::Restauracao);
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(arquivo, erros::kEmUso);
  // The window's turn, the restore's reservation held.
  eventos.yieldToEvents();
  sqlite3* conexao = bloqueio.banco().conexao();
  // The point is read where it lies; a point that cannot give back every field of the table
  // is refused before anything changes.
  Instrucao anexar = preparar(conexao, u"ATTACH ?1 AS ponto"_s, restaurado.caminho);
  vincularTexto(anexar.get(), 1, restaurado.caminho);
  check(conexao, sqlite3_step(anexar.get()), restaurado.caminho);
  anexar.reset();
  struct Desanexar {
    sqlite3* conexao;
    ~Desanexar() { sqlite3_exec(conexao, "DETACH ponto", nullptr, nullptr, nullptr); }
  } desanexar{conexao};
  const QStringList campos = camposParaRestaurar(conexao, tabela, restaurado.caminho);
  {
    // Counted where it is attached already, not by opening the file again.
    Instrucao contar =
        preparar(conexao, u"SELECT count(*) FROM ponto."_s + identificador(tabela), tabela);
    check(conexao, sqlite3_step(contar.get()), tabela);
    restaurado.ponto.linhas = sqlite3_column_int64(contar.get(), 0);
  }

  Arquivo anterior = copiarParaPonto(bloqueio.banco(), pastaDosPontos(arquivo), tabela);

  // Only the table's rows go back, in one transaction: other programs' tables in the file keep
  // theirs, and a kill at any moment leaves the table as it was or as the point had it.
  const sql::Relacao atual(tabela, u"main"_s);
  executar(conexao, u"BEGIN IMMEDIATE"_s, arquivo);
  try {
    executar(conexao, sql::apagarTudo(dialeto(), atual), arquivo);
    executar(conexao, sql::copiarLinhas(dialeto(), atual, sql::Relacao(tabela, u"ponto"_s), campos),
             arquivo);
    // A trigger of the table that discards rows must not leave a table short of the point's.
    const int64_t postas = sqlite3_changes64(conexao);
    if (postas != *restaurado.ponto.linhas) {
      throw mensagens::restauracaoIncompleta(tabela, postas, *restaurado.ponto.linhas);
    }
    executar(conexao, u"COMMIT"_s, arquivo);
  } catch (...) {
    sqlite3_exec(conexao, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  manterOsMaisNovos(arquivo, manter, anterior.ponto.nome);
  return {restaurado.ponto, anterior.ponto};
}

DBEngine::Ponto lerPonto(const QString& banco, const QString& nome, const QString& tabela,
                         const QString& indice, const QString& campoDoPreco,
                         const std::function<void(const QStringList&, Moeda)>& cadaLinha) {
  const QString arquivo = arquivoReal(banco);
  Arquivo escolhido = escolher(arquivosDosPontos(arquivo), nome, pastaDosPontos(arquivo));
  std::unique_ptr<SqliteDatabase> ponto =
      abrirArquivo(escolhido.caminho, DBEngine::Acesso::Leitura, DBEngine::kEsperaPadrao);
  std::unique_ptr<Recordset> linhas = ponto->OpenRecordset(tabela);
  linhas->setIndex(indice);
  QStringList chaves;
  int64_t quantas = 0;
  for (linhas->MoveFirst(); !linhas->Eof(); linhas->MoveNext()) {
    chaves.clear();
    for (const QString& campo : linhas->camposDoIndice()) chaves << linhas->texto(campo);
    cadaLinha(chaves, linhas->moeda(campoDoPreco, chaves));
    ++quantas;
  }
  linhas->Close();
  escolhido.ponto.linhas = quantas;
  return escolhido.ponto;
}

}  // namespace sqlite::pontos
