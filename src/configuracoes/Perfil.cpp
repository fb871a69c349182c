#include "configuracoes/Perfil.h"

#include "base/ArquivoComum.h"
#include "base/Erros.h"
#include "configuracoes/ArquivoIni.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>
#include <cerrno>
#include <optional>
#include <utility>

namespace {

// A settings file is a few lines; anything bigger is not one, and is neither read whole into
// memory nor rewritten.
constexpr qsizetype kMaiorArquivo = 1024 * 1024;

enum class Situacao { Ausente, Lido, Recusado };

struct Conteudo {
  Situacao situacao;
  ArquivoIni ini;
};

// The file's bytes, when it is a regular file (a symbolic link to one included) under the size
// cap holding legible text. Opened without waiting and checked before any read, so that a named
// pipe is never waited on and a device is never read without end.
Conteudo carregar(const QString& arquivo) {
  std::optional<ArquivoComum> aberto;
  try {
    aberto.emplace(arquivo);
  } catch (const Erro& erro) {
    const bool ausente = erro.numero() == erros::kArquivoNaoEncontrado;
    return {ausente ? Situacao::Ausente : Situacao::Recusado, ArquivoIni()};
  }
  if (aberto->tamanho() > kMaiorArquivo) return {Situacao::Recusado, ArquivoIni()};
  QByteArray bytes;
  char bloco[16 * 1024];
  for (;;) {
    const ssize_t lidos = ::read(aberto->descritor(), bloco, sizeof bloco);
    if (lidos == 0) break;
    if (lidos < 0) {
      if (errno == EINTR) continue;
      return {Situacao::Recusado, ArquivoIni()};
    }
    bytes.append(bloco, lidos);
    // Grown since it was opened.
    if (bytes.size() > kMaiorArquivo) return {Situacao::Recusado, ArquivoIni()};
  }
  ArquivoIni ini(std::move(bytes));
  if (!ini.legivel()) return {Situacao::Recusado, ArquivoIni()};
  return {Situacao::Lido, std::move(ini)};
}

// Where a write goes: through a symbolic link to the file it names, so that the link stays a
// link. Empty for a chain of links that never ends.
QString destino(const QString& arquivo) {
  QFileInfo info(arquivo);
  if (!info.isSymLink()) return arquivo;
  QString alvo = info.canonicalFilePath();
  if (!alvo.isEmpty()) return alvo;
  // A link to a file not there yet: the file is made where the link points.
  for (int saltos = 0; saltos < 40 && info.isSymLink(); ++saltos) {
    info.setFile(info.symLinkTarget());
  }
  return info.isSymLink() ? QString() : info.absoluteFilePath();
}

}  // namespace

int lerPerfil(const QString& secao, const QString& chave, const QString& padrao, QString& valor,
              int tamanho, const QString& arquivo) {
  if (tamanho < 1) {
    valor.clear();
    return 0;
  }
  const Conteudo conteudo = carregar(arquivo);
  valor = conteudo.ini.valor(secao, chave).value_or(padrao);
  valor.truncate(tamanho - 1);
  return static_cast<int>(valor.size());
}

bool perfilGuarda(const QString& valor, const QString& arquivo) {
  // What the narrower of the two encodings holds, the file holds in either: not read for it.
  if (ArquivoIni::cabe(valor, Codificacao::Windows1252)) return true;
  const Conteudo conteudo = carregar(arquivo);
  return conteudo.situacao == Situacao::Recusado || conteudo.ini.cabe(valor);
}

bool gravarPerfil(const QString& secao, const QString& chave, const QString& valor,
                  const QString& arquivo) {
  Conteudo conteudo = carregar(arquivo);
  if (conteudo.situacao == Situacao::Recusado) return false;
  const QByteArray antes = conteudo.ini.bytes();
  if (!conteudo.ini.definir(secao, chave, valor)) return false;
  // The key already holds the value: the file is left alone, date included.
  if (conteudo.situacao == Situacao::Lido && conteudo.ini.bytes() == antes) return true;

  const QString alvo = destino(arquivo);
  if (alvo.isEmpty()) return false;
  QDir().mkpath(QFileInfo(alvo).absolutePath());
  // Written aside and renamed over, so a failed write never leaves half a file behind; the
  // new file takes the permissions of the one it replaces.
  QSaveFile saida(alvo);
  if (!saida.open(QIODevice::WriteOnly)) return false;
  const QByteArray& bytes = conteudo.ini.bytes();
  if (saida.write(bytes) != bytes.size()) return false;
  return saida.commit();
}
