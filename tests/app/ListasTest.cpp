#include "PastaDeTrabalho.h"
#include "app/cli/Listas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A list from a stream is copied before the run, and the copy never has a name in the folder,
// not even while the run reads it: a process killed at any point (SIGKILL) leaves nothing
// behind. The run reads it back whole through the path it is given.
TEST(Listas, CopiaDeUmFluxoNaoTemNomeNaPasta) {
  PastaDeTrabalho pasta;
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const QByteArray conteudo = "linha 1\r\nlinha 2\r\n";
  ASSERT_EQ(::write(tubo[1], conteudo.constData(), conteudo.size()), conteudo.size());
  ::close(tubo[1]);
  // A pipe by its name, as <(…) gives one.
  const QString fluxo = u"/proc/self/fd/"_s + QString::number(tubo[0]);
  Listas listas({fluxo}, pasta.caminho());
  bool interrompida = false;

  EXPECT_FALSE(listas.preparar(interrompida).has_value());
  ::close(tubo[0]);

  EXPECT_FALSE(interrompida);
  EXPECT_EQ(QDir(pasta.caminho())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
  ASSERT_EQ(listas.caminhos().size(), 1);
  QFile copia(listas.caminhos()[0]);
  ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
  EXPECT_EQ(copia.readAll(), conteudo);
}

}  // namespace
