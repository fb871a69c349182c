/*
 * Defines the fixed percentage intervals once and draws their counts as an inline SVG in fixed
 * drawing units. The vertical axis is scaled to a rounded top taken from passoDoEixo. Marks, grid
 * lines, the dashed zero line, the bars with their counts and the interval labels are appended in
 * painting order. The intervals and their labels come from the single static built by
 * faixasDoHistograma, which histogramaEstreito also reads, so both views always agree.
 */
#include "comparacao/formatos/HistogramaSvg.h"

#include "comparacao/formatos/EscaparHtml.h"
#include "comparacao/formatos/Formatacao.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// The drawing's own units; the page scales it to its width.
constexpr int kLargura = 776;
constexpr int kAltura = 330;
constexpr int kEsquerda = 56;
constexpr int kTopo = 24;
// Bars grow upward from here, and the interval labels and axis title sit below it.
constexpr int kBase = 262;  // the y of the horizontal axis
// Ten intervals of 70 starting at kEsquerda end at 756, inside kLargura.
constexpr int kFaixa = 70;  // the width of one interval
// A bar is narrower than its interval, leaving 11 units on each side.
constexpr int kBarra = 48;

// The step between the marks of the vertical axis: 1, 2 or 5 times a power of ten, about four
// marks in all.
int64_t passoDoEixo(int64_t maximo) {
  // The step is the smallest of 1, 2 or 5 times a power of ten that reaches `maximo` in four
  // steps. For 37: 4, 8 and 20 fall short, and 10·4 = 40 does not, so the step is 10.
  int64_t potencia = 1;
  while (true) {
    for (const int64_t fator : {1, 2, 5}) {
      if (maximo <= fator * potencia * 4) return fator * potencia;
    }
    if (potencia > std::numeric_limits<int64_t>::max() / 100) return potencia * 10;
    potencia *= 10;
  }
}

}  // namespace

const FaixasDoHistograma& faixasDoHistograma() {
  // Built on the first call only. Later calls return the same object.
  static const FaixasDoHistograma faixas = [] {
    // Nine inner limits plus the two extremes give 11 limits and 10 intervals, with 0 at index 5
    // of limites.
    const std::vector<double> internos = {-20, -10, -5, -2, 0, 2, 5, 10, 20};
    FaixasDoHistograma resultado;
    resultado.limites.push_back(std::numeric_limits<double>::lowest());
    resultado.limites.insert(resultado.limites.end(), internos.begin(), internos.end());
    resultado.limites.push_back(std::numeric_limits<double>::max());
    // The labels read "< -20", then "-20 a -10" through "10 a 20", then "≥ 20": one per interval,
    // in the order of limites.
    resultado.rotulos.push_back(u"< %1"_s.arg(internos.front()));
    for (size_t i = 0; i + 1 < internos.size(); ++i)
      resultado.rotulos.push_back(u"%1 a %2"_s.arg(internos[i]).arg(internos[i + 1]));
    resultado.rotulos.push_back(u"≥ %1"_s.arg(internos.back()));
    return resultado;
  }();
  return faixas;
}

QString histogramaSvg(const std::vector<int64_t>& quantos) {
  const FaixasDoHistograma& faixas = faixasDoHistograma();
  const int64_t maximo =
      std::max<int64_t>(1, quantos.empty() ? 0 : *std::max_element(quantos.begin(), quantos.end()));
  const int64_t passo = passoDoEixo(maximo);
  // The count is rounded up to a whole number of steps: 37 with step 10 gives an axis top of 40.
  const int64_t topoDoEixo = (maximo + passo - 1) / passo * passo;
  const double altura = kBase - kTopo;
  // Maps a count to a height: 0 lands on kBase (262) and topoDoEixo lands on kTopo (24). For
  // example, 20 of 40 lands at 262 − 238·0.5 = 143.
  const auto y = [&](int64_t valor) {
    return kBase - altura * static_cast<double>(valor) / static_cast<double>(topoDoEixo);
  };
  // The right end of the grid and axis: 56 + 70·10 = 756 for the ten intervals.
  const int direita = kEsquerda + kFaixa * static_cast<int>(faixas.rotulos.size());

  QString svg = uR"(<svg viewBox="0 0 %1 %2" role="img" aria-labelledby="histograma-legenda">)"_s
                    .arg(kLargura)
                    .arg(kAltura);
  svg +=
      uR"x(<defs><pattern id="listras" width="8" height="8" patternUnits="userSpaceOnUse" )x"
      uR"x(patternTransform="rotate(45)"><rect width="8" height="8" class="fundo-queda"/>)x"
      uR"x(<rect width="3" height="8" class="listra-queda"/></pattern></defs>)x"_s;
  // One grid line and label per step from 0 up to the axis top: five marks for step 10 and top 40.
  // Each label sits 4 units lower so that its text centres on the line.
  for (int64_t marca = 0; marca <= topoDoEixo; marca += passo) {
    const double altoDaMarca = y(marca);
    svg += uR"(<line class="grade" x1="%1" x2="%2" y1="%3" y2="%3"/>)"_s.arg(kEsquerda)
               .arg(direita)
               .arg(altoDaMarca, 0, 'f', 1);
    svg += uR"(<text class="marca" x="%1" y="%2" text-anchor="end">%3</text>)"_s.arg(kEsquerda - 8)
               .arg(altoDaMarca + 4, 0, 'f', 1)
               .arg(emInteiro(marca));
  }
  // Where the falls end and the rises begin: the intervals before limit 0 are falls.
  const size_t zero = static_cast<size_t>(
      std::find(faixas.limites.begin(), faixas.limites.end(), 0.0) - faixas.limites.begin());
  // The dashed line at the start of the first rise interval: x = 56 + 70·5 = 406.
  svg += uR"(<line class="zero" x1="%1" x2="%1" y1="%2" y2="%3"/>)"_s
             .arg(kEsquerda + kFaixa * static_cast<int>(zero))
             .arg(kTopo - 8)
             .arg(kBase + 6);
  for (size_t i = 0; i < faixas.rotulos.size(); ++i) {
    const int64_t valor = i < quantos.size() ? quantos[i] : 0;
    const int x = kEsquerda + kFaixa * static_cast<int>(i);
    const bool queda = i < zero;
    // An empty interval gets no rect, but its "0" is still written just above the axis.
    if (valor > 0) {
      const double topoDaBarra = y(valor);
      svg +=
          uR"(<rect class="barra %1" x="%2" y="%3" width="%4" height="%5" data-quantos="%6">)"
          uR"(<title>%7 %: %8</title></rect>)"_s.arg(queda ? u"queda"_s : u"alta"_s)
              .arg(x + (kFaixa - kBarra) / 2)
              .arg(topoDaBarra, 0, 'f', 1)
              .arg(kBarra)
              .arg(kBase - topoDaBarra, 0, 'f', 1)
              .arg(valor)
              .arg(escaparHtml(faixas.rotulos[i]))
              .arg(valor == 1 ? u"1 produto"_s : emInteiro(valor) + u" produtos"_s);
    }
    // Because y(valor) is the bar's top, the count sits 6 units above the bar.
    svg += uR"(<text class="quantos" x="%1" y="%2" text-anchor="middle">%3</text>)"_s
               .arg(x + kFaixa / 2)
               .arg(y(valor) - 6, 0, 'f', 1)
               .arg(emInteiro(valor));
    svg +=
        uR"(<text class="faixa" x="%1" y="%2" text-anchor="middle">%3</text>)"_s.arg(x + kFaixa / 2)
            .arg(kBase + 20)
            .arg(escaparHtml(faixas.rotulos[i]));
  }
  // Drawn after the bars so that the axis line lies over their lower edges.
  svg +=
      uR"(<line class="eixo" x1="%1" x2="%2" y1="%3" y2="%3"/>)"_s.arg(kEsquerda).arg(direita).arg(
          kBase);
  svg +=
      uR"(<text class="titulo-eixo" x="%1" y="%2" text-anchor="middle">)"
      uR"(Variação do preço (%) — quedas à esquerda do zero, altas à direita</text>)"_s
          .arg((kEsquerda + direita) / 2)
          .arg(kBase + 50);
  // The label is rotated about its own anchor point, so it reads bottom to top beside the marks.
  svg +=
      uR"(<text class="titulo-eixo" x="14" y="%1" text-anchor="middle" )"
      uR"x(transform="rotate(-90 14 %1)">Produtos</text>)x"_s.arg((kTopo + kBase) / 2);
  svg += u"</svg>"_s;
  return svg;
}

}  // namespace comparacao
