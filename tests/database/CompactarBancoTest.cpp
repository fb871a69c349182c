#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "TabelaAberta.h"
#include "base/Erro.h"
#include "database/DBEngine.h"
#include "database/sqlite/BloqueioExclusivo.h"
#include "database/sqlite/CompactarBanco.h"
#include "database/sqlite/Sqlite.h"
#include "produtos/GravarProduto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <csignal>

#include "database/sqlite/SqliteEngine.h"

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

  void compactar() { sqlite::pCompactarBanco(u"Paletra.mdb"_s, eventos_, relogio_); }

  PastaDeTrabalho pasta_;
  SemEventos eventos_;
  RelogioRapido relogio_;
};

TEST(NomeDoBackup, TrocaOsTresUltimosCaracteres) {
  EXPECT_EQ(sqlite::nomeDoBackup(u"Paletra.mdb"_s), u"Paletra.BAK");
  EXPECT_EQ(sqlite::nomeDoBackup(u"base"_s), u"bBAK");
  EXPECT_EQ(sqlite::nomeDoBackup(u"abc"_s), u"BAK");
  EXPECT_THROW(sqlite::nomeDoBackup(u"ab"_s), Erro);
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
      auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita,
                                        DBEngine::kEsperaPadrao);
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
    sqlite::BloqueioExclusivo bloqueio = sqlite::BloqueioExclusivo::tomar(u"Paletra.mdb"_s);
    EXPECT_FALSE(QFile::exists(u"Paletra.mdb-shm"_s));
    EXPECT_EQ(numeroDoErro([] {
                sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita,
                                     std::chrono::milliseconds{0});
              }),
              3218)
        << "no other connection gets in while the lock is held";
  }
  EXPECT_EQ(linhasDeProdutos().size(), 1);
}

// The first bytes of a file, to read its header without opening it as a database.
QByteArray inicioDoArquivo(const QString& nome, qint64 bytes) {
  QFile arquivo(nome);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.read(bytes) : QByteArray();
}

TEST_F(CompactarBancoTest, BancoCompactadoFicaEmWalSemLogVazioAoLado) {
  gravar(u"A1"_s);
  compactar();
  const QByteArray cabecalho = inicioDoArquivo(u"Paletra.mdb"_s, 20);
  ASSERT_EQ(cabecalho.size(), 20);
  EXPECT_EQ(cabecalho[18], 2) << "write version: WAL";
  EXPECT_EQ(cabecalho[19], 2) << "read version: WAL";
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-wal"_s));
  EXPECT_FALSE(QFile::exists(u"Paletra.mdb-shm"_s));

  // Another program reading the table all day does not keep the next import out.
  OutroProcesso leitor([](const OutroProcesso::Aguardar& aguardar) {
    sqlite::Conexao conexao = sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READONLY);
    sqlite::executar(conexao.get(), u"BEGIN; SELECT count(*) FROM PRODUTOS;"_s, {});
    aguardar();
  });
  auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita,
                                    std::chrono::milliseconds{0});
  auto tabela = banco->OpenRecordset(u"PRODUTOS"_s);
  tabela->setIndex(u"ID_PRODUTO"_s);
  pGravarProduto(*tabela, {u"FOSCO"_s, u"A2"_s, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(2)});
}

TEST_F(CompactarBancoTest, LinkSimbolicoCompactaOArquivoApontado) {
  QDir().mkdir(u"compartilhado"_s);
  ASSERT_TRUE(QFile::rename(u"Paletra.mdb"_s, u"compartilhado/Loja.mdb"_s));
  ASSERT_TRUE(QFile::link(u"compartilhado/Loja.mdb"_s, u"Paletra.mdb"_s));
  gravar(u"A1"_s);
  compactar();
  EXPECT_EQ(QFileInfo(u"Paletra.mdb"_s).symLinkTarget(),
            QFileInfo(u"compartilhado/Loja.mdb"_s).absoluteFilePath());
  EXPECT_TRUE(QFile::exists(u"compartilhado/Loja.BAK"_s));
  EXPECT_FALSE(QFile::exists(u"Paletra.BAK"_s));
  EXPECT_FALSE(QFile::exists(u"compartilhado/TempRep.mdb"_s));
  // The import keeps reaching the shared file through the link.
  gravar(u"A2"_s);
  EXPECT_EQ(linhasDeProdutos(u"compartilhado/Loja.mdb"_s).size(), 2);
}

// A close of the program that arrives at its n-th turn, wherever that falls.
class EncerraNoTurno final : public Yielder {
 public:
  explicit EncerraNoTurno(int turno) : turno_(turno) {}
  void yieldToEvents() override {
    if (++turnos_ >= turno_) throw ProgramaEncerrado{};
  }
  int turnos_ = 0;

 private:
  int turno_;
};

TEST_F(CompactarBancoTest, EncerrarEmQualquerTurnoNuncaDeixaAPastaSemBanco) {
  gravar(u"A1"_s);
  for (int turno = 1;; ++turno) {
    EncerraNoTurno eventos(turno);
    bool encerrado = false;
    try {
      sqlite::pCompactarBanco(u"Paletra.mdb"_s, eventos, relogio_);
    } catch (const ProgramaEncerrado&) {
      encerrado = true;
    }
    EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s})) << "turno " << turno;
    EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s) && !encerrado) << "turno " << turno;
    if (!encerrado) break;  // the turn came after the last one of the compaction
  }
}

int sinaisRecebidos = 0;
bool bancoNoLugarAoReceber = true;

TEST_F(CompactarBancoTest, SinalDuranteAsRenomeacoesEsperaPorElas) {
  gravar(u"A1"_s);
  struct sigaction acao {};
  acao.sa_handler = [](int) {
    ++sinaisRecebidos;
    bancoNoLugarAoReceber = bancoNoLugarAoReceber && ::access("Paletra.mdb", F_OK) == 0;
  };
  struct sigaction anterior {};
  sigaction(SIGTERM, &acao, &anterior);
  // A SIGTERM at every turn, those between the renames included.
  class SinalATodoTurno final : public Yielder {
   public:
    void yieldToEvents() override { ::raise(SIGTERM); }
  } eventos;
  sqlite::pCompactarBanco(u"Paletra.mdb"_s, eventos, relogio_);
  sigaction(SIGTERM, &anterior, nullptr);
  EXPECT_GT(sinaisRecebidos, 0);
  EXPECT_TRUE(bancoNoLugarAoReceber) << "a signal was handled while no file bore the name";
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO|A1|AZUL|GL|1"_s}));
}

TEST_F(CompactarBancoTest, DestinoExistenteEhRecusadoPeloMotor) {
  pasta_.escrever(u"outro.mdb"_s, "x");
  EXPECT_EQ(numeroDoErro([] {
              auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Leitura,
                                                DBEngine::kEsperaPadrao);
              sqlite::copiarBanco(*banco, u"outro.mdb"_s);
            }),
            3204);
}

}  // namespace
