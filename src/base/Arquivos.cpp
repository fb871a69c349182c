#include "base/Arquivos.h"

#include "base/ArquivoComum.h"
#include "base/Erro.h"
#include "base/Erros.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::chrono::seconds kJanelaApagar{5};
// Between two failed attempts, so a file that cannot be removed does not spin a core for
// the whole window.
constexpr std::chrono::milliseconds kPausaEntreTentativas{20};

// renameat2 with RENAME_NOREPLACE; where the file system lacks it, link + unlink, which
// refuses an existing target just the same.
int renomearSemSubstituir(const char* origem, const char* destino) {
  if (::renameat2(AT_FDCWD, origem, AT_FDCWD, destino, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(origem, destino) != 0) return -1;
  return ::unlink(origem);
}

}  // namespace

bool fArquivoExiste(const QString& Arquivo, Yielder& eventos) {
  eventos.yieldToEvents();
  return !ArquivoComum::problema(Arquivo);
}

void pApagarArquivo(const QString& Arquivo, Yielder& eventos, Clock& relogio) {
  const Clock::TimePoint inicio = relogio.now();
  const QByteArray caminho = QFile::encodeName(Arquivo);
  for (;;) {
    // Both halves at every test, the existence test first: each test also yields once.
    const bool existe = fArquivoExiste(Arquivo, eventos);
    const bool dentroDaJanela = relogio.now() - inicio < kJanelaApagar;
    if (!existe || !dentroDaJanela) return;
    eventos.yieldToEvents();
    if (::unlink(caminho.constData()) != 0) std::this_thread::sleep_for(kPausaEntreTentativas);
  }
}

void pRenomearArquivo(const QString& Origem, const QString& Destino, Yielder& eventos,
                      Clock& relogio) {
  if (!fArquivoExiste(Origem, eventos)) return;
  pApagarArquivo(Destino, eventos, relogio);
  if (renomearSemSubstituir(QFile::encodeName(Origem).constData(),
                            QFile::encodeName(Destino).constData()) != 0) {
    throw Erro::doCatalogo(erros::numeroDoErroDoSistema(errno)).comMotivo(errno);
  }
}
