#include "BloqueioExclusivo.h"
#include "CompactarBanco.h"
#include "DBEngine.h"
#include "Erro.h"
#include "GravarProduto.h"
#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "TabelaAberta.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CompactarBancoTest : public ::testing::Test {
 protected:
  CompactarBancoTest() { pasta_.criarBanco(); }

  void gravar(const QString& codigo) {
    pGravarProduto(*TabelaAberta::abrir().tabela,
                   {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
  }

  void compactar() { pCompactarBanco(u"Paletra.mdb"_s, QString(), eventos_, relogio_); }

  PastaDeTrabalho pasta_;
  SemEventos eventos_;
  RelogioRapido relogio_;
};

TEST(NomeDoBackup, TrocaOsTresUltimosCaracteres) {
  EXPECT_EQ(nomeDoBackup(u"Paletra.mdb"_s), u"Paletra.BAK");
  EXPECT_EQ(nomeDoBackup(u"base"_s), u"bBAK");
  EXPECT_EQ(nomeDoBackup(u"abc"_s), u"BAK");
  EXPECT_THROW(nomeDoBackup(u"ab"_s), Erro);
}

TEST(LocaleDaCompactacao, SemComplementoEhOLocalePadrao) {
  EXPECT_EQ(QString::fromUtf16(kLocaleCompactacao), u";LANGID=0x0409;CP=1252;COUNTRY=0");
  EXPECT_EQ(kOpcoesCompactacao, 68);
}

TEST_F(CompactarBancoTest, PrimeiraESegundaCompactacao) {
  gravar(u"A1"_s);
  compactar();
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
  EXPECT_EQ(linhasDeProdutos(u"Paletra.BAK"_s), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
  EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s));

  gravar(u"A2"_s);
  compactar();
  // The backup is replaced by the database as it stood before this compaction.
  EXPECT_EQ(linhasDeProdutos(u"Paletra.BAK"_s).size(), 2);
  EXPECT_EQ(linhasDeProdutos().size(), 2);
  // And the compacted file is a database the import opens again.
  gravar(u"A3"_s);
  EXPECT_EQ(linhasDeProdutos().size(), 3);
}

TEST_F(CompactarBancoTest, ArquivoDeTrabalhoQueSobrouEhRemovido) {
  pasta_.escrever(u"TempRep.mdb"_s, "sobra de uma execução anterior");
  gravar(u"A1"_s);
  compactar();
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
  EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s));
}

TEST_F(CompactarBancoTest, BancoAbertoPorOutroProcessoNaoEhRenomeado) {
  gravar(u"A1"_s);
  compactar();  // an earlier backup
  gravar(u"A2"_s);

  int numero = 0;
  {
    // Another process holds the database open, as the desktop tool of another user would.
    OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
      auto banco = DBEngine::OpenDatabase(u"Paletra.mdb"_s, false, false);
      aguardar();
    });
    numero = numeroDoErro([&] { compactar(); });
  }

  EXPECT_EQ(numero, 75);
  EXPECT_EQ(linhasDeProdutos().size(), 2) << "the database is unchanged";
  EXPECT_EQ(linhasDeProdutos(u"Paletra.BAK"_s).size(), 1) << "the earlier backup is unchanged";
  EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s)) << "nothing is copied from a file in use";
}

// The lock keeps the WAL index in memory: a shared -shm file of the old database, still mapped
// by the lock after the renames, would be taken by the first user of the new file for its own
// and describe a database of another size.
TEST_F(CompactarBancoTest, BloqueioNaoUsaOArquivoDeMemoriaCompartilhada) {
  gravar(u"A1"_s);
  ASSERT_FALSE(QFile::exists(u"Paletra.mdb-shm"_s));
  {
    BloqueioExclusivo bloqueio = BloqueioExclusivo::tomar(u"Paletra.mdb"_s);
    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-shm"_s));
    EXPECT_EQ(numeroDoErro([] {
                DBEngine::OpenDatabase(u"Paletra.mdb"_s, false, false,
                                       std::chrono::milliseconds{0});
              }),
              3218)
        << "no other connection gets in while the lock is held";
  }
  EXPECT_EQ(linhasDeProdutos().size(), 1);
}

TEST_F(CompactarBancoTest, DestinoExistenteEhRecusadoPeloMotor) {
  pasta_.escrever(u"outro.mdb"_s, "x");
  EXPECT_EQ(
      numeroDoErro([] { DBEngine::CompactDatabase(u"Paletra.mdb"_s, u"outro.mdb"_s, {}, 68, {}); }),
      3204);
}

}  // namespace
