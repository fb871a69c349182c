#include "PastaDeTrabalho.h"
#include "base/Erro.h"
#include "database/DBEngine.h"
#include "import/LeitorLinhas.h"
#include "produtos/GravarProduto.h"

#include <QFile>

#include "database/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// "LINHA nnnnnn ... 12.34" lines of kLinha bytes with CR LF, enough of them to span several of
// the reader's chunks.
constexpr qint64 kLinha = 39;

QByteArray linhasNumeradas(int quantidade) {
  QByteArray bytes;
  for (int i = 0; i < quantidade; ++i) {
    bytes += QByteArray("LINHA ") + QByteArray::number(i).rightJustified(6, '0') +
             QByteArray(20, ' ') + "12.34\r\n";
  }
  return bytes;
}

// A list truncated after the reader opened it ends with error 57: never a last line cut short
// (a cut price read as a whole one). A list that grows meanwhile is read to its new end.
TEST(FalhasDeArquivo, ListaQueMudaDeTamanhoDuranteALeitura) {
  struct Caso {
    const char* nome;
    qint64 novoTamanho;  // relative to the original size
    bool falha;
  };
  const QByteArray original = linhasNumeradas(8000);
  const qint64 tamanho = original.size();
  const Caso casos[] = {
      {"cut in the middle of a price", tamanho - kLinha * 2000 - 4, true},
      {"cut right after a line end", tamanho - kLinha * 2000, true},
      {"grown by a line", tamanho + kLinha, false},
  };
  PastaDeTrabalho pasta;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    pasta.escrever(u"lista.txt"_s, original);
    LeitorLinhas leitor(pasta.caminho(u"lista.txt"_s));
    QString linha;
    ASSERT_TRUE(leitor.proximaLinha(linha));  // the first chunk is read now
    {
      QFile arquivo(pasta.caminho(u"lista.txt"_s));
      ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
      if (caso.novoTamanho > tamanho) {
        arquivo.seek(tamanho);
        arquivo.write(linhasNumeradas(1));
      } else {
        ASSERT_TRUE(arquivo.resize(caso.novoTamanho));
      }
    }
    int lidas = 1;
    try {
      while (leitor.proximaLinha(linha)) {
        ++lidas;
        ASSERT_EQ(linha.size(), kLinha - 2) << "a cut line: " << linha.toStdString();
      }
      EXPECT_FALSE(caso.falha) << "read to the end without an error";
      EXPECT_EQ(lidas, 8001);
    } catch (const Erro& erro) {
      EXPECT_TRUE(caso.falha) << erro.descricao().toStdString();
      EXPECT_EQ(erro.numero(), 57);
    }
  }
}

// A write past the process's file-size limit (EFBIG) is the disk-full error, as ENOSPC is;
// the error names the first entry not stored, and every entry before it is in the table.
TEST(FalhasDeArquivo, LimiteDeTamanhoDeArquivoEhDiscoCheio) {
  PastaDeTrabalho pasta;
  pasta.criarBanco();
  std::unique_ptr<Database> banco =
      sqlite::abrirArquivo(u"Paletra.mdb"_s, DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(u"PRODUTOS"_s);
  tabela->setIndex(u"ID_PRODUTO"_s);
  tpProduto produto{u"ACABAMENTO"_s, u"A0"_s, u"COR"_s, u"EMB"_s, Moeda::deDezMilesimos(10)};
  pGravarProduto(*tabela, produto);

  rlimit anterior{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
  const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite = anterior;
  limite.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
  int numero = 0;
  std::optional<int64_t> primeiraNaoGravada;
  try {
    for (int entrada = 1; entrada < 100000; ++entrada) {
      produto.Codigo = u"C%1"_s.arg(entrada) + QString(10, u'x');
      pGravarProduto(*tabela, produto, entrada);
    }
  } catch (const Erro& erro) {
    numero = erro.numero();
    primeiraNaoGravada = erro.referencia();
  }
  ::setrlimit(RLIMIT_FSIZE, &anterior);
  std::signal(SIGXFSZ, sinalAnterior);
  EXPECT_EQ(numero, 3026);

  tabela->Close();
  banco->Close();
  ASSERT_TRUE(primeiraNaoGravada);
  EXPECT_GT(*primeiraNaoGravada, 1);
  EXPECT_EQ(linhasDeProdutos().size(), *primeiraNaoGravada);
}

}  // namespace
