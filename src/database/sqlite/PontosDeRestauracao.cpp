#include "database/sqlite/PontosDeRestauracao.h"

#include "database/Erro.h"
#include "database/Erros.h"
#include "database/TrechoIninterrupto.h"
#include "database/sqlite/BloqueioExclusivo.h"
#include "database/sqlite/ReservaDeCarga.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"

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

namespace sqlite::pontos {

namespace {

// A point and where its file lies.
struct Arquivo {
  DBEngine::Ponto ponto;
  QString caminho;
};

constexpr char16_t kFormatoDoNome[] = u"yyyy-MM-dd_HH-mm-ss";
constexpr char16_t kExtensao[] = u".mdb";

// A point being written: hidden, named by the process that writes it, so that a leftover of a
// killed run can be told from the work of a run still going.
QString nomeParcial(const QString& pasta, pid_t pid) {
  return QDir(pasta).filePath(u".ponto-%1.parcial"_s.arg(pid));
}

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
  const QDateTime quando = QDateTime::fromString(m.captured(1), QString::fromUtf16(kFormatoDoNome));
  if (!quando.isValid()) return std::nullopt;
  return std::pair{quando, m.hasCaptured(2) ? m.captured(2).toInt() : 1};
}

void removerParciaisAbandonados(const QString& pasta) {
  static const QRegularExpression kParcial(u"^\\.ponto-(\\d+)\\.parcial$"_s);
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
        abrirArquivo(caminho, false, true, DBEngine::kEsperaPadrao);
    exigirTabela(banco->conexao(), tabela);
    Instrucao contar =
        preparar(banco->conexao(), u"SELECT count(*) FROM "_s + identificador(tabela), tabela);
    check(banco->conexao(), sqlite3_step(contar.get()), tabela);
    return sqlite3_column_int64(contar.get(), 0);
  } catch (const Erro&) {
    return std::nullopt;
  }
}

// The sequence number the next point of the second `base` takes: one past the highest there,
// so that a point made after the rotation removed an earlier one of that second still sorts as
// the newest.
int proximoNumeroDoSegundo(const QString& pasta, const QString& base) {
  int maior = 0;
  const QStringList nomes = QDir(pasta).entryList(
      {base + QString::fromUtf16(kExtensao), base + u"_*"_s + QString::fromUtf16(kExtensao)},
      QDir::Files);
  for (const QString& nome : nomes) {
    if (const auto lido = lerNome(QFileInfo(nome).completeBaseName())) {
      maior = std::max(maior, lido->second);
    }
  }
  return maior + 1;
}

// Gives the finished copy `parcial` a free name of its second; link() never replaces a point
// another run made in the same second meanwhile, which sends it on to the next number.
Arquivo publicar(const QString& pasta, const QString& parcial) {
  const QDateTime agora = QDateTime::currentDateTime();
  const QString base = agora.toString(QString::fromUtf16(kFormatoDoNome));
  for (int n = proximoNumeroDoSegundo(pasta, base);; ++n) {
    const QString nome = n == 1 ? base : base + u'_' + QString::number(n);
    const QString caminho = QDir(pasta).filePath(nome + QString::fromUtf16(kExtensao));
    if (::link(QFile::encodeName(parcial).constData(), QFile::encodeName(caminho).constData()) ==
        0) {
      QFile::remove(parcial);
      sincronizar(pasta);
      return {{nome, lerNome(nome)->first, std::nullopt, QFileInfo(caminho).size()}, caminho};
    }
    if (errno != EEXIST) {
      const int numero = errno;
      QFile::remove(parcial);
      throw Erro::comDetalhe(
          erros::kErroAcessoCaminho,
          u"'"_s + caminho + u"': "_s + QString::fromLocal8Bit(::strerror(numero)));
    }
  }
}

// The point files of the database file `arquivo`, newest first.
std::vector<Arquivo> arquivosDosPontos(const QString& arquivo) {
  const QString pasta = pastaDosPontos(arquivo);
  std::vector<std::pair<std::pair<QDateTime, int>, Arquivo>> achados;
  const QFileInfoList arquivos =
      QDir(pasta).entryInfoList({u"*"_s + QString::fromUtf16(kExtensao)}, QDir::Files);
  for (const QFileInfo& info : arquivos) {
    const auto lido = lerNome(info.completeBaseName());
    if (!lido) continue;
    achados.push_back(
        {*lido,
         {{info.completeBaseName(), lido->first, std::nullopt, info.size()}, info.filePath()}});
  }
  std::sort(achados.begin(), achados.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Arquivo> pontos;
  for (auto& [chave, ponto] : achados) pontos.push_back(std::move(ponto));
  return pontos;
}

void manterOsMaisNovos(const QString& arquivo, int manter) {
  if (manter < 1) return;
  const std::vector<Arquivo> todos = arquivosDosPontos(arquivo);
  for (size_t i = static_cast<size_t>(manter); i < todos.size(); ++i) {
    QFile::remove(todos[i].caminho);
  }
}

Arquivo copiarParaPonto(SqliteDatabase& banco, const QString& pasta, const QString& tabela) {
  exigirPasta(pasta);
  removerParciaisAbandonados(pasta);
  const QString parcial = nomeParcial(pasta, ::getpid());
  QFile::remove(parcial);
  try {
    // VACUUM INTO reads in one transaction: a consistent copy, and in WAL mode neither the
    // readers nor the writers of the database wait for it.
    copiarBanco(banco, parcial);
  } catch (...) {
    QFile::remove(parcial);
    throw;
  }
  sincronizar(parcial);
  Arquivo feito = publicar(pasta, parcial);
  feito.ponto.linhas = linhasNoArquivo(feito.caminho, tabela);
  return feito;
}

}  // namespace

QString pastaDosPontos(const QString& banco) {
  const QFileInfo info(arquivoReal(banco));
  return QDir::cleanPath(info.dir().filePath(info.completeBaseName() + u".pontos"_s));
}

DBEngine::Ponto criarPonto(SqliteDatabase& banco, const QString& tabela, int manter) {
  const QString arquivo = arquivoReal(banco.nome());
  Arquivo feito = copiarParaPonto(banco, pastaDosPontos(arquivo), tabela);
  manterOsMaisNovos(arquivo, manter);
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
  const QString arquivo = arquivoReal(banco);
  const std::vector<Arquivo> todos = arquivosDosPontos(arquivo);
  QString procurado = nome;
  if (procurado.endsWith(QString::fromUtf16(kExtensao))) procurado.chop(4);
  const auto escolhido = procurado.isEmpty()
                             ? todos.begin()
                             : std::find_if(todos.begin(), todos.end(), [&](const Arquivo& a) {
                                 return a.ponto.nome == procurado;
                               });
  if (escolhido == todos.end()) {
    throw procurado.isEmpty()
        ? Erro(erros::kArquivoBancoNaoEncontrado,
               u"Não há pontos de restauração em '"_s + pastaDosPontos(arquivo) + u"'."_s)
        : Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado,
                           QDir(pastaDosPontos(arquivo)).filePath(procurado));
  }
  Arquivo restaurado = *escolhido;
  // The point must hold the table before it replaces anything.
  {
    std::unique_ptr<SqliteDatabase> ponto =
        abrirArquivo(restaurado.caminho, false, true, DBEngine::kEsperaPadrao);
    exigirTabela(ponto->conexao(), tabela);
  }
  restaurado.ponto.linhas = linhasNoArquivo(restaurado.caminho, tabela);

  ReservaDeCarga reserva(arquivo, DBEngine::ModoDeReserva::Exclusiva);
  BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(arquivo, erros::kEmUso);
  const QString novo = arquivo + u"-restauracao"_s;
  QFile::remove(novo);  // a leftover of a killed restore
  {
    std::unique_ptr<SqliteDatabase> origem =
        abrirArquivo(restaurado.caminho, false, true, DBEngine::kEsperaPadrao);
    compactarPara(*origem, novo);
  }
  sincronizar(novo);
  Arquivo anterior;
  try {
    anterior = copiarParaPonto(bloqueio.banco(), pastaDosPontos(arquivo), tabela);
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
    throw Erro::comDetalhe(
        erros::kErroAcessoCaminho,
        u"'"_s + arquivo + u"': "_s + QString::fromLocal8Bit(::strerror(numero)));
  }
  sincronizar(QFileInfo(arquivo).absolutePath());
  bloqueio.liberar();
  trecho.concluir();
  manterOsMaisNovos(arquivo, std::max(manter, 1));
  return {restaurado.ponto, anterior.ponto};
}

}  // namespace sqlite::pontos
