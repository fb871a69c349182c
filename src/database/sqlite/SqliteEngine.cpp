#include "database/sqlite/SqliteEngine.h"

#include "base/Arquivos.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "database/ConstrutorSql.h"
#include "database/sqlite/ArquivoDoRegistro.h"
#include "database/sqlite/CompactarBanco.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/ReservaDeCarga.h"
#include "database/sqlite/Sqlite.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

bool existeNoCaminho(const QString& nome) {
  struct stat info {};
  return ::lstat(QFile::encodeName(nome).constData(), &info) == 0;
}

// A zero-length file would silently become an empty database at the first write; it is no
// database of ours, so it is refused before anything is written to it.
void exigirArquivoDeBanco(const QString& nome) {
  struct stat info {};
  if (::stat(QFile::encodeName(nome).constData(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, nome);
  }
  if (S_ISREG(info.st_mode) && info.st_size == 0) {
    throw Erro::doCatalogo(erros::kFormatoNaoReconhecido, nome);
  }
}

// The table in SQLite's terms (dialeto()), in WAL mode from the start.
QString esquema(const DefinicaoDeTabela& tabela) {
  return u"PRAGMA journal_mode=WAL;\nBEGIN;\n"_s + sql::criarTabela(dialeto(), tabela) + u";\n"_s +
         sql::criarIndice(dialeto(), tabela) + u";\nCOMMIT;\n"_s;
}

}  // namespace

std::unique_ptr<SqliteDatabase> abrirArquivo(const QString& nome, DBEngine::Acesso acesso,
                                             std::chrono::milliseconds espera,
                                             Travamento travamento) {
  exigirArquivoDeBanco(nome);
  const bool somenteLeitura = acesso == DBEngine::Acesso::Leitura;
  // A reader leaves no trace where it could: opened for writing but refusing every write, the
  // last connection to close removes the log and its index beside the file as a writer's
  // does, where a read-only one leaves them; a log another program left is neither copied into
  // the file nor removed (no checkpoint at close).
  const bool leitorSemRastro =
      somenteLeitura && ::access(QFile::encodeName(nome).constData(), W_OK) == 0 &&
      ::access(QFile::encodeName(QFileInfo(nome).absolutePath()).constData(), W_OK) == 0;
  const bool logExistia = leitorSemRastro && QFileInfo::exists(nome + u"-wal"_s);
  // Where the tool may not write, SQLite reads a WAL database through the log's index only
  // when another program left it there with the log; otherwise it would have to make one, and
  // the file is read as it lies instead.
  const bool comoEsta =
      somenteLeitura && !leitorSemRastro &&
      !(QFileInfo::exists(nome + u"-wal"_s) && QFileInfo::exists(nome + u"-shm"_s));
  const int flags =
      somenteLeitura && !leitorSemRastro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  Conexao conexao = comoEsta ? abrirComoEsta(nome) : abrir(nome, flags | SQLITE_OPEN_NOMUTEX);
  sqlite3* db = conexao.get();
  sqlite3_busy_timeout(db, static_cast<int>(espera.count()));
  if (leitorSemRastro) {
    executar(db, u"PRAGMA query_only = 1"_s, nome);
    if (logExistia) {
      check(db, sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), nome);
    }
  }
  // SQLite opens a write-protected file read-only without a word; say so now, not at the
  // first update.
  if (!somenteLeitura && sqlite3_db_readonly(db, "main") == 1) {
    throw Erro::doCatalogo(erros::kSemPermissao, nome);
  }
  if (travamento == Travamento::Exclusivo) executar(db, u"PRAGMA locking_mode=EXCLUSIVE"_s, nome);
  // WAL with synchronous=NORMAL: every row committed on its own is cheap and survives a crash
  // of the process. Either statement is the first read, so a file that is no database fails
  // here rather than at the first row.
  const QString primeiraLeitura =
      somenteLeitura ? u"SELECT count(*) FROM sqlite_schema"_s : u"PRAGMA journal_mode=WAL"_s;
  executar(db, primeiraLeitura, nome);
  // While another program holds an old snapshot, no checkpoint can start the log over and every
  // commit lengthens it; once it can, the log is cut back to this size rather than kept at
  // the longest it ever was.
  executar(db, u"PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=67108864"_s, nome);
  // A file read as it lies has nothing of this connection's beside it to keep away from
  // another file.
  std::optional<IdentidadeDoArquivo> identidade;
  if (!comoEsta) identidade.emplace(db, nome);
  return std::make_unique<SqliteDatabase>(std::move(conexao), nome, std::move(identidade));
}

void copiarBanco(SqliteDatabase& origem, const QString& destino, const QString& nomeNasMensagens) {
  const QString& nome = nomeNasMensagens.isEmpty() ? destino : nomeNasMensagens;
  if (existeNoCaminho(destino)) throw Erro::doCatalogo(erros::kBancoJaExiste, nome);
  sqlite3* db = origem.conexao();
  Instrucao vacuo = preparar(db, u"VACUUM INTO ?1"_s, origem.nome());
  const QByteArray caminho = QFile::encodeName(destino);
  check(db,
        sqlite3_bind_text(vacuo.get(), 1, caminho.constData(), static_cast<int>(caminho.size()),
                          SQLITE_TRANSIENT),
        nome);
  check(db, sqlite3_step(vacuo.get()), nome);
}

void compactarPara(SqliteDatabase& origem, const QString& destino) {
  copiarBanco(origem, destino);
  // The copy is written with a rollback journal; it goes into place in WAL mode, as every
  // database of the engine is, so that the first open after it needs no lock to switch, which
  // a reader of another program would deny.
  Conexao copia = abrir(destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  executar(copia.get(), u"PRAGMA journal_mode=WAL"_s, destino);
}

bool SqliteEngine::existe(Yielder& eventos) { return fArquivoExiste(arquivo_, eventos); }

std::unique_ptr<Database> SqliteEngine::OpenDatabase(Acesso acesso,
                                                     std::chrono::milliseconds espera) {
  return abrirArquivo(arquivo_, acesso, espera);
}

bool SqliteEngine::atualizar(const DefinicaoDeTabela& tabela) {
  // Nothing to change; only a missing file or table is said.
  std::unique_ptr<Database> banco =
      abrirArquivo(arquivo_, DBEngine::Acesso::Leitura, kEsperaPadrao);
  banco->OpenRecordset(tabela.nome)->Close();
  banco->Close();
  return false;
}

void SqliteEngine::criar(const DefinicaoDeTabela& tabela) {
  const QByteArray caminho = QFile::encodeName(arquivo_);
  // O_EXCL: the check for an existing file and the creation are one step.
  const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int motivo = errno;
    if (motivo == EEXIST) throw Erro::doCatalogo(erros::kBancoJaExiste, arquivo_);
    // A folder that is not there is a mistyped path, not a permission to ask for.
    if (motivo == ENOENT || motivo == ENOTDIR) {
      throw Erro::comDetalhe(erros::kCaminhoNaoEncontrado, QFileInfo(arquivo_).absolutePath())
          .comMotivo(motivo);
    }
    throw Erro::doCatalogo(erros::kSemPermissao, arquivo_).comMotivo(motivo);
  }
  ::close(fd);
  try {
    Conexao conexao = abrir(arquivo_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    executar(conexao.get(), esquema(tabela), arquivo_);
  } catch (const Erro&) {
    // What we created half-way is ours to remove.
    ::unlink(caminho.constData());
    ::unlink((caminho + "-wal").constData());
    ::unlink((caminho + "-shm").constData());
    throw;
  }
}

std::unique_ptr<DBEngine::Reserva> SqliteEngine::reservar(ModoDeReserva modo) {
  return std::make_unique<ReservaDeCarga>(arquivo_, modo);
}

void SqliteEngine::compactar(const QString& /*tabela*/, Yielder& eventos, Clock& relogio) {
  pCompactarBanco(arquivo_, eventos, relogio);
}

std::vector<DBEngine::Ponto> SqliteEngine::listarPontos(const QString& tabela) {
  return pontos::listarPontos(arquivo_, tabela);
}

DBEngine::Restauracao SqliteEngine::restaurarPonto(const QString& nome, const QString& tabela,
                                                   int manter, Yielder& eventos) {
  return pontos::restaurarPonto(arquivo_, nome, tabela, manter, eventos);
}

DBEngine::Ponto SqliteEngine::lerPonto(
    const QString& nome, const QString& tabela, const QString& indice, const QString& campoDoPreco,
    const std::function<void(const QStringList&, Moeda)>& cadaLinha) {
  return pontos::lerPonto(arquivo_, nome, tabela, indice, campoDoPreco, cadaLinha);
}

QByteArray SqliteEngine::lerRegistroDeExecucoes(const QString& /*tabela*/) {
  return registro::ler(arquivo_);
}

void SqliteEngine::gravarRegistroDeExecucoes(
    const QString& /*tabela*/, const std::function<QByteArray(const QByteArray&)>& mudar) {
  registro::gravar(arquivo_, mudar);
}

}  // namespace sqlite
