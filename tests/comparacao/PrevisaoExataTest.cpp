// What `comparar` predicts is exactly what the import then does: on both engines, the same
// lists compared, imported, and the run's changes read back from its restore point agree
// product by product, and with the table.
#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "TesteComBanco.h"
#include "base/DobraDeCaixa.h"
#include "base/Erro.h"
#include "comparacao/CompararListas.h"
#include "import/ImportarArquivos.h"
#include "produtos/RestauracaoDePonto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The import's observer: nothing to show.
class Silencioso final : public ObservadorDaImportacao {
 public:
  Clock& relogio() override { return relogio_; }
  void yieldToEvents() override {}

 private:
  RelogioRapido relogio_;
};

// A change as the test compares them: kind, the key folded (a clearing run may leave another
// spelling of it), both prices.
QStringList mudancas(const comparacao::Comparacao& feita, bool semAusentes) {
  QStringList todas;
  feita.percorrer([&](const comparacao::Mudanca& m) {
    if (semAusentes && m.tipo == comparacao::Tipo::Ausente) return;
    const auto preco = [](const std::optional<Moeda>& p) { return p ? p->paraTexto() : u"-"_s; };
    todas << u"%1 %2 %3 %4"_s.arg(
        comparacao::nomeDoTipo(m.tipo),
        dobrarCaixa(QStringList{m.acabamento, m.codigo, m.cor, m.embalagem}.join(u'|')),
        preco(m.antes), preco(m.depois));
  });
  todas.sort();
  return todas;
}

class PrevisaoExataTest : public TesteComBanco {
 protected:
  void SetUp() override {
    TesteComBanco::SetUp();
    if (IsSkipped()) return;
    QDir(pasta().caminho()).mkdir(u"tabelas"_s);
  }

  // A list of `linhas` ("CODIGO COR EMB PRECO", or a raw line starting with "!") under the finish
  // `acabamento`.
  QString lista(const QString& nome, const QString& acabamento, const QStringList& linhas) {
    QStringList corpo{acabamento, colunasPadrao()};
    for (const QString& linha : linhas) {
      if (linha.startsWith(u'!')) {
        corpo << linha.mid(1);
        continue;
      }
      const QStringList p = linha.split(u' ');
      corpo << linhaDeDados(p[0], p[1], p[2], p[3]);
    }
    pasta().escrever(u"tabelas/"_s + nome, tabelaDePrecos(corpo));
    return u"tabelas/"_s + nome;
  }

  // A list in UTF-8 (marked), for letters Windows-1252 lacks: `linhas` are
  // "CODIGO|COR|EMB|PRECO", or "!ACABAMENTO" to begin a finish.
  QString listaUtf8(const QString& nome, const QStringList& linhas) {
    QStringList texto;
    for (int i = 1; i <= 13; ++i) texto << u"CABEÇALHO, LINHA %1"_s.arg(i);
    for (const QString& linha : linhas) {
      if (linha.startsWith(u'!')) {
        texto << linha.mid(1) << colunasPadrao();
        continue;
      }
      const QStringList p = linha.split(u'|');
      texto << linhaDeDados(p[0], p[1], p[2], p[3]);
    }
    pasta().escrever(u"tabelas/"_s + nome,
                     "\xEF\xBB\xBF" + (texto.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    return u"tabelas/"_s + nome;
  }

  // The lists, all selected, keeping restore points.
  ResultadoDaImportacao importar(const QStringList& listas, bool zerar) {
    PedidoDeImportacao pedido;
    for (const QString& lista : listas) pedido.listas.append({lista, QFileInfo(lista).fileName()});
    pedido.zerar = zerar;
    pedido.pontosDeRestauracao = 10;
    Silencioso silencioso;
    return pImportarArquivos(pedido, silencioso, motor());
  }
};

TEST_P(PrevisaoExataTest, CompararImportarDiferencasConcordam) {
  const QString kAcabamento = u"ESMALTE SINTETICO"_s;
  const struct Caso {
    const char* nome;
    QStringList antes;   // imported first, as the table's state
    QStringList depois;  // the lists compared, then imported
    bool zerar;
    bool interrompida;
    bool cortada = false;  // the list ends in the middle of its last line, "20.50" cut to "20."
  } casos[] = {
      {"tabela vazia", {}, {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 20.00"_s}, false, false},
      {"tabela vazia e chave repetida",
       {},
       {u"A1 AZUL GL 10.00"_s, u"A1 azul GL 12.00"_s, u"A2 AZUL GL 20.00"_s, u"A2 AZUL GL 20.00"_s},
       false,
       false},
      {"sobe desce igual e ausente",
       {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 20.00"_s, u"A3 AZUL GL 30.00"_s, u"A4 AZUL GL 40.00"_s},
       {u"A1 AZUL GL 11.00"_s, u"A2 AZUL GL 19.50"_s, u"A3 AZUL GL 30.00"_s, u"A5 AZUL GL 5.00"_s},
       false,
       false},
      {"acento em outra caixa",
       {u"A1 AÇAFRÃO GL 10.00"_s, u"A2 ACAFRAO GL 10.00"_s},
       {u"A1 açafrão GL 12.00"_s, u"A2 acafrão GL 9.00"_s},
       false,
       false},
      {"chave repetida fica com o último preço",
       {u"A1 AZUL GL 10.00"_s},
       {u"A1 AZUL GL 11.00"_s, u"A9 VERDE QT 3.00"_s, u"A1 azul GL 12.00"_s, u"A9 VERDE QT 4.00"_s},
       false,
       false},
      {"erro no meio da lista",
       {u"A1 AZUL GL 10.00"_s},
       {u"A1 AZUL GL 11.00"_s, u"A2 AZUL GL 2.00"_s, u"A3 AZUL GL 1,2,3"_s, u"A4 AZUL GL 4.00"_s},
       false,
       true},
      {"zerar",
       {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 20.00"_s, u"A3 Açaí GL 30.00"_s},
       {u"A1 AZUL GL 12.00"_s, u"A3 AÇAÍ GL 30.00"_s, u"A6 AZUL GL 6.00"_s},
       true,
       false},
      {"zerar com erro",
       {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 20.00"_s},
       {u"A1 AZUL GL 12.00"_s, u"A2 AZUL GL x"_s},
       true,
       true},
      {"lista cortada na última linha",
       {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 19.00"_s},
       {u"A1 AZUL GL 11.00"_s, u"A2 AZUL GL 20.50"_s},
       false,
       false,
       true},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    executarComoOutroPrograma(porMotor(u"DELETE FROM PRODUTOS"_s, u"DELETE FROM \"PRODUTOS\""_s));
    const QString listaAntes = lista(u"antes%1.txt"_s.arg(n), kAcabamento, caso.antes);
    if (!caso.antes.isEmpty()) importar({listaAntes}, false);
    const QStringList listas{lista(u"depois%1.txt"_s.arg(n), kAcabamento, caso.depois)};
    ++n;
    if (caso.cortada) {
      QFile arquivo(pasta().caminho(listas[0]));
      ASSERT_TRUE(arquivo.resize(arquivo.size() - 4));
    }
    const QStringList tabelaAntes = linhas();
    SemEventos eventos;

    const auto prevista = comparacao::compararListas(motor(), listas, caso.zerar, eventos);
    EXPECT_EQ(linhas(), tabelaAntes) << "comparar changed the table";
    EXPECT_EQ(prevista->interrupcao().has_value(), caso.interrompida);

    // The two lists compared with each other: what the table, holding just the first, would
    // see comparing the second with --zerar.
    const auto entre = comparacao::compararEntreListas(pasta().caminho(listaAntes),
                                                       pasta().caminho(listas[0]), eventos);
    const auto comZerar = comparacao::compararListas(motor(), listas, true, eventos);
    EXPECT_EQ(mudancas(*entre, false), mudancas(*comZerar, false));
    EXPECT_EQ(entre->resumo().quantos, comZerar->resumo().quantos);
    ASSERT_EQ(entre->interrupcao().has_value(), caso.interrompida);
    if (caso.interrompida) {
      EXPECT_EQ(entre->interrupcao()->linha, comZerar->interrupcao()->linha);
    }

    const ResultadoDaImportacao resultado = importar(listas, caso.zerar);
    const auto feita = comparacao::diferencasDoPonto(motor(), QString(), eventos);

    // The prices the run counted as it wrote are those its point and the table give; a run that
    // cannot count them exactly (a server does not read the prices it replaces) gives none.
    const bool contaAoGravar =
        !caso.zerar && !caso.interrompida && (caso.antes.isEmpty() || !noServidor());
    ASSERT_EQ(resultado.precos.has_value(), contaAoGravar);
    if (contaAoGravar) {
      const comparacao::Resumo resumo = feita->resumo();
      using comparacao::Tipo;
      EXPECT_EQ(resultado.precos->novos, resumo.de(Tipo::Novo));
      EXPECT_EQ(resultado.precos->sobem, resumo.de(Tipo::Sobe));
      EXPECT_EQ(resultado.precos->descem, resumo.de(Tipo::Desce));
      EXPECT_EQ(resultado.precos->iguais, resumo.de(Tipo::Igual));
      EXPECT_EQ(resumo.de(Tipo::Removido), 0);
      // A key written again takes back what it counted: sums in another order, the same means.
      EXPECT_NEAR(resultado.precos->mediaDaAlta, resumo.mediaDaAlta, 1e-9);
      EXPECT_NEAR(resultado.precos->mediaDaQueda, resumo.mediaDaQueda, 1e-9);
    }

    EXPECT_EQ(mudancas(*prevista, true), mudancas(*feita, false));
    EXPECT_EQ(prevista->resumo().de(comparacao::Tipo::Novo),
              feita->resumo().de(comparacao::Tipo::Novo));

    // The table holds every predicted new price, and nothing predicted gone.
    QStringList esperadas;
    prevista->percorrer([&](const comparacao::Mudanca& m) {
      if (m.depois)
        esperadas << dobrarCaixa(
                         QStringList{m.acabamento, m.codigo, m.cor, m.embalagem}.join(u'|')) +
                         u'|' + QString::number(m.depois->dezMilesimos());
    });
    QStringList gravadas;
    for (const QString& linha : linhas()) gravadas << dobrarCaixa(linha);
    for (const QString& esperada : esperadas) {
      EXPECT_TRUE(gravadas.contains(esperada)) << esperada.toStdString();
    }
    EXPECT_EQ(gravadas.size(), esperadas.size() + prevista->resumo().de(comparacao::Tipo::Igual));
  }
}

// The same change the other way round: what rose falls, what came goes, the prices swapped.
QStringList aoContrario(const QStringList& mudancas) {
  const QHash<QString, QString> oposto{{u"novo"_s, u"removido"_s},
                                       {u"removido"_s, u"novo"_s},
                                       {u"sobe"_s, u"desce"_s},
                                       {u"desce"_s, u"sobe"_s}};
  QStringList trocadas;
  for (const QString& mudanca : mudancas) {
    // "tipo chave antes depois", the key holding spaces of its own.
    const qsizetype tipo = mudanca.indexOf(u' ');
    const qsizetype depois = mudanca.lastIndexOf(u' ');
    const qsizetype antes = mudanca.lastIndexOf(u' ', depois - 1);
    trocadas << u"%1 %2 %3 %4"_s.arg(
        oposto.value(mudanca.left(tipo)), mudanca.mid(tipo + 1, antes - tipo - 1),
        mudanca.mid(depois + 1), mudanca.mid(antes + 1, depois - antes - 1));
  }
  trocadas.sort();
  return trocadas;
}

// Between two points: what the later point's run changed, as diferencas said right after it,
// though the table has moved on since; the other way round, the reverse; a point with itself,
// nothing. Each side names its point, and one that does not exist is 3024 on either side.
TEST_P(PrevisaoExataTest, DiferencasEntreDoisPontos) {
  const QString kAcabamento = u"ESMALTE SINTETICO"_s;
  SemEventos eventos;
  importar({lista(u"a.txt"_s, kAcabamento,
                  {u"A1 AZUL GL 10.00"_s, u"A2 AZUL GL 20.00"_s, u"A3 AZUL GL 30.00"_s})},
           false);
  const QString b = lista(u"b.txt"_s, kAcabamento,
                          {u"A1 azul GL 11.00"_s, u"A2 AZUL GL 19.00"_s, u"A4 AZUL GL 5.00"_s});
  importar({b}, true);
  const QStringList logoDepois =
      mudancas(*comparacao::diferencasDoPonto(motor(), QString(), eventos), false);
  ASSERT_EQ(logoDepois.size(), 4) << logoDepois.join(u'\n').toStdString();
  importar({lista(u"c.txt"_s, kAcabamento, {u"A1 AZUL GL 50.00"_s, u"A9 AZUL GL 1.00"_s})}, false);
  const std::vector<DBEngine::Ponto> pontos = motor().listarPontos(u"PRODUTOS"_s);
  ASSERT_GE(pontos.size(), 2U);
  const QString antes = pontos[1].nome;   // made before b.txt
  const QString depois = pontos[0].nome;  // made before c.txt: what b.txt left

  const auto entre = comparacao::diferencasEntrePontos(motor(), antes, depois, eventos);
  EXPECT_EQ(mudancas(*entre, false), logoDepois);
  const comparacao::Cabecalho& cabecalho = entre->cabecalho();
  EXPECT_EQ(cabecalho.ponto, antes);
  EXPECT_EQ(cabecalho.pontoDepois, depois);
  EXPECT_EQ(cabecalho.quandoDoPonto, pontos[1].quando);
  EXPECT_EQ(cabecalho.quandoDoPontoDepois, pontos[0].quando);
  ASSERT_TRUE(cabecalho.origemDoPonto);
  EXPECT_EQ(cabecalho.origemDoPonto->listas, QStringList{QFileInfo(b).fileName()});
  EXPECT_FALSE(cabecalho.ultimaSemPonto);

  EXPECT_EQ(mudancas(*comparacao::diferencasEntrePontos(motor(), depois, antes, eventos), false),
            aoContrario(logoDepois));
  const auto mesmo = comparacao::diferencasEntrePontos(motor(), depois, depois, eventos);
  EXPECT_EQ(mudancas(*mesmo, false), QStringList());
  EXPECT_EQ(mesmo->resumo().de(comparacao::Tipo::Igual), 3);

  for (const auto& [primeiro, segundo] :
       {std::pair{u"9999_nao-existe"_s, depois}, std::pair{antes, u"9999_nao-existe"_s}}) {
    try {
      comparacao::diferencasEntrePontos(motor(), primeiro, segundo, eventos);
      ADD_FAILURE() << "no error for a point that does not exist";
    } catch (const Erro& erro) {
      EXPECT_EQ(erro.numero(), 3024);
    }
  }
}

// comparar --entre: a line that would stop the import of the old list stops the comparison
// there, the new one unread; of the new list, as comparar does.
TEST_P(PrevisaoExataTest, EntreListasParaNaLinhaQuePararia) {
  const QString kAcabamento = u"ESMALTE SINTETICO"_s;
  const QString boa = lista(u"boa.txt"_s, kAcabamento, {u"A1 AZUL GL 10.00"_s});
  const QString ruim =
      lista(u"ruim.txt"_s, kAcabamento, {u"A1 AZUL GL 11.00"_s, u"A2 AZUL GL 1,2,3"_s});
  SemEventos eventos;
  for (const bool ruimAntes : {true, false}) {
    SCOPED_TRACE(ruimAntes);
    const QString antes = pasta().caminho(ruimAntes ? ruim : boa);
    const QString depois = pasta().caminho(ruimAntes ? boa : ruim);
    const auto entre = comparacao::compararEntreListas(antes, depois, eventos);
    ASSERT_TRUE(entre->interrupcao());
    EXPECT_EQ(entre->interrupcao()->arquivo, pasta().caminho(ruim));
    EXPECT_EQ(entre->interrupcao()->numero, 13);
    const comparacao::Resumo resumo = entre->resumo();
    // The old list's first entry, alone: gone when the new list is never read, else a rise.
    EXPECT_EQ(resumo.de(comparacao::Tipo::Removido), ruimAntes ? 1 : 0);
    EXPECT_EQ(resumo.de(comparacao::Tipo::Sobe), ruimAntes ? 0 : 1);
  }
}

// Two keys are one product exactly when they are equal ignoring the case of every letter (the
// simple case folding), and nothing else: the engine's seek, the run's record of keys written
// twice, the comparison and the report of what a run did agree on every pair, whichever comes
// first, in one list or across runs.
TEST_P(PrevisaoExataTest, CadaParDeChavesEhOMesmoProdutoEmTudoOuEmNada) {
  const struct Par {
    const char* nome;
    QString a;
    QString b;
    bool umProduto;
    bool noAcabamento;  // the two differ in the finish (the first key field), not the colour
  } pares[] = {
      {"caixa", u"AZUL"_s, u"azul"_s, true, false},
      {"caixa com acentos", u"AÇAÍ"_s, u"açaí"_s, true, false},
      {"s longo", u"SUL ESPECIAL"_s, u"\u017FUL E\u017FPECIAL"_s, true, false},
      {"s longo no acabamento", u"ESMALTE SINTETICO"_s, u"E\u017FMALTE \u017FINTETICO"_s, true,
       true},
      {"sinal de kelvin", u"KAKI"_s, u"\u212AAKI"_s, true, false},
      {"ß e SS", u"MAßA"_s, u"MASSA"_s, false, false},
      {"ß maiúsculo", u"MA\u1E9EA"_s, u"maßa"_s, true, false},
      {"hífen invisível", u"AZ\u00ADUL"_s, u"AZUL"_s, false, false},
      {"largura dupla", u"\uFF21\uFF3A\uFF35\uFF2C"_s, u"AZUL"_s, false, false},
      {"largura dupla em outra caixa", u"\uFF21\uFF3A\uFF35\uFF2C"_s, u"\uFF41\uFF5A\uFF55\uFF4C"_s,
       true, false},
      {"ligadura", u"\uFB01NO"_s, u"FINO"_s, false, false},
      {"i com ponto", u"\u0130RIS"_s, u"IRIS"_s, false, false},
      {"i com ponto e minúsculo", u"\u0130RIS"_s, u"iris"_s, false, false},
      {"i sem ponto", u"\u0131RIS"_s, u"IRIS"_s, false, false},
      {"sigma final", u"\u039F\u0394\u039F\u03A3"_s, u"\u03BF\u03B4\u03BF\u03C2"_s, true, false},
      {"micro e mi", u"\u00B5M"_s, u"\u039CM"_s, true, false},
      {"dígrafo", u"\u01C5"_s, u"\u01C4"_s, true, false},
  };
  int n = 0;
  for (const Par& par : pares) {
    ASSERT_EQ(dobrarCaixa(par.a) == dobrarCaixa(par.b), par.umProduto) << par.nome;
    for (const auto& [primeira, segunda] : {std::pair{par.a, par.b}, std::pair{par.b, par.a}}) {
      for (const bool numaLista : {true, false}) {
        SCOPED_TRACE(std::string(par.nome) + (primeira == par.a ? ", a antes" : ", b antes") +
                     (numaLista ? ", numa lista" : ", em duas importações"));
        executarComoOutroPrograma(
            porMotor(u"DELETE FROM PRODUTOS"_s, u"DELETE FROM \"PRODUTOS\""_s));
        // The key under its finish: the two differ in one or the other.
        const auto entrada = [&](const QString& chave, const QString& preco) {
          return par.noAcabamento
                     ? QStringList{u"!"_s + chave, u"A1|AZUL|GL|"_s + preco}
                     : QStringList{u"!FOSCO ACETINADO"_s, u"A1|"_s + chave + u"|GL|"_s + preco};
        };
        QStringList listas;
        if (numaLista) {
          listas << listaUtf8(u"ambas%1.txt"_s.arg(n),
                              entrada(primeira, u"10.00"_s) + entrada(segunda, u"12.00"_s));
        } else {
          importar({listaUtf8(u"antes%1.txt"_s.arg(n), entrada(primeira, u"10.00"_s))}, false);
          listas << listaUtf8(u"depois%1.txt"_s.arg(n), entrada(segunda, u"12.00"_s));
        }
        ++n;
        SemEventos eventos;
        const auto prevista = comparacao::compararListas(motor(), listas, false, eventos);
        importar(listas, false);
        const auto feita = comparacao::diferencasDoPonto(motor(), QString(), eventos);

        const QStringList tabela = linhas();
        EXPECT_EQ(tabela.size(), par.umProduto ? 1 : 2) << tabela.join(u'\n').toStdString();
        // One product keeps the spelling it was first stored with, and the last price.
        if (par.umProduto && tabela.size() == 1) {
          EXPECT_TRUE(tabela[0].contains(primeira) && tabela[0].endsWith(u"|120000"_s))
              << tabela[0].toStdString();
        }
        const int novos = numaLista ? (par.umProduto ? 1 : 2) : (par.umProduto ? 0 : 1);
        EXPECT_EQ(prevista->resumo().de(comparacao::Tipo::Novo), novos);
        EXPECT_EQ(mudancas(*prevista, true), mudancas(*feita, false));
      }
    }
  }
}

// diferencas names the point it compares with and the run that made it; after an import that
// changed nothing (and so made no point) it says so, rather than present the import before as
// the last one; after a restore the newest point is the restore's.
TEST_P(PrevisaoExataTest, DiferencasNomeiamOPontoEAUltimaImportacao) {
  const QString kAcabamento = u"ESMALTE SINTETICO"_s;
  const QString primeira = lista(u"a.txt"_s, kAcabamento, {u"A1 AZUL GL 10.00"_s});
  const QString segunda = lista(u"b.txt"_s, kAcabamento, {u"A1 AZUL GL 11.00"_s});
  const QString vazia = lista(u"vazia.txt"_s, kAcabamento, {});
  SemEventos eventos;
  importar({primeira}, false);
  importar({segunda}, false);
  const QString pontoDaSegunda = motor().listarPontos(u"PRODUTOS"_s).front().nome;
  const auto ponto = [&](const QString& nome) {
    return comparacao::diferencasDoPonto(motor(), nome, eventos)->cabecalho();
  };

  comparacao::Cabecalho lido = ponto({});
  EXPECT_EQ(lido.ponto, pontoDaSegunda);
  EXPECT_TRUE(lido.quandoDoPonto.isValid());
  ASSERT_TRUE(lido.origemDoPonto);
  EXPECT_EQ(lido.origemDoPonto->listas, QStringList{QFileInfo(segunda).fileName()});
  EXPECT_FALSE(lido.ultimaSemPonto);

  importar({vazia}, false);
  ASSERT_EQ(motor().listarPontos(u"PRODUTOS"_s).front().nome, pontoDaSegunda) << "a point made";
  lido = ponto({});
  EXPECT_EQ(lido.ponto, pontoDaSegunda);
  ASSERT_TRUE(lido.origemDoPonto);
  EXPECT_EQ(lido.origemDoPonto->listas, QStringList{QFileInfo(segunda).fileName()});
  ASSERT_TRUE(lido.ultimaSemPonto);
  EXPECT_EQ(lido.ultimaSemPonto->listas, QStringList{QFileInfo(vazia).fileName()});
  EXPECT_FALSE(lido.ultimaSemPonto->mudou);
  // A point named is only that point.
  EXPECT_FALSE(ponto(pontoDaSegunda).ultimaSemPonto);

  const DBEngine::Restauracao feita = restauracao::restaurar(motor(), pontoDaSegunda, 10, eventos);
  lido = ponto({});
  EXPECT_EQ(lido.ponto, feita.anterior.nome);
  ASSERT_TRUE(lido.origemDoPonto);
  EXPECT_EQ(lido.origemDoPonto->tipo, Execucao::Tipo::Restauracao);
  EXPECT_EQ(lido.origemDoPonto->restaurado, pontoDaSegunda);
  EXPECT_FALSE(lido.ultimaSemPonto);
}

INSTANTIATE_TEST_SUITE_P(Motores, PrevisaoExataTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace
