/*
 * Keeps restore points as files. Making a point checks the folder and sweeps partials left by dead
 * processes. It then copies the database into a hidden file named by this process, syncs it, and
 * publishes it by a hard link under the first free name of the current second before pruning the
 * oldest. A restore first finds the point and checks that it holds the table. Under an exclusive
 * reservation and lock, it rebuilds the point beside the database and saves the current state as a
 * new point. Then, in an uninterruptible stretch, it renames the rebuilt file over the database.
 */
#include "PontosDeRestauracao.h"

#include "BloqueioExclusivo.h"
#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"
#include "ReservaDeCarga.h"
#include "Sqlite.h"
#include "TrechoIninterrupto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace pontos {

namespace {

constexpr char16_t kFormatoDoNome[] = u"yyyy-MM-dd_HH-mm-ss";
constexpr char16_t kExtensao[] = u".mdb";

// A point being written: hidden, named by the process that writes it, so that a leftover of a
// killed run can be told from the work of a run still going.
QString nomeParcial(const QString& pasta, pid_t pid) {
  // The process id in the name lets the sweep tell whether the writer of a partial still lives.
  return QDir(pasta).filePath(u".ponto-%1.parcial"_s.arg(pid));
}

// A link resolves to its target, so the points sit beside the real file and a restore's rename
// replaces the target, not the link. A link whose target is gone raises the not-found error.
QString arquivoReal(const QString& banco) {
  const QFileInfo info(banco);
  if (!info.isSymLink()) return banco;
  const QString alvo = info.canonicalFilePath();
  if (alvo.isEmpty()) throw Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, banco);
  return alvo;
}

// The name and its sequence number within its second: "…_09" is 1, "…_09_2" is 2.
std::optional<std::pair<QDateTime, int>> lerNome(const QString& nome) {
  static const QRegularExpression kNome(
      u"^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?$"_s);
  const QRegularExpressionMatch m = kNome.match(nome);
  if (!m.hasMatch()) return std::nullopt;
  // A name that fits the pattern but is no real time, such as month 13, is not a point.
  const QDateTime quando = QDateTime::fromString(m.captured(1), QString::fromUtf16(kFormatoDoNome));
  if (!quando.isValid()) return std::nullopt;
  // No suffix counts as 1, so within one second the first point sorts before "_2".
  return std::pair{quando, m.hasCaptured(2) ? m.captured(2).toInt() : 1};
}

void removerParciaisAbandonados(const QString& pasta) {
  static const QRegularExpression kParcial(u"^\\.ponto-(\\d+)\\.parcial$"_s);
  const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
  for (const QString& nome : nomes) {
    const QRegularExpressionMatch m = kParcial.match(nome);
    if (!m.hasMatch()) continue;
    const pid_t pid = m.captured(1).toInt();
    // kill with signal 0 sends nothing and only tests the pid. Only ESRCH, no such process,
    // removes the file; a live or foreign process's partial stays, and so does this process's own.
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      QFile::remove(QDir(pasta).filePath(nome));
    }
  }
}

// fsync on a file makes its bytes durable; on a folder, the names just linked or renamed in it. A
// path that cannot be opened is skipped.
void sincronizar(const QString& caminho) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void exigirPasta(const QString& pasta) {
  // mkdir makes one level, the folder beside the database, whose own folder exists.
  if (QFileInfo(pasta).isDir() || QDir().mkdir(pasta)) return;
  throw Erro(erros::kPermissaoNegada, erros::descricao(erros::kPermissaoNegada) +
                                          u": não foi possível criar a pasta '"_s + pasta +
                                          u"' dos pontos de restauração"_s);
}

// Gives the finished copy `parcial` the first free name of its second; link() never replaces
// a point another run made in the same second.
Ponto publicar(const QString& pasta, const QString& parcial) {
  const QDateTime agora = QDateTime::currentDateTime();
  const QString base = agora.toString(QString::fromUtf16(kFormatoDoNome));
  // Two runs in one second: the second's link to the base name fails with EEXIST and it tries
  // "_2", then "_3".
  for (int n = 1;; ++n) {
    const QString nome = n == 1 ? base : base + u'_' + QString::number(n);
    const QString caminho = QDir(pasta).filePath(nome + QString::fromUtf16(kExtensao));
    if (::link(QFile::encodeName(parcial).constData(), QFile::encodeName(caminho).constData()) ==
        0) {
      // After the link, both names reach the same file, so removing the partial leaves the point
      // whole. Syncing the folder keeps the new name across a power cut.
      QFile::remove(parcial);
      sincronizar(pasta);
      // The time is read back from the name, without milliseconds, so it equals what listarPontos
      // reads later.
      return {nome, caminho, lerNome(nome)->first, QFileInfo(caminho).size()};
    }
    if (errno != EEXIST) {
      // errno is saved before QFile::remove can change it.
      const int numero = errno;
      QFile::remove(parcial);
      throw Erro(erros::kErroAcessoCaminho, erros::descricao(erros::kErroAcessoCaminho) + u": '"_s +
                                                caminho + u"': "_s +
                                                QString::fromLocal8Bit(::strerror(numero)));
    }
  }
}

void manterOsMaisNovos(const QString& banco, int manter) {
  if (manter < 1) return;
  const std::vector<Ponto> todos = listarPontos(banco);
  // The list is newest first, so with manter 10 and 12 points the last two, the oldest, go.
  for (size_t i = static_cast<size_t>(manter); i < todos.size(); ++i) {
    QFile::remove(todos[i].caminho);
  }
}

Ponto copiarParaPonto(Database& banco, const QString& pasta) {
  exigirPasta(pasta);
  removerParciaisAbandonados(pasta);
  const QString parcial = nomeParcial(pasta, ::getpid());
  // A partial of this same process left behind is cleared, so the copy always goes into a path
  // that holds nothing.
  QFile::remove(parcial);
  try {
    // VACUUM INTO reads in one transaction: a consistent copy, and in WAL mode neither the
    // readers nor the writers of the database wait for it.
    DBEngine::CopiarBanco(banco, parcial);
  } catch (...) {
    QFile::remove(parcial);
    throw;
  }
  // The copy reaches the disk before any published name points at it.
  sincronizar(parcial);
  return publicar(pasta, parcial);
}

}  // namespace

QString pastaDosPontos(const QString& banco) {
  const QFileInfo info(arquivoReal(banco));
  // completeBaseName drops only the last suffix: "Paletra.mdb" gives "Paletra.pontos" in the same
  // folder.
  return QDir::cleanPath(info.dir().filePath(info.completeBaseName() + u".pontos"_s));
}

Ponto criarPonto(Database& banco, int manter) {
  Ponto ponto = copiarParaPonto(banco, pastaDosPontos(banco.nome()));
  // Pruning runs after the copy, so the new point counts among those kept.
  manterOsMaisNovos(banco.nome(), manter);
  return ponto;
}

std::vector<Ponto> listarPontos(const QString& banco) {
  const QString pasta = pastaDosPontos(banco);
  std::vector<std::pair<std::pair<QDateTime, int>, Ponto>> achados;
  // Only regular *.mdb files whose base names parse count; hidden partials and other files are
  // ignored, and a missing folder gives an empty list.
  const QFileInfoList arquivos =
      QDir(pasta).entryInfoList({u"*"_s + QString::fromUtf16(kExtensao)}, QDir::Files);
  for (const QFileInfo& arquivo : arquivos) {
    const auto lido = lerNome(arquivo.completeBaseName());
    if (!lido) continue;
    achados.push_back(
        {*lido, {arquivo.completeBaseName(), arquivo.filePath(), lido->first, arquivo.size()}});
  }
  std::sort(achados.begin(), achados.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Ponto> pontos;
  for (auto& [chave, ponto] : achados) pontos.push_back(std::move(ponto));
  return pontos;
}

int64_t linhasDoPonto(const Ponto& ponto, const QString& tabela) {
  std::unique_ptr<Database> banco = DBEngine::OpenDatabase(ponto.caminho, false, true);
  sqlite::Instrucao contar = sqlite::preparar(
      banco->conexao(), u"SELECT count(*) FROM "_s + sqlite::identificador(tabela), tabela);
  sqlite::check(banco->conexao(), sqlite3_step(contar.get()), tabela);
  return sqlite3_column_int64(contar.get(), 0);
}

Restauracao restaurarPonto(const QString& banco, const QString& nome, const QString& tabela,
                           int manter, Yielder& eventos) {
  const QString arquivo = arquivoReal(banco);
  const std::vector<Ponto> todos = listarPontos(arquivo);
  QString procurado = nome;
  // Four characters is the length of ".mdb": the user may give the name with or without it.
  if (procurado.endsWith(QString::fromUtf16(kExtensao))) procurado.chop(4);
  // An empty name takes the first of the list, the newest; with no points, begin equals end and
  // the error names the folder.
  const auto escolhido = procurado.isEmpty()
                             ? todos.begin()
                             : std::find_if(todos.begin(), todos.end(),
                                            [&](const Ponto& p) { return p.nome == procurado; });
  if (escolhido == todos.end()) {
    throw Erro(erros::kArquivoBancoNaoEncontrado,
               procurado.isEmpty()
                   ? u"Não há pontos de restauração em '"_s + pastaDosPontos(arquivo) + u"'."_s
                   : erros::descricao(erros::kArquivoBancoNaoEncontrado,
                                      QDir(pastaDosPontos(arquivo)).filePath(procurado)));
  }
  const Ponto restaurado = *escolhido;
  // The point must hold the table before it replaces anything.
  linhasDoPonto(restaurado, tabela);

  ReservaDeCarga reserva(arquivo, ReservaDeCarga::Modo::Exclusiva);
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(arquivo, erros::kEmUso);
  // Built in the database's own folder, so the later rename stays within one file system.
  const QString novo = arquivo + u"-restauracao"_s;
  QFile::remove(novo);  // a leftover of a killed restore
  {
    std::unique_ptr<Database> origem = DBEngine::OpenDatabase(restaurado.caminho, false, true);
    DBEngine::CompactDatabase(*origem, novo, {}, 0, {});
  }
  sincronizar(novo);
  Ponto anterior;
  try {
    // The current state is copied through the lock's connection. On failure the rebuilt file goes
    // and the database is untouched.
    anterior = copiarParaPonto(bloqueio.banco(), pastaDosPontos(arquivo));
  } catch (...) {
    QFile::remove(novo);
    throw;
  }

  TrechoIninterrupto trecho(eventos);
  bloqueio.descartarLog();
  // One rename over the old name: at every moment the name holds one whole database.
  if (::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0) {
    const int numero = errno;
    QFile::remove(novo);
    throw Erro(erros::kErroAcessoCaminho, erros::descricao(erros::kErroAcessoCaminho) + u": '"_s +
                                              arquivo + u"': "_s +
                                              QString::fromLocal8Bit(::strerror(numero)));
  }
  // Makes the rename itself durable.
  sincronizar(QFileInfo(arquivo).absolutePath());
  bloqueio.liberar();
  trecho.concluir();
  // A setting below 1 here prunes to one point, the state just replaced.
  manterOsMaisNovos(arquivo, std::max(manter, 1));
  return {restaurado, anterior};
}

}  // namespace pontos
