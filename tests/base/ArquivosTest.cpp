/*
 * Exercises the file helpers fArquivoExiste, pApagarArquivo and pRenomearArquivo against real
 * files made in a PastaDeTrabalho fixture and named by relative paths. Each helper receives a
 * Turnos, which only counts yieldToEvents calls, so the tests check how often the helpers yield as
 * well as what they leave on disk. protegerPasta blocks deletion from a folder so that the give-up
 * path of pApagarArquivo can be reached: for ordinary users by write-protection, and for root by
 * the immutable flag.
 */
#include "NumeroDoErro.h"
#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "base/Arquivos.h"
#include "base/Erro.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class Turnos final : public Yielder {
 public:
  // Counts instead of yielding; tests read quantos before and after a call to learn how many
  // yields it made.
  void yieldToEvents() override { ++quantos; }
  int quantos = 0;
};

bool somosRoot() { return ::geteuid() == 0; }

// Makes `pasta` a folder nothing can be deleted from: write-protected, and for root, who
// ignores that, immutable (where the file system has the flag). False when it cannot be done.
bool protegerPasta(const char* pasta, bool proteger) {
  // Without write permission on a folder its entries cannot be unlinked; 0755 puts the usual mode
  // back.
  if (!somosRoot()) return ::chmod(pasta, proteger ? 0555 : 0755) == 0;
  const int fd = ::open(pasta, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that setting them back changes only the immutable bit.
  bool feito = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (feito) {
    flags = proteger ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    feito = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return feito;
}

class ArquivosTest : public ::testing::Test {
 protected:
  PastaDeTrabalho pasta_;
  Turnos turnos_;
};

TEST_F(ArquivosTest, ArquivoExisteSoParaArquivosComunsLegiveis) {
  pasta_.escrever(u"comum.txt"_s, "x");
  pasta_.escrever(u"vazio.txt"_s, "");
  pasta_.escrever(u"somente-leitura.txt"_s, "x");
  ::chmod("somente-leitura.txt", 0444);
  QDir().mkdir(u"pasta.txt"_s);
  ::mkfifo("fila.txt", 0644);  // a pipe with no writer: opening it must not block
  ::symlink("laco.txt", "laco.txt");

  const std::pair<const char16_t*, bool> casos[] = {
      {u"comum.txt", true},       {u"vazio.txt", true},      {u"somente-leitura.txt", true},
      {u"nao-existe.txt", false}, {u"pasta.txt", false},     {u"fila.txt", false},
      {u"laco.txt", false},       {u"sem/pasta.txt", false},
  };
  for (const auto& [nome, esperado] : casos) {
    // Taken per case, so each call must add exactly one yield on its own.
    const int antes = turnos_.quantos;
    EXPECT_EQ(fArquivoExiste(QString::fromUtf16(nome), turnos_), esperado)
        << QString::fromUtf16(nome).toStdString();
    EXPECT_EQ(turnos_.quantos, antes + 1) << "every test yields once";
  }
}

TEST_F(ArquivosTest, ArquivoSemPermissaoDeLeituraNaoExiste) {
  if (somosRoot()) GTEST_SKIP() << "root reads every file";
  pasta_.escrever(u"fechado.txt"_s, "x");
  ::chmod("fechado.txt", 0);
  EXPECT_FALSE(fArquivoExiste(u"fechado.txt"_s, turnos_));
}

TEST_F(ArquivosTest, ArquivoExisteNaoDeixaArquivoAberto) {
  pasta_.escrever(u"comum.txt"_s, "x");
  // dup returns the lowest free descriptor, and closing it keeps that number free, so a descriptor
  // leaked by the loop would push the later dup to a different number.
  const int proximo = ::dup(0);
  ::close(proximo);
  for (int i = 0; i < 100; ++i) fArquivoExiste(u"comum.txt"_s, turnos_);
  const int depois = ::dup(0);
  ::close(depois);
  EXPECT_EQ(depois, proximo);
}

TEST_F(ArquivosTest, ApagarRemoveAtePastaNao) {
  pasta_.escrever(u"somente-leitura.txt"_s, "x");
  ::chmod("somente-leitura.txt", 0444);
  QDir().mkdir(u"pasta"_s);
  RelogioRapido relogio;
  // The folder and the missing name must pass without throwing, since an escaping exception fails
  // the test.
  pApagarArquivo(u"somente-leitura.txt"_s, turnos_, relogio);
  pApagarArquivo(u"pasta"_s, turnos_, relogio);
  pApagarArquivo(u"nao-existe"_s, turnos_, relogio);
  EXPECT_FALSE(QFile::exists(u"somente-leitura.txt"_s));
  EXPECT_TRUE(QDir(u"pasta"_s).exists());
}

TEST_F(ArquivosTest, ApagarDesisteDepoisDeCincoSegundos) {
  QDir().mkdir(u"protegida"_s);
  pasta_.escrever(u"protegida/preso.txt"_s, "x");
  if (!protegerPasta("protegida", true)) GTEST_SKIP() << "no folder here can be protected";
  RelogioRapido relogio;
  pApagarArquivo(u"protegida/preso.txt"_s, turnos_, relogio);
  // Unprotected before the checks so the folder can be emptied again once the test ends.
  protegerPasta("protegida", false);
  EXPECT_TRUE(QFile::exists(u"protegida/preso.txt"_s));
  // Five attempts, each after a test that yields, and one yield before each deletion.
  EXPECT_EQ(turnos_.quantos, 4 * 2 + 1);
}

TEST_F(ArquivosTest, RenomearSubstituiODestino) {
  pasta_.escrever(u"origem"_s, "novo");
  pasta_.escrever(u"destino"_s, "velho");
  RelogioRapido relogio;
  pRenomearArquivo(u"origem"_s, u"destino"_s, turnos_, relogio);
  EXPECT_FALSE(QFile::exists(u"origem"_s));
  QFile destino(u"destino"_s);
  ASSERT_TRUE(destino.open(QIODevice::ReadOnly));
  EXPECT_EQ(destino.readAll(), "novo");
}

TEST_F(ArquivosTest, RenomearSemOrigemNaoFazNada) {
  pasta_.escrever(u"destino"_s, "velho");
  QDir().mkdir(u"pasta"_s);
  RelogioRapido relogio;
  pRenomearArquivo(u"nao-existe"_s, u"destino"_s, turnos_, relogio);
  // A folder as source is handled like a missing one: nothing moves and the destination stays.
  pRenomearArquivo(u"pasta"_s, u"destino"_s, turnos_, relogio);
  EXPECT_TRUE(QFile::exists(u"destino"_s));
  EXPECT_TRUE(QDir(u"pasta"_s).exists());
}

TEST_F(ArquivosTest, RenomearNuncaSobrescreveUmDestinoQueFicou) {
  // A folder cannot be removed by the deletion, so the name stays taken: 58, both unchanged.
  pasta_.escrever(u"origem"_s, "novo");
  QDir().mkdir(u"destino"_s);
  pasta_.escrever(u"destino/dentro"_s, "x");
  RelogioRapido relogio;
  EXPECT_EQ(numeroDoErro([&] { pRenomearArquivo(u"origem"_s, u"destino"_s, turnos_, relogio); }),
            58);
  EXPECT_TRUE(QFile::exists(u"origem"_s));
  EXPECT_TRUE(QFile::exists(u"destino/dentro"_s));
}

}  // namespace
