/*
 * Builds the whole comparison page in memory and only then writes it through ArquivoDoRelatorio,
 * so a failure while building leaves no file. escreverHtml appends its sections in order: the
 * interruption warning, header, summary cards, histogram, table by finish, then the tables of
 * largest rises and falls, new, absent and removed products. Pagina only accumulates text. Values
 * taken from the data pass through escaparHtml. The inline style switches, by media query, between
 * the drawing and the narrow list and between table rows and cards.
 */
#include "comparacao/formatos/RelatorioHtml.h"

#include "comparacao/formatos/ArquivoDoRelatorio.h"
#include "comparacao/formatos/EscaparHtml.h"
#include "comparacao/formatos/Formatacao.h"
#include "comparacao/formatos/HistogramaEstreito.h"
#include "comparacao/formatos/HistogramaSvg.h"

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// How many rows each table of largest rises or falls holds, in percent and in reais.
constexpr int kMaioresMudancas = 50;
// How many rows each list of new, absent or removed products holds, and how many finishes the
// finish table shows.
constexpr int kPrimeirosDaLista = 200;

// Inline, so that the page needs no other file; the system's own fonts, so that it needs no
// font either. No "<" or "&" in it: the page stays readable as XML too.
constexpr char16_t kEstilo[] =
    uR"(
:root { --texto: #1d232b; --suave: #5b6573; --linha: #d9dee5; --fundo: #f4f6f9;
  --alta: #b3261e; --queda: #1f6b43; --aviso: #8a5a00; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; background: var(--fundo); color: var(--texto);
  font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial,
  "Noto Sans", "DejaVu Sans", sans-serif; }
main { max-width: 1100px; margin: 0 auto; padding: 16px; }
h1 { font-size: 1.6em; margin: 0 0 8px; }
h2 { font-size: 1.2em; margin: 0 0 12px; }
header, section { background: #fff; border: 1px solid var(--linha); border-radius: 10px;
  padding: 16px; margin-bottom: 16px; box-shadow: 0 1px 3px rgba(0, 0, 0, .06); }
.dados { display: grid; grid-template-columns: max-content 1fr; gap: 4px 16px; margin: 0; }
.dados dt { color: var(--suave); }
.dados dd { margin: 0; overflow-wrap: anywhere; }
.aviso { border: 2px solid var(--aviso); background: #fff6e0; color: #4a3000;
  border-radius: 10px; padding: 12px 16px; margin-bottom: 16px; }
.aviso code { overflow-wrap: anywhere; }
.cartoes { display: flex; flex-wrap: wrap; gap: 12px; }
.cartao { flex: 1 1 150px; border: 1px solid var(--linha); border-left-width: 6px;
  border-radius: 8px; padding: 10px 12px; background: #fbfcfd; }
.cartao .rotulo { display: block; color: var(--suave); font-size: .9em; }
.cartao .numero { display: block; font-size: 1.9em; font-weight: 700;
  font-variant-numeric: tabular-nums; }
.cartao .media { display: block; font-size: .9em; }
.cartao.sobe { border-left-color: var(--alta); }
.cartao.desce { border-left-color: var(--queda); }
.cartao.novo { border-left-color: #2457a6; }
.cartao.igual { border-left-color: #9aa3ae; }
.cartao.ausente { border-left-color: #9a6b00; }
.cartao.removido { border-left-color: #6b3fa0; }
.cartao.vazio .numero { color: var(--suave); }
figure { margin: 0; }
figcaption { color: var(--suave); font-size: .9em; margin-top: 8px; }
.rolagem { overflow-x: auto; -webkit-overflow-scrolling: touch; }
#histograma svg { display: block; width: 100%; max-width: 860px; height: auto; margin: 0 auto; }
.barras-estreitas { display: none; list-style: none; margin: 0; padding: 0; }
.barras-estreitas li { display: grid; grid-template-columns: 5.5em 1fr 3.5em; gap: 8px;
  align-items: center; padding: 3px 0; }
.faixa-estreita { color: var(--suave); font-size: .9em; text-align: right; white-space: nowrap; }
.trilho { display: block; height: 16px; }
.barra-estreita { display: block; height: 100%; min-width: 1px; }
.barra-estreita.alta { background: var(--alta); }
.barra-estreita.queda { background: repeating-linear-gradient(45deg, var(--queda) 0 5px,
  #8cc7a5 5px 8px); outline: 1.5px solid var(--queda); }
.quantos-estreito { font-weight: 700; font-variant-numeric: tabular-nums; }
svg text { font-family: inherit; fill: var(--texto); }
svg .marca, svg .faixa { font-size: 14px; fill: var(--suave); }
svg .quantos { font-size: 15px; font-weight: 700; }
svg .titulo-eixo { font-size: 15px; }
svg .grade { stroke: var(--linha); stroke-width: 1; }
svg .eixo { stroke: var(--texto); stroke-width: 1.5; }
svg .zero { stroke: var(--texto); stroke-width: 1; stroke-dasharray: 4 3; }
svg .barra.alta { fill: var(--alta); }
svg .barra.queda { fill: url(#listras); stroke: var(--queda); stroke-width: 1.5; }
svg .fundo-queda { fill: var(--queda); }
svg .listra-queda { fill: #8cc7a5; }
table { border-collapse: collapse; width: 100%; font-size: .92em; }
th, td { padding: 6px 8px; border-bottom: 1px solid var(--linha); text-align: left;
  vertical-align: top; }
td { overflow-wrap: anywhere; }
th { background: #eef1f5; font-weight: 600; white-space: nowrap; }
td.valor, th.valor { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
td.alta { color: var(--alta); font-weight: 600; }
td.queda { color: var(--queda); font-weight: 600; }
tbody tr:nth-child(even) { background: #f8f9fb; }
.nota, .mais { color: var(--suave); margin: 8px 0 0; }
footer { color: var(--suave); font-size: .85em; text-align: center; padding: 8px; }
@media (max-width: 600px) {
  main { padding: 8px; }
  header, section { padding: 12px; border-radius: 8px; }
  .cartao { flex-basis: 40%; }
  .cartao .numero { font-size: 1.5em; }
  #histograma svg { display: none; }
  .barras-estreitas { display: block; }
  /* Each row a card: the finish across it, then the fields, named, three a line, so that the
     prices and the change stay in sight without scrolling sideways. */
  .tabela table, .tabela tbody { display: block; }
  .tabela thead { display: none; }
  .tabela tr { display: grid; grid-template-columns: repeat(6, minmax(0, 1fr)); gap: 4px 10px;
    padding: 8px 4px; border-bottom: 1px solid var(--linha); }
  .tabela td { display: block; grid-column: span 2; padding: 0; border: none; text-align: left;
    white-space: normal; overflow-wrap: anywhere; }
  .tabela td.nome { grid-column: 1 / -1; font-weight: 600; }
  .tabela td.diferenca { order: 1; }
  .tabela td[data-rotulo]::before { content: attr(data-rotulo); display: block;
    color: var(--suave); font-size: .8em; font-weight: 400; }
}
@media print {
  @page { size: A4; margin: 15mm; }
  body { background: #fff; font-size: 10pt; }
  main { max-width: none; padding: 0; }
  header, section { box-shadow: none; border: none; border-radius: 0; padding: 0;
    margin-bottom: 10mm; }
  .cartao { box-shadow: none; break-inside: avoid; }
  .rolagem { overflow: visible; }
  #histograma svg { display: block; }
  .barras-estreitas { display: none; }
  section.tabela { break-before: page; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  table { font-size: 8.5pt; }
  th, td { padding: 3px 5px; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Appends text fragments in call order. html() returns a reference that stays valid for as long as
// the Pagina lives.
class Pagina {
 public:
  Pagina& operator<<(const QString& trecho) {
    html_ += trecho;
    return *this;
  }
  const QString& html() const { return html_; }

 private:
  QString html_;
};

// A cell with the name of its column, which a narrow screen shows above the value (the row
// is then a card and the table's heading is hidden).
QString celula(const QString& classe, const QString& rotulo, const QString& texto) {
  // `classe` goes in unescaped and is always fixed text from this file. The label is escaped
  // because it is an attribute value that the narrow layout shows through attr().
  return uR"(<td class="%1" data-rotulo="%2">%3</td>)"_s.arg(classe, escaparHtml(rotulo),
                                                             escaparHtml(texto));
}

QString celulaDePreco(const QString& rotulo, const std::optional<Moeda>& valor) {
  // A missing price shows a dash.
  return celula(u"valor"_s, rotulo, valor ? emReais(*valor) : u"—"_s);
}

QString celulasDaChave(const Mudanca& mudanca) {
  // The finish cell has no data-rotulo. On a narrow screen it spans the whole card as its title.
  return uR"(<td class="nome">%1</td>)"_s.arg(escaparHtml(mudanca.acabamento)) +
         celula(u"chave"_s, u"Código"_s, mudanca.codigo) +
         celula(u"chave"_s, u"Cor"_s, mudanca.cor) +
         celula(u"chave"_s, u"Embalagem"_s, mudanca.embalagem);
}

// Same column order as celulasDaChave.
const QString kCabecalhoDaChave =
    u"<th>Acabamento</th><th>Código</th><th>Cor</th><th>Embalagem</th>"_s;

// A table of the first changes of one kind, "e mais N" under it when there are more.
void escreverTabela(Pagina& pagina, const QString& id, const QString& titulo, const QString& nota,
                    const std::vector<Mudanca>& lista, int64_t total, bool comVariacao,
                    const QString& tituloDoPreco) {
  // An empty list writes nothing, not even the heading.
  if (lista.empty()) return;
  pagina << uR"(<section class="tabela" id="%1"><h2>%2</h2>)"_s.arg(id, escaparHtml(titulo));
  if (!nota.isEmpty()) pagina << uR"(<p class="nota">%1</p>)"_s.arg(escaparHtml(nota));
  pagina << uR"(<div class="rolagem"><table><thead><tr>)"_s << kCabecalhoDaChave;
  // With variation the table has four value columns. Without it there is one price column titled
  // `tituloDoPreco`.
  if (comVariacao) {
    pagina << uR"(<th class="valor">Antes</th><th class="valor">Depois</th>)"
              uR"(<th class="valor">Diferença</th><th class="valor">Variação</th>)"_s;
  } else {
    pagina << uR"(<th class="valor">%1</th>)"_s.arg(escaparHtml(tituloDoPreco));
  }
  pagina << u"</tr></thead><tbody>"_s;
  for (const Mudanca& mudanca : lista) {
    pagina << u"<tr>"_s << celulasDaChave(mudanca);
    if (comVariacao) {
      const std::optional<Moeda> diferenca = mudanca.diferenca();
      const std::optional<double> percentual = mudanca.percentual();
      // Anything that is not a rise is coloured as a fall. escreverHtml only passes rises or falls
      // to a table with variation.
      const QString classe = mudanca.tipo == Tipo::Sobe ? u"alta"_s : u"queda"_s;
      pagina << celulaDePreco(u"Antes"_s, mudanca.antes)
             << celulaDePreco(u"Depois"_s, mudanca.depois)
             << celula(u"valor diferenca"_s, u"Diferença"_s,
                       diferenca ? emReais(*diferenca, true) : u"—"_s)
             << celula(u"valor variacao "_s + classe, u"Variação"_s,
                       percentual ? emPorcento(*percentual) : u"—"_s);
    } else {
      // A new product has only its new price. The others show the price they had.
      pagina << celulaDePreco(tituloDoPreco,
                              mudanca.tipo == Tipo::Novo ? mudanca.depois : mudanca.antes);
    }
    pagina << u"</tr>"_s;
  }
  pagina << u"</tbody></table></div>"_s;
  // `total` counts the whole kind and `lista` holds only the rows shown. For example, 1234 rises
  // with 50 shown adds "e mais 1.184".
  const int64_t faltam = total - static_cast<int64_t>(lista.size());
  if (faltam > 0) pagina << uR"(<p class="mais">e mais %1</p>)"_s.arg(emInteiro(faltam));
  pagina << u"</section>\n"_s;
}

void escreverCabecalho(Pagina& pagina, const Cabecalho& cabecalho) {
  // A non-empty point takes precedence: its titles replace the comparison-between-lists title set
  // just before.
  const bool diferencas = !cabecalho.ponto.isEmpty();
  const bool entreListas = cabecalho.entreListas();
  const QString quando = cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s);
  QString titulo = u"Comparação de preços"_s;
  if (entreListas) titulo = u"Comparação entre listas"_s;
  if (diferencas) {
    titulo = cabecalho.pontoDepois.isEmpty() ? u"Diferenças desde o ponto de restauração"_s
                                             : u"Diferenças entre pontos de restauração"_s;
  }
  pagina << uR"(<header id="cabecalho"><h1>%1</h1><dl class="dados">)"_s.arg(titulo);
  // Only the value is escaped. Names are fixed texts here or come from sobreOPonto.
  const auto dado = [&pagina](const QString& nome, const QString& valor) {
    pagina << uR"(<dt>%1</dt><dd>%2</dd>)"_s.arg(nome, escaparHtml(valor));
  };
  dado(u"Data"_s, quando);
  SobreOPonto sobre;
  if (diferencas) {
    sobre = sobreOPonto(cabecalho);
    // Between points, the header shows the point's data instead of the lists.
    for (const auto& [nome, valor] : sobre.dados) dado(nome, valor);
  } else if (entreListas) {
    dado(u"Antes"_s, cabecalho.listasAntes.join(u", "_s));
    dado(u"Depois"_s, cabecalho.listas.join(u", "_s));
  } else {
    dado(cabecalho.listas.size() == 1 ? u"Lista"_s : u"Listas"_s, cabecalho.listas.join(u", "_s));
  }
  if (!cabecalho.banco.isEmpty()) dado(u"Banco"_s, cabecalho.banco);
  // Only a plain comparison against the table says whether unlisted products are removed.
  if (!diferencas && !entreListas) {
    dado(u"--zerar"_s, cabecalho.zerar
                           ? u"sim: o que nenhuma lista traz é removido"_s
                           : u"não: o que nenhuma lista traz fica com o preço que tem"_s);
  }
  if (!cabecalho.filtro.vazio()) dado(u"Filtro"_s, descricaoDoFiltro(cabecalho.filtro));
  pagina << u"</dl>"_s;
  // The note is filled only on the point branch above, since `sobre` stays empty otherwise.
  if (!sobre.nota.isEmpty())
    pagina << uR"(<p id="nota-do-ponto" class="aviso">%1</p>)"_s.arg(escaparHtml(sobre.nota));
  pagina << u"</header>\n"_s;
}

// One card per kind the report can hold (or holds after all), with its count.
void escreverResumo(Pagina& pagina, const Comparacao& comparacao, const Resumo& resumo) {
  struct Cartao {
    Tipo tipo;
    QString rotulo;
  };
  // The arrows and the words tell the kinds apart where colour does not.
  const Cartao cartoes[] = {
      {Tipo::Sobe, u"▲ Sobem"_s},
      {Tipo::Desce, u"▼ Descem"_s},
      {Tipo::Novo, u"✚ Novos"_s},
      {Tipo::Igual, u"= Iguais"_s},
      {Tipo::Ausente,
       comparacao.interrupcao() ? u"○ Não alcançados"_s : u"○ Ausentes das listas"_s},
      {Tipo::Removido, u"✖ Removidos"_s},
  };
  pagina << uR"(<section id="resumo"><h2>Resumo</h2><div class="cartoes">)"_s;
  for (const Cartao& cartao : cartoes) {
    const int64_t quantos = resumo.de(cartao.tipo);
    // A kind with no products is skipped when the header says it cannot occur. Otherwise it still
    // shows, marked "vazio".
    if (quantos == 0 && !podeHaver(comparacao.cabecalho(), cartao.tipo)) continue;
    const QString nome = nomeDoTipo(cartao.tipo);
    // %1 fills both the class and data-tipo. data-quantos gets the raw count, and the visible
    // number is grouped.
    pagina << uR"(<div class="cartao %1%2" data-tipo="%1" data-quantos="%3">)"
              uR"(<span class="rotulo">%4</span><span class="numero">%5</span>)"_s
                  .arg(nome, quantos == 0 ? u" vazio"_s : QString())
                  .arg(quantos)
                  .arg(cartao.rotulo, emInteiro(quantos));
    // A mean is shown only when there is at least one product of that kind to average.
    if (cartao.tipo == Tipo::Sobe && quantos > 0)
      pagina << uR"(<span class="media">média %1</span>)"_s.arg(emPorcento(resumo.mediaDaAlta));
    if (cartao.tipo == Tipo::Desce && quantos > 0)
      pagina << uR"(<span class="media">média %1</span>)"_s.arg(emPorcento(resumo.mediaDaQueda));
    pagina << u"</div>"_s;
  }
  pagina << u"</div></section>\n"_s;
}

// Each finish's counts (of the kinds the cards show) and mean changes, the largest mean first;
// nothing when there is one finish only, which the cards already are.
void escreverAcabamentos(Pagina& pagina, const Comparacao& comparacao, const Resumo& resumo) {
  const int64_t total = comparacao.acabamentos();
  // With fewer than two finishes the table would only repeat the cards, so no section is written.
  if (total < 2) return;
  const std::vector<ContagemPorAcabamento> colunas = contagensPorAcabamento(comparacao, resumo);
  pagina << uR"(<section class="tabela" id="acabamentos"><h2>Por acabamento</h2>)"
            uR"(<p class="nota">Quantos produtos de cada acabamento há de cada tipo e a média )"
            uR"(das altas e das quedas; primeiro o de maior média, de alta ou de queda.</p>)"
            uR"(<div class="rolagem"><table><thead><tr><th>Acabamento</th>)"_s;
  for (const ContagemPorAcabamento& coluna : colunas)
    pagina << uR"(<th class="valor">%1</th>)"_s.arg(escaparHtml(coluna.titulo));
  pagina << uR"(<th class="valor">Média das altas</th><th class="valor">Média das quedas</th>)"
            uR"(</tr></thead><tbody>)"_s;
  int64_t mostrados = 0;
  // At most kPrimeirosDaLista finishes are shown. `mostrados` counts the calls so the remainder
  // can be named below.
  comparacao.porAcabamento(kPrimeirosDaLista, [&](const ResumoDoAcabamento& acabamento) {
    ++mostrados;
    const Resumo& doAcabamento = acabamento.resumo;
    pagina << uR"(<tr><td class="nome">%1</td>)"_s.arg(escaparHtml(acabamento.acabamento));
    for (const ContagemPorAcabamento& coluna : colunas)
      pagina << celula(u"valor"_s, coluna.titulo, emInteiro(doAcabamento.de(coluna.tipo)));
    // A dash instead of a mean for a finish with no rise (or fall).
    const auto media = [](int64_t quantos, double valor) {
      return quantos > 0 ? emPorcento(valor) : u"—"_s;
    };
    const bool altas = doAcabamento.de(Tipo::Sobe) > 0;
    const bool quedas = doAcabamento.de(Tipo::Desce) > 0;
    // Colour applies only when there is a mean to colour.
    pagina << celula(altas ? u"valor alta"_s : u"valor"_s, u"Média das altas"_s,
                     media(doAcabamento.de(Tipo::Sobe), doAcabamento.mediaDaAlta))
           << celula(quedas ? u"valor queda"_s : u"valor"_s, u"Média das quedas"_s,
                     media(doAcabamento.de(Tipo::Desce), doAcabamento.mediaDaQueda))
           << u"</tr>"_s;
  });
  pagina << u"</tbody></table></div>"_s;
  if (total > mostrados)
    pagina << uR"(<p class="mais">e mais %1</p>)"_s.arg(emInteiro(total - mostrados));
  pagina << u"</section>\n"_s;
}

void escreverHistograma(Pagina& pagina, const Comparacao& comparacao) {
  // One count per interval, in the order of the labels that both drawings use.
  const std::vector<int64_t> quantos = comparacao.histograma(faixasDoHistograma().limites);
  // Both the SVG and the narrow list go in. The style shows the list below 600px and the SVG
  // otherwise and in print.
  pagina << uR"(<section id="distribuicao"><h2>Distribuição das variações</h2>)"
            uR"(<figure id="histograma"><div class="rolagem">)"_s
         << histogramaSvg(quantos) << histogramaEstreito(quantos)
         << uR"(</div><figcaption id="histograma-legenda">Quantos produtos sobem ou descem )"
            uR"(em cada faixa de variação do preço, em %. Quedas em barras listradas, à )"
            uR"(esquerda do zero; altas em barras lisas, à direita.</figcaption></figure>)"
            uR"(</section>)"_s
         << u"\n"_s;
}

}  // namespace

void escreverHtml(const Comparacao& comparacao, const QString& caminho) {
  const Cabecalho& cabecalho = comparacao.cabecalho();
  // The summary is taken once, and every section and note below reads this same copy.
  const Resumo resumo = comparacao.resumo();
  Pagina pagina;
  // The title includes the comparison time and is escaped like any other text.
  pagina << uR"(<!DOCTYPE html>
<html lang="pt-BR">
<head>
<meta charset="utf-8"/>
<meta name="viewport" content="width=device-width, initial-scale=1"/>
<title>)"_s
         << escaparHtml(u"Tarvo - Paletra: comparação de %1"_s.arg(
                cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s)))
         << u"</title>\n<style>"_s << QString::fromUtf16(kEstilo)
         << u"</style>\n</head>\n<body>\n<main>\n"_s;
  // The warning first: every figure below is of a run that would not finish.
  if (const std::optional<Interrupcao>& parada = comparacao.interrupcao()) {
    // File, line and message come from the data and are escaped. The line number is inserted as a
    // number.
    pagina << uR"(<div id="interrupcao" class="aviso" role="alert"><strong>Atenção:</strong> )"
              uR"(a importação pararia em <code>%1:%2</code> (%3). Este relatório mostra o )"
              uR"(que ela deixaria: o que vem antes dessa linha.</div>)"_s
                  .arg(escaparHtml(parada->arquivo))
                  .arg(parada->linha)
                  .arg(escaparHtml(parada->mensagem))
           << u"\n"_s;
  }
  // This order is the page order: header, cards, histogram, then finishes.
  escreverCabecalho(pagina, cabecalho);
  escreverResumo(pagina, comparacao, resumo);
  // The histogram only counts rises and falls, so without either it is left out.
  if (resumo.de(Tipo::Sobe) + resumo.de(Tipo::Desce) > 0) escreverHistograma(pagina, comparacao);
  escreverAcabamentos(pagina, comparacao, resumo);

  // A note only when the kind has more than the table shows. For example, 250 new products with
  // limit 200 gives "Os 200 primeiros de 250.", while 30 gives an empty note.
  const auto nota = [&resumo](Tipo tipo, int limite, const QString& texto) {
    return resumo.de(tipo) > limite ? texto.arg(limite).arg(emInteiro(resumo.de(tipo))) : QString();
  };
  // The largest in percent, then, when that table leaves some out, in reais: on a long list
  // the largest percentages may all be cheap items' few cents.
  const auto maiores = [&](Tipo tipo, const QString& id, const QString& titulo) {
    const int64_t total = resumo.de(tipo);
    const std::vector<Mudanca> emPercentual =
        comparacao.primeiras(tipo, kMaioresMudancas, Ordem::Percentual);
    escreverTabela(pagina, id, titulo + u" em %"_s,
                   nota(tipo, kMaioresMudancas, u"As %1 maiores de %2, em porcentagem."_s),
                   emPercentual, total, true, {});
    // The table in reais appears only when the percent table left some out. For example, 40 rises
    // give one table and 60 give two.
    if (static_cast<int64_t>(emPercentual.size()) < total) {
      escreverTabela(pagina, id + u"-reais"_s, titulo + u" em R$"_s,
                     nota(tipo, kMaioresMudancas, u"As %1 maiores de %2, em reais."_s),
                     comparacao.primeiras(tipo, kMaioresMudancas, Ordem::Reais), total, true, {});
    }
  };
  maiores(Tipo::Sobe, u"altas"_s, u"Maiores altas"_s);
  maiores(Tipo::Desce, u"quedas"_s, u"Maiores quedas"_s);
  escreverTabela(pagina, u"novos"_s, u"Produtos novos"_s,
                 nota(Tipo::Novo, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
                 comparacao.primeiras(Tipo::Novo, kPrimeirosDaLista, Ordem::Percentual),
                 resumo.de(Tipo::Novo), false, u"Preço"_s);
  // For an interrupted run the title and note say the products were not reached rather than
  // absent. The count note is added only when it has text, so no stray space is left.
  const bool interrompida = comparacao.interrupcao().has_value();
  escreverTabela(
      pagina, u"ausentes"_s,
      interrompida ? u"Não alcançados (ficam na tabela)"_s
                   : u"Ausentes das listas (ficam na tabela)"_s,
      interrompida
          ? u"Produtos da tabela que as listas não trazem até a linha em que a importação "
            u"pararia: podem estar no que ela não chegaria a ler."_s +
                (resumo.de(Tipo::Ausente) > kPrimeirosDaLista
                     ? u" "_s + nota(Tipo::Ausente, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s)
                     : QString())
          : nota(Tipo::Ausente, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
      comparacao.primeiras(Tipo::Ausente, kPrimeirosDaLista, Ordem::Percentual),
      resumo.de(Tipo::Ausente), false, u"Preço"_s);
  // Removed products have only their former price.
  escreverTabela(pagina, u"removidos"_s, u"Removidos"_s,
                 nota(Tipo::Removido, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
                 comparacao.primeiras(Tipo::Removido, kPrimeirosDaLista, Ordem::Percentual),
                 resumo.de(Tipo::Removido), false, u"Preço anterior"_s);
  pagina << u"<footer>Tarvo - Paletra</footer>\n</main>\n</body>\n</html>\n"_s;

  // The file is opened only once the page is complete. It is written as UTF-8, which matches the
  // meta charset above.
  ArquivoDoRelatorio arquivo(caminho);
  arquivo.escrever(pagina.html().toUtf8());
  arquivo.concluir();
}

}  // namespace comparacao
