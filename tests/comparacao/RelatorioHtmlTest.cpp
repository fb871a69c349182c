#include "ComparacaoFalsa.h"
#include "PaginaHtml.h"
#include "base/Erro.h"
#include "base/Erros.h"
#include "comparacao/formatos/HistogramaSvg.h"
#include "comparacao/formatos/RelatorioHtml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

QString escreverELer(const Comparacao& comparacao, const QString& caminho) {
  escreverHtml(comparacao, caminho);
  QFile arquivo(caminho);
  EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
  return QString::fromUtf8(arquivo.readAll());
}

class RelatorioHtml : public ::testing::Test {
 protected:
  QTemporaryDir pasta_;
  QString caminho_ = pasta_.filePath(u"relatorio.html"_s);
};

// The page's heading says of the point what the terminal's does.
TEST_F(RelatorioHtml, PontoEUltimaImportacaoSemPonto) {
  const ComparacaoFalsa comparacao({}, 3, cabecalhoComUltimaSemPonto(false));
  const QString html = escreverELer(comparacao, caminho_);
  ASSERT_TRUE(lerPagina(html).erroXml.isEmpty());
  for (const QString& esperado :
       {u"<dt>Ponto</dt><dd>0007_2026-03-09_17-05-00Z, de 09/03/2026 14:05</dd>"_s,
        u"<dt>Feito antes da</dt><dd>importação das listas a.txt, b.txt</dd>"_s,
        u"<p id=\"nota-do-ponto\" class=\"aviso\">A última importação (10/03/2026 09:12, lista "
        u"c.txt) não mudou nada; comparando com o ponto de 09/03/2026 14:05"_s}) {
    EXPECT_TRUE(html.contains(esperado)) << esperado.toStdString();
  }
}

TEST_F(RelatorioHtml, ResumoHistogramaETabelas) {
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(false);
  const QString html = escreverELer(comparacao, caminho_);
  const PaginaLida pagina = lerPagina(html);
  ASSERT_TRUE(pagina.erroXml.isEmpty()) << pagina.erroXml.toStdString();

  const Resumo resumo = comparacao.resumo();
  ASSERT_EQ(pagina.cartoes.size(), static_cast<size_t>(kTipos));
  for (int i = 0; i < kTipos; ++i) {
    const auto tipo = static_cast<Tipo>(i);
    EXPECT_EQ(pagina.cartoes.at(nomeDoTipo(tipo)), resumo.de(tipo)) << i;
  }

  // One bar per non-empty interval, and every rise and fall in one of them.
  const std::vector<int64_t> esperadas = comparacao.histograma(faixasDoHistograma().limites);
  EXPECT_EQ(static_cast<qsizetype>(pagina.barras.size()),
            std::count_if(esperadas.begin(), esperadas.end(), [](int64_t n) { return n > 0; }));
  EXPECT_EQ(std::accumulate(pagina.barras.begin(), pagina.barras.end(), int64_t{0}),
            resumo.de(Tipo::Sobe) + resumo.de(Tipo::Desce));

  for (const char16_t* id :
       {u"resumo", u"histograma", u"altas", u"quedas", u"novos", u"ausentes", u"removidos"}) {
    EXPECT_NE(std::find(pagina.ids.begin(), pagina.ids.end(), QString::fromUtf16(id)),
              pagina.ids.end())
        << QString::fromUtf16(id).toStdString();
  }
  EXPECT_EQ(std::find(pagina.ids.begin(), pagina.ids.end(), u"interrupcao"_s), pagina.ids.end());

  for (const QString& esperado :
       {u"lang=\"pt-BR\""_s, u"<meta charset=\"utf-8\"/>"_s, u"name=\"viewport\""_s,
        u"@page { size: A4; margin: 15mm; }"_s, u"09/03/2026 14:05"_s,
        u"tabela-março.txt, complemento.csv"_s, u"precos.mdb"_s, u"--zerar"_s, u"R$ 1.234,50"_s,
        u"R$ 1.296,2250"_s, u"+R$ 61,7250"_s, u"+8,0 %"_s, u"-3,3 %"_s, u"média +6,5 %"_s,
        u"AZUL FRANÇA"_s, u"R$ 89,90"_s, u"R$ 75,10"_s}) {
    EXPECT_TRUE(html.contains(esperado)) << esperado.toStdString();
  }
}

// Each percentage lands in its interval's bar, drawn as a fall left of zero and a rise right
// of it, with one bar per interval that holds any.
TEST_F(RelatorioHtml, BarrasDoHistograma) {
  const std::pair<const char*, const char*> precos[] = {
      {"100", "50"},  {"100", "85"},  {"100", "98.5"}, {"100", "99.99"}, {"100", "100.01"},
      {"100", "101"}, {"100", "120"}, {"100", "400"},  {"100", "98.5"},
  };
  std::vector<Mudanca> mudancas;
  for (const auto& [antes, depois] : precos) {
    const Tipo tipo = preco(depois) > preco(antes) ? Tipo::Sobe : Tipo::Desce;
    mudancas.push_back(Mudanca{tipo, u"E"_s, QString::number(mudancas.size()), u"C"_s, u"GL"_s,
                               preco(antes), preco(depois)});
  }
  const PaginaLida pagina = lerPagina(escreverELer(ComparacaoFalsa(mudancas, 0, {}), caminho_));
  // < -20: 1, -20 a -10: 1, -2 a 0: 3, 0 a 2: 2, 10 a 20 (20 is the next one's): 0, ≥ 20: 2.
  EXPECT_EQ(pagina.barras, (std::vector<qint64>{1, 1, 3, 2, 2}));
  EXPECT_EQ(pagina.barrasDeQueda, (std::vector<bool>{true, true, true, false, false}));
}

// A key's "<b>", quotes and "&" are text, not markup; and the page asks for nothing outside
// itself.
TEST_F(RelatorioHtml, EscapaEBastaASi) {
  Cabecalho cabecalho;
  cabecalho.quando = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
  cabecalho.listas = {u"<script>a&b</script>.txt"_s};
  cabecalho.banco = u"\"banco\" & 'outro'"_s;
  const ComparacaoFalsa comparacao(
      {Mudanca{Tipo::Sobe, u"LÁTEX \"PREMIUM\", <b>FOSCO</b>"_s, u"A&B"_s, u"C'D"_s, u"E>F"_s,
               preco("10"), preco("11")}},
      0, cabecalho, Interrupcao{13, u"Tipos <incompatíveis>"_s, u"lista&<1>.txt"_s, 9});
  const QString html = escreverELer(comparacao, caminho_);
  const PaginaLida pagina = lerPagina(html);
  ASSERT_TRUE(pagina.erroXml.isEmpty()) << pagina.erroXml.toStdString();
  for (const QString& escapado :
       {u"LÁTEX &quot;PREMIUM&quot;, &lt;b&gt;FOSCO&lt;/b&gt;"_s, u"A&amp;B"_s, u"C&#39;D"_s,
        u"E&gt;F"_s, u"&lt;script&gt;a&amp;b&lt;/script&gt;.txt"_s,
        u"&quot;banco&quot; &amp; &#39;outro&#39;"_s, u"lista&amp;&lt;1&gt;.txt:9"_s,
        u"Tipos &lt;incompatíveis&gt;"_s}) {
    EXPECT_TRUE(html.contains(escapado)) << escapado.toStdString();
  }
  for (const QString& proibido :
       {u"<b>"_s, u"<script"_s, u"http"_s, u"src="_s, u"@import"_s, u"href="_s})
    EXPECT_FALSE(html.contains(proibido, Qt::CaseInsensitive)) << proibido.toStdString();
  // The warning comes first, before the heading.
  const auto interrupcao = std::find(pagina.ids.begin(), pagina.ids.end(), u"interrupcao"_s);
  ASSERT_NE(interrupcao, pagina.ids.end());
  EXPECT_LT(interrupcao, std::find(pagina.ids.begin(), pagina.ids.end(), u"cabecalho"_s));
}

// A long list shows its first 200 and says how many more there are; a kind with none has no
// table, and no histogram is drawn without rises or falls.
TEST_F(RelatorioHtml, ListasLongasETiposVazios) {
  std::vector<Mudanca> novos;
  for (int i = 0; i < 260; ++i) {
    novos.push_back(Mudanca{Tipo::Novo, u"ESMALTE"_s, u"E%1"_s.arg(i, 4, 10, QChar(u'0')),
                            u"BRANCO"_s, u"GL"_s, std::nullopt, preco("20")});
  }
  const QString html = escreverELer(ComparacaoFalsa(novos, 0, {}), caminho_);
  const qsizetype inicio = html.indexOf(u"id=\"novos\""_s);
  ASSERT_GE(inicio, 0);
  const QString secao = html.mid(inicio, html.indexOf(u"</section>"_s, inicio) - inicio);
  EXPECT_EQ(secao.count(u"<tr>"_s), 201);  // the heading's row and 200
  EXPECT_TRUE(secao.contains(u"e mais 60"_s));
  EXPECT_TRUE(secao.contains(u"E0199"_s));
  EXPECT_FALSE(secao.contains(u"E0200"_s));
  const PaginaLida pagina = lerPagina(html);
  EXPECT_TRUE(pagina.erroXml.isEmpty()) << pagina.erroXml.toStdString();
  EXPECT_TRUE(pagina.barras.empty());
  for (const char16_t* semTabela :
       {u"altas", u"quedas", u"ausentes", u"removidos", u"histograma"}) {
    EXPECT_EQ(std::find(pagina.ids.begin(), pagina.ids.end(), QString::fromUtf16(semTabela)),
              pagina.ids.end());
  }
}

// A page written again replaces the old one whole and leaves nothing else beside it.
TEST_F(RelatorioHtml, SubstituiSemDeixarTemporario) {
  escreverHtml(comparacaoDeExemplo(false), caminho_);
  const QString segunda = escreverELer(comparacaoDeExemplo(true), caminho_);
  EXPECT_TRUE(segunda.contains(u"id=\"interrupcao\""_s));
  EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{u"relatorio.html"_s});
}

// Where the page cannot be written, the error names the file and nothing is left behind.
TEST_F(RelatorioHtml, ErroNomeiaOArquivo) {
  const QString semPasta = pasta_.filePath(u"nao-existe/relatorio.html"_s);
  ASSERT_TRUE(QDir(pasta_.path()).mkdir(u"uma-pasta"_s));
  const QString umaPasta = pasta_.filePath(u"uma-pasta"_s);
  for (const QString& caminho : {semPasta, umaPasta}) {
    try {
      escreverHtml(comparacaoDeExemplo(false), caminho);
      ADD_FAILURE() << "escreveu em " << caminho.toStdString();
    } catch (const Erro& erro) {
      EXPECT_EQ(erro.numero(), erros::kErroAcessoCaminho) << erro.what();
      EXPECT_TRUE(erro.descricao().contains(caminho)) << erro.what();
    }
  }
  EXPECT_TRUE(QFileInfo(umaPasta).isDir());
  EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Between two points the heading names both; between two lists, both lists and no database.
TEST_F(RelatorioHtml, EntrePontosEEntreListas) {
  const struct {
    const char* nome;
    Cabecalho cabecalho;
    QStringList esperados;
    QStringList ausentes;
  } casos[] = {
      {"pontos",
       cabecalhoEntrePontos(),
       {u"<h1>Diferenças entre pontos de restauração</h1>"_s,
        u"<dt>Ponto antes</dt><dd>0007_2026-03-09_17-05-00Z, de 09/03/2026 14:05</dd>"_s,
        u"<dt>Ponto depois</dt><dd>0009_depois, de 10/03/2026 14:05</dd>"_s},
       {u"<dt>Ponto</dt>"_s}},
      {"listas",
       cabecalhoEntreListas(),
       {u"<h1>Comparação entre listas</h1>"_s, u"<dt>Antes</dt><dd>maio.txt</dd>"_s,
        u"<dt>Depois</dt><dd>junho.txt</dd>"_s},
       {u"<dt>Banco</dt>"_s, u"--zerar"_s}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString html = escreverELer(ComparacaoFalsa({}, 3, caso.cabecalho), caminho_);
    ASSERT_TRUE(lerPagina(html).erroXml.isEmpty());
    for (const QString& esperado : caso.esperados)
      EXPECT_TRUE(html.contains(esperado)) << esperado.toStdString();
    for (const QString& ausente : caso.ausentes)
      EXPECT_FALSE(html.contains(ausente)) << ausente.toStdString();
  }
}

// A card only for a kind the report can hold: no Removidos without --zerar, no Ausentes with
// it, since a point or between two lists, none of the kinds a filter leaves out; a count there is
// never hidden.
TEST_F(RelatorioHtml, CartoesQuePodemHaver) {
  const auto cartoes = [this](const Cabecalho& cabecalho, std::vector<Mudanca> mudancas = {}) {
    std::vector<QString> tipos;
    for (const auto& [tipo, quantos] :
         lerPagina(escreverELer(ComparacaoFalsa(std::move(mudancas), 1, cabecalho), caminho_))
             .cartoes)
      tipos.push_back(tipo);
    return tipos;
  };
  Cabecalho semZerar;
  EXPECT_EQ(cartoes(semZerar),
            (std::vector<QString>{u"ausente"_s, u"desce"_s, u"igual"_s, u"novo"_s, u"sobe"_s}));
  Cabecalho comZerar;
  comZerar.zerar = true;
  EXPECT_EQ(cartoes(comZerar),
            (std::vector<QString>{u"desce"_s, u"igual"_s, u"novo"_s, u"removido"_s, u"sobe"_s}));
  Cabecalho doPonto;
  doPonto.ponto = u"0003_x"_s;
  EXPECT_EQ(cartoes(doPonto),
            (std::vector<QString>{u"desce"_s, u"igual"_s, u"novo"_s, u"removido"_s, u"sobe"_s}));
  EXPECT_EQ(cartoes(cabecalhoEntreListas()),
            (std::vector<QString>{u"desce"_s, u"igual"_s, u"novo"_s, u"removido"_s, u"sobe"_s}));
  Cabecalho soQuedas;
  soQuedas.filtro.tipo = Tipo::Desce;
  EXPECT_EQ(cartoes(soQuedas), (std::vector<QString>{u"desce"_s, u"igual"_s}));
  Cabecalho acima;
  acima.filtro.variacaoMinima = 5;
  EXPECT_EQ(cartoes(acima, {Mudanca{Tipo::Removido, u"E"_s, u"1"_s, u"C"_s, u"GL"_s, preco("1"),
                                    std::nullopt}}),
            (std::vector<QString>{u"desce"_s, u"igual"_s, u"removido"_s, u"sobe"_s}));
}

// After a line that would stop the import, the products no list brought so far are named as
// not reached, on the card and over their table.
TEST_F(RelatorioHtml, NaoAlcancados) {
  const QString html = escreverELer(comparacaoDeExemplo(true), caminho_);
  EXPECT_TRUE(html.contains(u"○ Não alcançados"_s));
  EXPECT_TRUE(html.contains(u"<h2>Não alcançados (ficam na tabela)</h2>"_s));
  EXPECT_FALSE(html.contains(u"Ausentes das listas"_s));
  EXPECT_TRUE(
      escreverELer(comparacaoDeExemplo(false), caminho_).contains(u"Ausentes das listas"_s));
}

// The table by finish, the largest mean first, and the largest rises in reais beside those in
// percent when the latter leave some out.
TEST_F(RelatorioHtml, AcabamentosEMaioresEmReais) {
  std::vector<Mudanca> mudancas;
  for (int i = 0; i < 60; ++i) {
    mudancas.push_back(Mudanca{Tipo::Sobe, u"LÁTEX"_s, u"L%1"_s.arg(i, 2, 10, QChar(u'0')), u"C"_s,
                               u"GL"_s, preco("1"), preco("1.26")});
  }
  mudancas.push_back(
      Mudanca{Tipo::Sobe, u"ESMALTE"_s, u"CARO"_s, u"C"_s, u"GL"_s, preco("900"), preco("990")});
  mudancas.push_back(
      Mudanca{Tipo::Desce, u"SELADOR"_s, u"S1"_s, u"C"_s, u"GL"_s, preco("10"), preco("7")});
  const QString html = escreverELer(ComparacaoFalsa(mudancas, 0, {}), caminho_);
  ASSERT_TRUE(lerPagina(html).erroXml.isEmpty()) << lerPagina(html).erroXml.toStdString();
  const auto secao = [&html](const QString& id) {
    const qsizetype inicio = html.indexOf(u"id=\""_s + id + u'"');
    return inicio < 0 ? QString()
                      : html.mid(inicio, html.indexOf(u"</section>"_s, inicio) - inicio);
  };
  const QString acabamentos = secao(u"acabamentos"_s);
  ASSERT_FALSE(acabamentos.isEmpty());
  // SELADOR (-30 %), LÁTEX (+26 %), ESMALTE (+10 %).
  const qsizetype selador = acabamentos.indexOf(u">SELADOR<"_s);
  const qsizetype latex = acabamentos.indexOf(u">LÁTEX<"_s);
  const qsizetype esmalte = acabamentos.indexOf(u">ESMALTE<"_s);
  EXPECT_TRUE(selador >= 0 && selador < latex && latex < esmalte) << acabamentos.toStdString();
  EXPECT_TRUE(acabamentos.contains(u"-30,0 %"_s));
  EXPECT_TRUE(acabamentos.contains(u">60<"_s));

  const QString reais = secao(u"altas-reais"_s);
  ASSERT_FALSE(reais.isEmpty());
  EXPECT_LT(reais.indexOf(u"CARO"_s), reais.indexOf(u"L00"_s));
  EXPECT_TRUE(reais.contains(u"e mais 11"_s));
  EXPECT_FALSE(secao(u"altas"_s).contains(u"CARO"_s));
  // The falls fit in one table: none in reais.
  EXPECT_TRUE(secao(u"quedas-reais"_s).isEmpty());
  EXPECT_FALSE(secao(u"quedas"_s).isEmpty());
}

}  // namespace
