/*
 * Renders the histogram counts as an ordered HTML list for narrow screens. It uses the same
 * intervals and labels as the SVG drawing, and each row's bar width is a percentage of the largest
 * count.
 */
#include "comparacao/formatos/HistogramaEstreito.h"

#include "comparacao/formatos/EscaparHtml.h"
#include "comparacao/formatos/Formatacao.h"
#include "comparacao/formatos/HistogramaSvg.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace comparacao {

QString histogramaEstreito(const std::vector<int64_t>& quantos) {
  const FaixasDoHistograma& faixas = faixasDoHistograma();
  // The largest count is at least 1, so the division below never divides by zero. When every count
  // is zero, every bar gets width 0.
  const int64_t maximo =
      std::max<int64_t>(1, quantos.empty() ? 0 : *std::max_element(quantos.begin(), quantos.end()));
  // The intervals below the limit 0 are falls.
  const auto zero = static_cast<size_t>(
      std::find(faixas.limites.begin(), faixas.limites.end(), 0.0) - faixas.limites.begin());
  QString html = uR"(<ol class="barras-estreitas">)"_s;
  for (size_t i = 0; i < faixas.rotulos.size(); ++i) {
    // Intervals beyond the end of `quantos` count as zero.
    const int64_t valor = i < quantos.size() ? quantos[i] : 0;
    // For example, a count of 30 against a largest count of 120 gives "25.0%".
    const double largura = 100.0 * static_cast<double>(valor) / static_cast<double>(maximo);
    html +=
        uR"(<li data-quantos="%1"><span class="faixa-estreita">%2 %</span>)"
        uR"(<span class="trilho"><span class="barra-estreita %3" style="width: %4%"></span>)"
        uR"(</span><span class="quantos-estreito">%5</span></li>)"_s.arg(valor)
            .arg(escaparHtml(faixas.rotulos[i]), i < zero ? u"queda"_s : u"alta"_s)
            .arg(largura, 0, 'f', 1)
            .arg(emInteiro(valor));
  }
  return html + u"</ol>"_s;
}

}  // namespace comparacao
