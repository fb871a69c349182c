#include "ComparacaoFalsa.h"
#include "comparacao/formatos/HistogramaSvg.h"
#include "comparacao/formatos/RelatorioHtml.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;
using namespace comparacao;

namespace {

// The DOM Chromium builds of the page at `caminho` in a window `largura` pixels wide; empty,
// with a failure told, when it could not. Its profile and caches in `pasta`, never in the
// user's; the browser gets a minute, then is stopped.
QString domNoChromium(const QString& chromium, const QTemporaryDir& pasta, const QString& caminho,
                      int largura) {
  QProcess navegador;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(u"HOME"_s, pasta.path());
  ambiente.insert(u"XDG_CONFIG_HOME"_s, pasta.filePath(u"config"_s));
  ambiente.insert(u"XDG_CACHE_HOME"_s, pasta.filePath(u"cache"_s));
  navegador.setProcessEnvironment(ambiente);
  navegador.setProcessChannelMode(QProcess::SeparateChannels);
  navegador.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                             u"--no-first-run"_s, u"--disable-dev-shm-usage"_s,
                             u"--hide-scrollbars"_s, u"--window-size=%1,900"_s.arg(largura),
                             u"--user-data-dir="_s + pasta.filePath(u"perfil"_s), u"--dump-dom"_s,
                             QUrl::fromLocalFile(caminho).toString()});
  if (!navegador.waitForStarted(10'000)) {
    ADD_FAILURE() << navegador.errorString().toStdString();
    return {};
  }
  if (!navegador.waitForFinished(60'000)) {
    navegador.kill();
    navegador.waitForFinished(5'000);
    ADD_FAILURE() << "chromium não terminou em 60 s";
    return {};
  }
  const QString dom = QString::fromUtf8(navegador.readAllStandardOutput());
  if (navegador.exitCode() != 0) {
    ADD_FAILURE() << navegador.readAllStandardError().toStdString();
    return {};
  }
  return dom;
}

// The page as a real browser reads it: the DOM it builds holds the counts and one bar per
// non-empty interval. Skipped where no Chromium is installed (scripts/install-deps installs
// it).
TEST(Navegador, PaginaLidaPeloChromium) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium ausente";

  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString caminho = pasta.filePath(u"relatorio.html"_s);
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(true);
  escreverHtml(comparacao, caminho);
  const QString dom = domNoChromium(chromium, pasta, caminho, 1280);
  ASSERT_TRUE(dom.contains(u"Comparação de preços"_s)) << "a página não foi lida em UTF-8";

  const Resumo resumo = comparacao.resumo();
  const QRegularExpression cartao(uR"x(data-tipo="(\w+)" data-quantos="(\d+)")x"_s);
  int cartoes = 0;
  for (const QRegularExpressionMatch& achado : cartao.globalMatch(dom)) {
    ++cartoes;
    const QString tipo = achado.captured(1);
    bool encontrado = false;
    for (int i = 0; i < kTipos; ++i) {
      if (nomeDoTipo(static_cast<Tipo>(i)) != tipo) continue;
      encontrado = true;
      EXPECT_EQ(achado.captured(2).toLongLong(), resumo.de(static_cast<Tipo>(i)))
          << tipo.toStdString();
    }
    EXPECT_TRUE(encontrado) << tipo.toStdString();
  }
  EXPECT_EQ(cartoes, kTipos);

  const QRegularExpression barra(uR"x(<rect class="barra [^"]*"[^>]*data-quantos="(\d+)")x"_s);
  std::vector<int64_t> barras;
  for (const QRegularExpressionMatch& achado : barra.globalMatch(dom))
    barras.push_back(achado.captured(1).toLongLong());
  const std::vector<int64_t> esperadas = comparacao.histograma(faixasDoHistograma().limites);
  EXPECT_EQ(static_cast<qsizetype>(barras.size()),
            std::count_if(esperadas.begin(), esperadas.end(), [](int64_t n) { return n > 0; }));
  EXPECT_EQ(std::accumulate(barras.begin(), barras.end(), int64_t{0}),
            resumo.de(Tipo::Sobe) + resumo.de(Tipo::Desce));
  EXPECT_TRUE(dom.contains(u"id=\"interrupcao\""_s));
}

// What the page measures in Chromium, written into the DOM of the page that frames it by a
// script added to a copy of it (the page itself has none): the window's width and the page's, every
// box that scrolls sideways, each shown change's prices and percentage, which histogram shows, the
// rows by finish.
constexpr char16_t kMedir[] =
    uR"(<script>
const caixa = (e) => { const b = e.getBoundingClientRect(); return {esquerda: b.left,
  direita: b.right, largura: b.width, altura: b.height, exibido: getComputedStyle(e).display}; };
const m = {janela: window.innerWidth, pagina: document.documentElement.scrollWidth,
  rolam: [...document.querySelectorAll('*')].filter(e => e.scrollWidth > e.clientWidth + 1
    && getComputedStyle(e).overflowX !== 'visible').map(e => e.tagName + '.' + e.className),
  mudancas: [...document.querySelectorAll('#altas tbody tr, #quedas tbody tr')].map(tr => {
    const c = {}; tr.querySelectorAll('td[data-rotulo]').forEach(td => c[td.dataset.rotulo] =
      Object.assign(caixa(td), {texto: td.textContent})); return c; }),
  svg: caixa(document.querySelector('#histograma svg')),
  estreito: caixa(document.querySelector('#histograma .barras-estreitas')),
  barrasEstreitas: [...document.querySelectorAll('.barras-estreitas li')].map(li =>
    Number(li.dataset.quantos)),
  acabamentos: document.querySelectorAll('#acabamentos tbody tr').length,
  titulosDasTabelas: caixa(document.querySelector('#altas thead')).exibido};
const saida = parent.document.createElement('pre');
saida.id = 'medidas';
saida.textContent = JSON.stringify(m);
parent.document.body.appendChild(saida);
</script>)";

// On a phone (400 px) nothing scrolls sideways, each change's old and new price and its
// percentage are on screen, and the histogram is the narrow one, within the width; on a
// desktop (1280 px) the tables keep their heading and the histogram is the drawing. Both
// show the same counts per interval.
TEST(Navegador, EstreitaELarga) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium ausente";
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  std::vector<Mudanca> mudancas;
  // A finish with no space to break at, the longest a key takes, and prices of many digits.
  const QString longo = u"ESMALTESINTETICOALTOBRILHOPREMIUMEXTRARESISTENTE12"_s;
  for (int i = 0; i < 8; ++i) {
    mudancas.push_back(Mudanca{Tipo::Sobe, i % 2 ? longo : u"LÁTEX PVA %1"_s.arg(i),
                               u"COD%1VERYLONGCODE"_s.arg(i), u"AZUL FRANÇA CLARO"_s,
                               u"18 L BALDE"_s, preco("123456.78"),
                               preco(i % 3 ? "130000.5" : "99.5")});
    mudancas.back().tipo = *mudancas.back().diferenca() > Moeda() ? Tipo::Sobe : Tipo::Desce;
  }
  mudancas.push_back(
      Mudanca{Tipo::Novo, u"VERNIZ"_s, u"V1"_s, u"MOGNO"_s, u"GL"_s, std::nullopt, preco("49.9")});
  const ComparacaoFalsa comparacao(mudancas, 1'234'567, Cabecalho{});
  const QString caminho = pasta.filePath(u"relatorio.html"_s);
  escreverHtml(comparacao, caminho);
  QFile pagina(caminho);
  ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
  QString html = QString::fromUtf8(pagina.readAll());
  html.replace(u"</body>"_s, QString::fromUtf16(kMedir) + u"</body>"_s);
  html.replace(u"&"_s, u"&amp;"_s).replace(u"\""_s, u"&quot;"_s);
  const std::vector<int64_t> faixas = comparacao.histograma(faixasDoHistograma().limites);

  for (const int largura : {400, 1280}) {
    SCOPED_TRACE(largura);
    // A browser window is never narrower than about 500 px: a frame of the width is the
    // phone's screen. Framed from srcdoc, the page may write into the frame's parent.
    const QString medida = pasta.filePath(u"medida-%1.html"_s.arg(largura));
    QFile moldura(medida);
    ASSERT_TRUE(moldura.open(QIODevice::WriteOnly));
    moldura.write(
        uR"(<!DOCTYPE html><html><body style="margin:0"><iframe style="border:0;)"
        uR"(width:%1px;height:900px" srcdoc="%2"></iframe></body></html>)"_s.arg(largura)
            .arg(html)
            .toUtf8());
    moldura.close();
    const QString dom = domNoChromium(chromium, pasta, medida, largura + 100);
    const QRegularExpression pre(uR"(<pre id="medidas">([^<]*)</pre>)"_s);
    const QRegularExpressionMatch achado = pre.match(dom);
    ASSERT_TRUE(achado.hasMatch()) << dom.right(2000).toStdString();
    QString json = achado.captured(1);
    json.replace(u"&amp;"_s, u"&"_s).replace(u"&quot;"_s, u"\""_s);
    const QJsonObject m = QJsonDocument::fromJson(json.toUtf8()).object();
    ASSERT_FALSE(m.isEmpty()) << json.toStdString();
    EXPECT_EQ(m[u"janela"_s].toInt(), largura);
    EXPECT_LE(m[u"pagina"_s].toInt(), largura);
    EXPECT_EQ(m[u"rolam"_s].toArray().size(), 0) << json.toStdString();
    const QJsonArray linhas = m[u"mudancas"_s].toArray();
    ASSERT_EQ(linhas.size(), 8);
    for (const QJsonValue& linha : linhas) {
      for (const QString& coluna : {u"Antes"_s, u"Depois"_s, u"Variação"_s}) {
        const QJsonObject celula = linha[coluna].toObject();
        SCOPED_TRACE(coluna.toStdString() + " " + celula[u"texto"_s].toString().toStdString());
        EXPECT_NE(celula[u"exibido"_s].toString(), u"none"_s);
        EXPECT_GT(celula[u"largura"_s].toDouble(), 0);
        EXPECT_GE(celula[u"esquerda"_s].toDouble(), 0);
        EXPECT_LE(celula[u"direita"_s].toDouble(), largura);
      }
    }
    const bool estreita = largura < 600;
    const QJsonObject svg = m[u"svg"_s].toObject();
    const QJsonObject estreito = m[u"estreito"_s].toObject();
    EXPECT_EQ(svg[u"exibido"_s].toString() == u"none"_s, estreita);
    EXPECT_EQ(estreito[u"exibido"_s].toString() == u"none"_s, !estreita);
    const QJsonObject mostrado = estreita ? estreito : svg;
    EXPECT_GT(mostrado[u"largura"_s].toDouble(), largura / 2);
    EXPECT_LE(mostrado[u"direita"_s].toDouble(), largura);
    std::vector<int64_t> barras;
    for (const QJsonValue& valor : m[u"barrasEstreitas"_s].toArray())
      barras.push_back(valor.toInteger());
    EXPECT_EQ(barras, faixas);
    EXPECT_EQ(m[u"acabamentos"_s].toInt(), comparacao.acabamentos());
    EXPECT_EQ(m[u"titulosDasTabelas"_s].toString() == u"none"_s, estreita);
  }
}

}  // namespace
