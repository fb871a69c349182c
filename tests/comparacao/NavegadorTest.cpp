#include "ComparacaoFalsa.h"
#include "comparacao/formatos/HistogramaSvg.h"
#include "comparacao/formatos/RelatorioHtml.h"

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

// The page as a real browser reads it: the DOM it builds holds the counts and one bar per
// non-empty interval. Skipped where no Chromium is installed (scripts/install-deps installs
// it); the browser gets a minute, then is stopped.
TEST(Navegador, PaginaLidaPeloChromium) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium ausente";

  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString caminho = pasta.filePath(u"relatorio.html"_s);
  const ComparacaoFalsa comparacao = comparacaoDeExemplo(true);
  escreverHtml(comparacao, caminho);

  QProcess navegador;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  // Its profile and caches in the test's folder, never in the user's.
  ambiente.insert(u"HOME"_s, pasta.path());
  ambiente.insert(u"XDG_CONFIG_HOME"_s, pasta.filePath(u"config"_s));
  ambiente.insert(u"XDG_CACHE_HOME"_s, pasta.filePath(u"cache"_s));
  navegador.setProcessEnvironment(ambiente);
  navegador.setProcessChannelMode(QProcess::SeparateChannels);
  navegador.start(
      chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-first-run"_s,
                 u"--disable-dev-shm-usage"_s, u"--user-data-dir="_s + pasta.filePath(u"perfil"_s),
                 u"--dump-dom"_s, QUrl::fromLocalFile(caminho).toString()});
  ASSERT_TRUE(navegador.waitForStarted(10'000)) << navegador.errorString().toStdString();
  if (!navegador.waitForFinished(60'000)) {
    navegador.kill();
    navegador.waitForFinished(5'000);
    FAIL() << "chromium não terminou em 60 s";
  }
  const QString dom = QString::fromUtf8(navegador.readAllStandardOutput());
  ASSERT_EQ(navegador.exitCode(), 0) << navegador.readAllStandardError().toStdString();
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

}  // namespace
