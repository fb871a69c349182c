#include "NumeroDoErro.h"
#include "OutroProcesso.h"
#include "PastaDeTrabalho.h"
#include "TabelaAberta.h"
#include "database/DBEngine.h"
#include "database/Erro.h"
#include "produtos/CriarBanco.h"

#include <QDir>
#include <QFile>

#include "database/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class EngineTest : public ::testing::Test {
 protected:
  PastaDeTrabalho pasta_;
  // In this order: the folder, a database in it, then the table opened on it.
  TabelaAberta aberta_ = (pasta_.criarBanco(), TabelaAberta::abrir());
  Database* banco_ = aberta_.banco.get();
  Recordset* tabela_ = aberta_.tabela.get();
};

TEST_F(EngineTest, ErrosDeUso) {
  Recordset& t = *tabela_;
  EXPECT_EQ(numeroDoErro([&] { t.Edit(); }), 3021) << "no current row";
  EXPECT_EQ(numeroDoErro([&] { t.Update(); }), 3219) << "update without AddNew or Edit";
  EXPECT_EQ(numeroDoErro([&] { t.setIndex(u"NAO_EXISTE"_s); }), 3800);
  EXPECT_EQ(numeroDoErro([&] { t.Seek(u">=", {u"A"}); }), 3001);
  EXPECT_EQ(numeroDoErro([&] { banco_->OpenRecordset(u"NAO_EXISTE"_s); }), 3078);
  t.AddNew();
  EXPECT_EQ(numeroDoErro([&] { t.setField(u"NaoExiste"_s, u"x"_s); }), 3265);
  EXPECT_EQ(numeroDoErro([&] { t.setField(u"Embalagem"_s, QString(13, u'x')); }), 3163);
  t.setField(u"Embalagem"_s, QString(12, u'x'));
  t.Update();
  t.Close();
  EXPECT_EQ(numeroDoErro([&] { t.AddNew(); }), 3420);
}

TEST_F(EngineTest, EditarLinhaExcluidaEntreSeekEUpdateEhErro) {
  tabela_->AddNew();
  tabela_->setField(u"Codigo"_s, u"A1"_s);
  tabela_->Update();
  tabela_->Seek(u"=", {u"", u"A1", u"", u""});
  ASSERT_FALSE(tabela_->NoMatch());
  tabela_->Edit();
  {
    // Another connection empties the table between the seek and the update.
    auto outro = sqlite::abrirArquivo(u"Paletra.mdb"_s, false, false, DBEngine::kEsperaPadrao);
    outro->Execute(u"DELETE * FROM PRODUTOS"_s);
  }
  tabela_->setField(u"Preco"_s, Moeda::deDezMilesimos(1));
  EXPECT_EQ(numeroDoErro([&] { tabela_->Update(); }), 3167);
}

TEST_F(EngineTest, ChaveDuplicadaVemDoIndiceUnico) {
  for (int i = 0; i < 2; ++i) {
    tabela_->AddNew();
    tabela_->setField(u"Codigo"_s, u"A1"_s);
    if (i == 1) {
      EXPECT_EQ(numeroDoErro([&] { tabela_->Update(); }), 3022);
    } else {
      tabela_->Update();
    }
  }
}

TEST_F(EngineTest, SeekComMenosChavesAceitaQualquerValorNoResto) {
  tabela_->AddNew();
  tabela_->setField(u"Acabamento"_s, u"FOSCO"_s);
  tabela_->setField(u"Codigo"_s, u"A1"_s);
  tabela_->Update();
  tabela_->Seek(u"=", {u"FOSCO"});
  EXPECT_FALSE(tabela_->NoMatch());
  tabela_->Seek(u"=", {u"BRILHO"});
  EXPECT_TRUE(tabela_->NoMatch());
}

TEST_F(EngineTest, ExecuteAceitaODeleteDoMotorOriginal) {
  tabela_->AddNew();
  tabela_->Update();
  banco_->Execute(u"DELETE * FROM PRODUTOS"_s);
  EXPECT_TRUE(linhasDeProdutos().isEmpty());
}

TEST_F(EngineTest, AberturaFalha) {
  QDir().mkdir(u"pasta.mdb"_s);
  pasta_.escrever(u"lixo.mdb"_s, QByteArray(8192, '\x5a'));
  pasta_.escrever(u"vazio.mdb"_s, QByteArray());
  const std::pair<const char16_t*, int> casos[] = {
      {u"nao-existe.mdb", 3024},
      {u"pasta.mdb", 3024},
      {u"lixo.mdb", 3343},
      {u"vazio.mdb", 3343},
  };
  for (const auto& [nome, numero] : casos) {
    EXPECT_EQ(numeroDoErro([&] {
                sqlite::abrirArquivo(QString::fromUtf16(nome), false, false,
                                     DBEngine::kEsperaPadrao);
              }),
              numero)
        << QString::fromUtf16(nome).toStdString();
  }
  EXPECT_EQ(QFile(u"lixo.mdb"_s).size(), 8192) << "a file that is no database is never written";
}

TEST_F(EngineTest, CriarBancoNuncaSobrescreve) {
  sqlite::SqliteEngine motor(u"Paletra.mdb"_s);
  EXPECT_EQ(numeroDoErro([&] { criarBancoProdutos(motor); }), 3204);
}

TEST_F(EngineTest, EscritaBloqueadaPorOutroProcessoDaErroDeBloqueio) {
  OutroProcesso outro([](const OutroProcesso::Aguardar& aguardar) {
    auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, false, false, DBEngine::kEsperaPadrao);
    banco->Execute(u"BEGIN IMMEDIATE"_s);  // holds the write lock
    aguardar();
  });
  auto banco = sqlite::abrirArquivo(u"Paletra.mdb"_s, false, false, std::chrono::milliseconds(50));
  auto tabela = banco->OpenRecordset(u"PRODUTOS"_s);
  tabela->AddNew();
  const int numero = numeroDoErro([&] { tabela->Update(); });
  EXPECT_EQ(numero, 3218);
}

}  // namespace
