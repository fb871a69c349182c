#include "TesteComBanco.h"
#include "base/Erro.h"
#include "database/DBEngine.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GravarProdutoTest : public TesteComTabela {
 protected:
  // Writes one entry and waits for the engine to store it; tells whether it added a row (else
  // it updated one), by the recordset's own count.
  bool gravar(const QString& acabamento, const QString& codigo, const QString& cor,
              const QString& embalagem, int64_t preco) {
    const Recordset::Contagem antes = tabela_->contagem();
    pGravarProduto(*tabela_, {acabamento, codigo, cor, embalagem, Moeda::deDezMilesimos(preco)});
    tabela_->confirmar();
    const Recordset::Contagem depois = tabela_->contagem();
    EXPECT_EQ(depois.incluidos + depois.atualizados, antes.incluidos + antes.atualizados + 1);
    return depois.incluidos > antes.incluidos;
  }
};

TEST_P(GravarProdutoTest, ChaveNovaIncluiChaveConhecidaAtualizaOPreco) {
  EXPECT_TRUE(gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000));
  EXPECT_TRUE(gravar(u"FOSCO"_s, u"A1"_s, u"VERDE"_s, u"GL"_s, 20'000));
  EXPECT_FALSE(gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 15'000));
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|15000"_s, u"FOSCO|A1|VERDE|GL|20000"_s}));
}

TEST_P(GravarProdutoTest, AcabamentoVazioEhUmaChave) {
  gravar(QString(), u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  gravar(QString(), u"A1"_s, u"AZUL"_s, u"GL"_s, 11'000);
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 12'000);
  EXPECT_EQ(linhas(), QStringList({u"|A1|AZUL|GL|11000"_s, u"FOSCO|A1|AZUL|GL|12000"_s}));
}

TEST_P(GravarProdutoTest, ChavesLongasSaoCortadasEEncontradasDeNovo) {
  const QString cor = u"VERDE MUSGO ESCURO INTENSO"_s;  // 26 characters, the field takes 20
  const QString embalagem = u"BALDE 18 LITROS"_s;       // 15, the field takes 12
  EXPECT_TRUE(gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 10'000));
  EXPECT_FALSE(gravar(QString(60, u'A'), u"C"_s.repeated(25), cor, embalagem, 30'000));
  // Cut where the cut falls on a letter with an accent, too: characters, not bytes, count.
  const QString acentuada = u"É"_s.repeated(55);
  EXPECT_TRUE(gravar(acentuada, u"Ç"_s.repeated(21), u"Ã"_s.repeated(22), u"Õ"_s.repeated(13), 1));
  EXPECT_FALSE(gravar(acentuada, u"ç"_s.repeated(21), u"ã"_s.repeated(22), u"õ"_s.repeated(13), 2));
  EXPECT_EQ(linhas(),
            QStringList({QString(50, u'A') + u'|' + u"C"_s.repeated(20) +
                             u"|VERDE MUSGO ESCURO I|BALDE 18 LIT|30000"_s,
                         u"É"_s.repeated(50) + u'|' + u"Ç"_s.repeated(20) + u'|' +
                             u"Ã"_s.repeated(20) + u'|' + u"Õ"_s.repeated(12) + u"|2"_s}));
}

TEST_P(GravarProdutoTest, ZerarEsvaziaATabela) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  pZerarProdutos(*banco_);
  EXPECT_TRUE(linhas().isEmpty());
  EXPECT_TRUE(gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000));
}

TEST_P(GravarProdutoTest, ChavesComparadasSemDistinguirMaiusculas) {
  gravar(u"Fosco"_s, u"a1"_s, u"Azul"_s, u"gl"_s, 10'000);
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 20'000);
  EXPECT_EQ(linhas(), QStringList({u"Fosco|a1|Azul|gl|20000"_s}));
}

TEST_P(GravarProdutoTest, CaixaDeQualquerLetraIgnoradaAcentosNao) {
  struct Caso {
    QString gravada;  // the finish stored first
    QString outra;    // the finish of the second entry
    bool mesmaLinha;
  };
  const Caso casos[] = {
      {u"AÇAFRÃO"_s, u"açafrão"_s, true},
      {u"AÇAFRÃO"_s, u"Açafrão"_s, true},
      {u"esmalte sintético"_s, u"ESMALTE SINTÉTICO"_s, true},
      {u"ÁÀÂÃÉÊÍÓÔÕÚÜÇ"_s, u"áàâãéêíóôõúüç"_s, true},  // 8,192 spellings: the slow path
      {u"ΣΊΓΜΑ"_s, u"σίγμα"_s, true},
      {u"STRAẞE"_s, u"straße"_s, true},
      {u"AÇAFRÃO"_s, u"ACAFRAO"_s, false},  // accents stay significant
      {u"AÇAFRÃO"_s, u"AÇAFRÁO"_s, false},
      {u"época"_s, u"EPOCA"_s, false},
  };
  for (const Caso& caso : casos) {
    pZerarProdutos(*banco_);
    gravar(caso.gravada, u"A1"_s, u"Azul"_s, u"gl"_s, 10'000);
    EXPECT_EQ(gravar(caso.outra, u"a1"_s, u"AZUL"_s, u"GL"_s, 20'000), !caso.mesmaLinha)
        << caso.outra.toStdString();
    EXPECT_EQ(linhas().size(), caso.mesmaLinha ? 1 : 2) << caso.outra.toStdString();
  }
}

TEST_P(GravarProdutoTest, CaixaIgnoradaEmTodasAsChaves) {
  gravar(u"Ação"_s, u"Ç1"_s, u"CORAÇÃO"_s, u"GALÃO"_s, 10'000);
  EXPECT_FALSE(gravar(u"AÇÃO"_s, u"ç1"_s, u"coração"_s, u"galão"_s, 20'000));
  EXPECT_EQ(linhas(), QStringList({u"Ação|Ç1|CORAÇÃO|GALÃO|20000"_s}));
}

TEST_P(GravarProdutoTest, CadaLinhaFicaGravadaSemTransacao) {
  gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000);
  // Another connection sees the row at once: it was committed on its own.
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|10000"_s}));
}

// Setting the index again makes the engine prepare its write anew, on the same session.
TEST_P(GravarProdutoTest, IndiceDefinidoDeNovoContinuaGravando) {
  EXPECT_TRUE(gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 10'000));
  tabela_->setIndex(produtos::indice());
  EXPECT_FALSE(gravar(u"FOSCO"_s, u"A1"_s, u"AZUL"_s, u"GL"_s, 12'000));
  EXPECT_EQ(linhas(), QStringList({u"FOSCO|A1|AZUL|GL|12000"_s}));
}

// Many entries before one confirmation, as an import writes them: a key met again, in another
// case, soon after or far away, and texts that a list of values could take for its own marks.
// Every entry counts once, the last price of a key stays and the first spelling with it.
TEST_P(GravarProdutoTest, MuitasEntradasAntesDeConfirmarFicamNaOrdemDada) {
  const QString marcas[] = {u"A\"B"_s, u"\\N"_s, u"{1,2}"_s, u"NULL"_s, u" X "_s, QString()};
  const QString cores[] = {u"AZUL"_s, u"azul"_s, u"Azul"_s};
  const QString acabamentos[] = {u"AÇAFRÃO"_s, u"açafrão"_s, u"Açafrão"_s};
  QStringList esperadas;
  int entradas = 0;
  for (int rodada = 0; rodada < 3; ++rodada) {
    for (int produto = 0; produto < 300; ++produto) {
      // Products 0 to 99 thrice in a row, the others once in each of the three passes.
      const int vezes = produto < 100 ? 3 : 1;
      for (int vez = 0; vez < vezes; ++vez) {
        const int64_t preco = 10'000 * (produto + 1) + 100 * rodada + vez;
        const QString codigo = marcas[produto % 6] + QString::number(produto);
        pGravarProduto(*tabela_,
                       {acabamentos[(rodada + vez) % 3], codigo, cores[(rodada + vez) % 3], u"GL"_s,
                        Moeda::deDezMilesimos(preco)});
        ++entradas;
        if (rodada == 2 && vez == vezes - 1) {
          esperadas << u"AÇAFRÃO|%1|AZUL|GL|%2"_s.arg(codigo).arg(preco);
        }
      }
    }
  }
  tabela_->confirmar();
  EXPECT_EQ(tabela_->contagem().incluidos, 300);
  EXPECT_EQ(tabela_->contagem().atualizados, entradas - 300);
  QStringList gravadas = linhas();
  gravadas.sort();
  esperadas.sort();
  EXPECT_EQ(gravadas, esperadas);
}

// Two keys the folding tells apart that another program's trigger makes one (it strips a soft
// hyphen): one statement cannot write that row twice, so the server's list fails and the group
// is written again entry by entry, which stores both entries in the one row, each counted once.
TEST_P(GravarProdutoTest, ChavesQueUmGatilhoIgualaSaoUmaLinhaNoServidor) {
  if (!noServidor()) GTEST_SKIP() << "only the server writes entries in lists";
  executarComoOutroPrograma(
      u"CREATE FUNCTION sem_hifen() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      u"NEW.\"Codigo\" := replace(NEW.\"Codigo\", chr(173), ''); RETURN NEW; END $$;"
      u"CREATE TRIGGER sem_hifen BEFORE INSERT ON \"PRODUTOS\" FOR EACH ROW "
      u"EXECUTE FUNCTION sem_hifen()"_s);
  for (int i = 0; i < 10; ++i) {
    pGravarProduto(*tabela_,
                   {u"FOSCO"_s, u"B%1"_s.arg(i), u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)});
  }
  pGravarProduto(*tabela_, {u"FOSCO"_s, u"AB"_s, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(10)});
  pGravarProduto(*tabela_,
                 {u"FOSCO"_s, u"A\u00ADB"_s, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(20)});
  tabela_->confirmar();
  EXPECT_EQ(tabela_->contagem().incluidos + tabela_->contagem().atualizados, 12);
  const QStringList gravadas = linhas();
  EXPECT_TRUE(gravadas.contains(u"FOSCO|AB|AZUL|GL|20"_s)) << gravadas.join(u'\n').toStdString();
  EXPECT_EQ(gravadas.size(), 11);
}

// What a run hears of each committed entry: its keys as stored, a new row or the value the row
// held (a file reads it; the server does not), in the order written, across groups.
TEST_P(GravarProdutoTest, EntradasConfirmadasDizemOQueALinhaTinha) {
  QStringList ouvidas;
  tabela_->ouvirConfirmadas([&ouvidas](const Recordset::EntradaConfirmada& entrada) {
    using Antes = Recordset::EntradaConfirmada::Antes;
    QStringList chaves;
    for (QStringView chave : entrada.chaves) chaves << chave.toString();
    const QString antes = entrada.antes == Antes::Nova        ? u"nova"_s
                          : entrada.antes == Antes::Conhecido ? entrada.anterior.paraTexto()
                                                              : u"?"_s;
    ouvidas << u"%1 %2: %3 -> %4"_s.arg(entrada.referencia)
                   .arg(chaves.join(u'|'), antes, entrada.valor.paraTexto());
  });
  const auto gravar = [this](const QString& codigo, const QString& cor, int64_t preco,
                             int64_t referencia) {
    pGravarProduto(*tabela_, {u"FOSCO"_s, codigo, cor, u"GL"_s, Moeda::deDezMilesimos(preco)},
                   referencia);
  };
  gravar(u"A1"_s, u"AZUL"_s, 10'000, 1);
  gravar(u"A2"_s, u"VERDE"_s, 20'000, 2);
  tabela_->confirmar();
  gravar(u"A1"_s, u"azul"_s, 12'500, 3);  // another spelling of a known key: a rise
  gravar(u"A2"_s, u"VERDE"_s, 20'000, 4);
  gravar(u"A3"_s, u"VERDE MUSGO ESCURO INTENSO"_s, 5'000, 5);  // cut to the field's size
  gravar(u"A3"_s, u"VERDE MUSGO ESCURO INTENSO"_s, 4'000, 6);  // the same group's own row
  EXPECT_EQ(ouvidas.size(), 2) << "heard before its group committed";
  tabela_->confirmar();
  const QString r125 = noServidor() ? u"?"_s : u"1.0000"_s;
  const QString r2 = noServidor() ? u"?"_s : u"2.0000"_s;
  const QString r05 = noServidor() ? u"?"_s : u"0.5000"_s;
  EXPECT_EQ(ouvidas, QStringList({
                         u"1 FOSCO|A1|AZUL|GL: nova -> 1.0000"_s,
                         u"2 FOSCO|A2|VERDE|GL: nova -> 2.0000"_s,
                         u"3 FOSCO|A1|azul|GL: %1 -> 1.2500"_s.arg(r125),
                         u"4 FOSCO|A2|VERDE|GL: %1 -> 2.0000"_s.arg(r2),
                         u"5 FOSCO|A3|VERDE MUSGO ESCURO I|GL: nova -> 0.5000"_s,
                         u"6 FOSCO|A3|VERDE MUSGO ESCURO I|GL: %1 -> 0.4000"_s.arg(r05),
                     }))
      << ouvidas.join(u'\n').toStdString();
}

// An entry the table refuses ends its group: the entries before it are committed and heard
// once each, it is not.
TEST_P(GravarProdutoTest, EntradaRecusadaNaoEhOuvida) {
  executarComoOutroPrograma(
      noServidor()
          ? u"CREATE FUNCTION recusar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
            u"NEW.\"Codigo\" = 'MAU' THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$;"
            u"CREATE TRIGGER recusar BEFORE INSERT ON \"PRODUTOS\" FOR EACH ROW "
            u"EXECUTE FUNCTION recusar()"_s
          : u"CREATE TRIGGER recusar BEFORE INSERT ON PRODUTOS WHEN NEW.Codigo = 'MAU' "
            u"BEGIN SELECT RAISE(ABORT, 'recusado'); END"_s);
  std::vector<int64_t> ouvidas;
  tabela_->ouvirConfirmadas([&ouvidas](const Recordset::EntradaConfirmada& entrada) {
    ouvidas.push_back(entrada.referencia);
  });
  const auto gravar = [this](const QString& codigo, int64_t referencia) {
    pGravarProduto(*tabela_, {u"FOSCO"_s, codigo, u"AZUL"_s, u"GL"_s, Moeda::deDezMilesimos(1)},
                   referencia);
  };
  EXPECT_THROW(
      {
        gravar(u"B1"_s, 1);
        gravar(u"B2"_s, 2);
        gravar(u"MAU"_s, 3);
        tabela_->confirmar();
      },
      Erro);
  gravar(u"B4"_s, 4);
  tabela_->confirmar();
  EXPECT_EQ(ouvidas, (std::vector<int64_t>{1, 2, 4}));
}

INSTANTIATE_TEST_SUITE_P(Motores, GravarProdutoTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace
