#include "comparacao/formatos/RelatorioHtml.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "comparacao/formatos/EscaparHtml.h"
#include "comparacao/formatos/Formatacao.h"
#include "comparacao/formatos/HistogramaSvg.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

constexpr int kMaioresMudancas = 50;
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
#histograma svg { display: block; width: 100%; max-width: 860px; min-width: 560px;
  height: auto; margin: 0 auto; }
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
}
@media print {
  @page { size: A4; margin: 15mm; }
  body { background: #fff; font-size: 10pt; }
  main { max-width: none; padding: 0; }
  header, section { box-shadow: none; border: none; border-radius: 0; padding: 0;
    margin-bottom: 10mm; }
  .cartao { box-shadow: none; break-inside: avoid; }
  .rolagem { overflow: visible; }
  #histograma svg { min-width: 0; }
  section.tabela { break-before: page; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  table { font-size: 8.5pt; }
  th, td { padding: 3px 5px; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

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

QString celulaDePreco(const std::optional<Moeda>& valor) {
  return uR"(<td class="valor">%1</td>)"_s.arg(valor ? emReais(*valor) : u"—"_s);
}

QString celulasDaChave(const Mudanca& mudanca) {
  QString celulas;
  for (const QString* campo :
       {&mudanca.acabamento, &mudanca.codigo, &mudanca.cor, &mudanca.embalagem})
    celulas += u"<td>"_s + escaparHtml(*campo) + u"</td>"_s;
  return celulas;
}

const QString kCabecalhoDaChave =
    u"<th>Acabamento</th><th>Código</th><th>Cor</th><th>Embalagem</th>"_s;

// A table of the first changes of one kind, "e mais N" under it when there are more.
void escreverTabela(Pagina& pagina, const QString& id, const QString& titulo, const QString& nota,
                    const std::vector<Mudanca>& lista, int64_t total, bool comVariacao,
                    const QString& tituloDoPreco) {
  if (lista.empty()) return;
  pagina << uR"(<section class="tabela" id="%1"><h2>%2</h2>)"_s.arg(id, escaparHtml(titulo));
  if (!nota.isEmpty()) pagina << uR"(<p class="nota">%1</p>)"_s.arg(escaparHtml(nota));
  pagina << uR"(<div class="rolagem"><table><thead><tr>)"_s << kCabecalhoDaChave;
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
      const QString classe = mudanca.tipo == Tipo::Sobe ? u"alta"_s : u"queda"_s;
      pagina << celulaDePreco(mudanca.antes) << celulaDePreco(mudanca.depois)
             << uR"(<td class="valor">%1</td>)"_s.arg(diferenca ? emReais(*diferenca, true)
                                                                : u"—"_s)
             << uR"(<td class="valor %1">%2</td>)"_s.arg(
                    classe, percentual ? emPorcento(*percentual) : u"—"_s);
    } else {
      pagina << celulaDePreco(mudanca.tipo == Tipo::Novo ? mudanca.depois : mudanca.antes);
    }
    pagina << u"</tr>"_s;
  }
  pagina << u"</tbody></table></div>"_s;
  const int64_t faltam = total - static_cast<int64_t>(lista.size());
  if (faltam > 0) pagina << uR"(<p class="mais">e mais %1</p>)"_s.arg(emInteiro(faltam));
  pagina << u"</section>\n"_s;
}

void escreverCabecalho(Pagina& pagina, const Cabecalho& cabecalho) {
  const bool diferencas = !cabecalho.ponto.isEmpty();
  const QString quando = cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s);
  pagina << uR"(<header id="cabecalho"><h1>%1</h1><dl class="dados">)"_s.arg(
      diferencas ? u"Diferenças desde o ponto de restauração"_s : u"Comparação de preços"_s);
  const auto dado = [&pagina](const QString& nome, const QString& valor) {
    pagina << uR"(<dt>%1</dt><dd>%2</dd>)"_s.arg(nome, escaparHtml(valor));
  };
  dado(u"Data"_s, quando);
  SobreOPonto sobre;
  if (diferencas) {
    sobre = sobreOPonto(cabecalho);
    for (const auto& [nome, valor] : sobre.dados) dado(nome, valor);
  } else {
    dado(cabecalho.listas.size() == 1 ? u"Lista"_s : u"Listas"_s, cabecalho.listas.join(u", "_s));
  }
  dado(u"Banco"_s, cabecalho.banco);
  if (!diferencas) {
    dado(u"--zerar"_s, cabecalho.zerar
                           ? u"sim: o que nenhuma lista traz é removido"_s
                           : u"não: o que nenhuma lista traz fica com o preço que tem"_s);
  }
  pagina << u"</dl>"_s;
  if (!sobre.nota.isEmpty())
    pagina << uR"(<p id="nota-do-ponto" class="aviso">%1</p>)"_s.arg(escaparHtml(sobre.nota));
  pagina << u"</header>\n"_s;
}

void escreverResumo(Pagina& pagina, const Resumo& resumo) {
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
      {Tipo::Ausente, u"○ Ausentes das listas"_s},
      {Tipo::Removido, u"✖ Removidos"_s},
  };
  pagina << uR"(<section id="resumo"><h2>Resumo</h2><div class="cartoes">)"_s;
  for (const Cartao& cartao : cartoes) {
    const int64_t quantos = resumo.de(cartao.tipo);
    const QString nome = nomeDoTipo(cartao.tipo);
    pagina << uR"(<div class="cartao %1%2" data-tipo="%1" data-quantos="%3">)"
              uR"(<span class="rotulo">%4</span><span class="numero">%5</span>)"_s
                  .arg(nome, quantos == 0 ? u" vazio"_s : QString())
                  .arg(quantos)
                  .arg(cartao.rotulo, emInteiro(quantos));
    if (cartao.tipo == Tipo::Sobe && quantos > 0)
      pagina << uR"(<span class="media">média %1</span>)"_s.arg(emPorcento(resumo.mediaDaAlta));
    if (cartao.tipo == Tipo::Desce && quantos > 0)
      pagina << uR"(<span class="media">média %1</span>)"_s.arg(emPorcento(resumo.mediaDaQueda));
    pagina << u"</div>"_s;
  }
  pagina << u"</div></section>\n"_s;
}

void escreverHistograma(Pagina& pagina, const Comparacao& comparacao) {
  const std::vector<int64_t> quantos = comparacao.histograma(faixasDoHistograma().limites);
  pagina << uR"(<section id="distribuicao"><h2>Distribuição das variações</h2>)"
            uR"(<figure id="histograma"><div class="rolagem">)"_s
         << histogramaSvg(quantos)
         << uR"(</div><figcaption id="histograma-legenda">Quantos produtos sobem ou descem )"
            uR"(em cada faixa de variação do preço, em %. Quedas em barras listradas, à )"
            uR"(esquerda do zero; altas em barras lisas, à direita.</figcaption></figure>)"
            uR"(</section>)"_s
         << u"\n"_s;
}

}  // namespace

void escreverHtml(const Comparacao& comparacao, const QString& caminho) {
  const Cabecalho& cabecalho = comparacao.cabecalho();
  const Resumo resumo = comparacao.resumo();
  Pagina pagina;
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
    pagina << uR"(<div id="interrupcao" class="aviso" role="alert"><strong>Atenção:</strong> )"
              uR"(a importação pararia em <code>%1:%2</code> (%3). Este relatório mostra o )"
              uR"(que ela deixaria: o que vem antes dessa linha.</div>)"_s
                  .arg(escaparHtml(parada->arquivo))
                  .arg(parada->linha)
                  .arg(escaparHtml(parada->mensagem))
           << u"\n"_s;
  }
  escreverCabecalho(pagina, cabecalho);
  escreverResumo(pagina, resumo);
  if (resumo.de(Tipo::Sobe) + resumo.de(Tipo::Desce) > 0) escreverHistograma(pagina, comparacao);

  const auto nota = [&resumo](Tipo tipo, int limite, const QString& texto) {
    return resumo.de(tipo) > limite ? texto.arg(limite).arg(emInteiro(resumo.de(tipo))) : QString();
  };
  escreverTabela(pagina, u"altas"_s, u"Maiores altas"_s,
                 nota(Tipo::Sobe, kMaioresMudancas, u"As %1 maiores de %2, em porcentagem."_s),
                 comparacao.primeiras(Tipo::Sobe, kMaioresMudancas), resumo.de(Tipo::Sobe), true,
                 {});
  escreverTabela(pagina, u"quedas"_s, u"Maiores quedas"_s,
                 nota(Tipo::Desce, kMaioresMudancas, u"As %1 maiores de %2, em porcentagem."_s),
                 comparacao.primeiras(Tipo::Desce, kMaioresMudancas), resumo.de(Tipo::Desce), true,
                 {});
  escreverTabela(pagina, u"novos"_s, u"Produtos novos"_s,
                 nota(Tipo::Novo, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
                 comparacao.primeiras(Tipo::Novo, kPrimeirosDaLista), resumo.de(Tipo::Novo), false,
                 u"Preço"_s);
  escreverTabela(pagina, u"ausentes"_s, u"Ausentes das listas (ficam na tabela)"_s,
                 nota(Tipo::Ausente, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
                 comparacao.primeiras(Tipo::Ausente, kPrimeirosDaLista), resumo.de(Tipo::Ausente),
                 false, u"Preço"_s);
  escreverTabela(pagina, u"removidos"_s, u"Removidos"_s,
                 nota(Tipo::Removido, kPrimeirosDaLista, u"Os %1 primeiros de %2."_s),
                 comparacao.primeiras(Tipo::Removido, kPrimeirosDaLista), resumo.de(Tipo::Removido),
                 false, u"Preço anterior"_s);
  pagina << u"<footer>Tarvo - Paletra</footer>\n</main>\n</body>\n</html>\n"_s;

  QSaveFile arquivo(caminho);
  const QByteArray bytes = pagina.html().toUtf8();
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() ||
      !arquivo.commit()) {
    const int numero = arquivo.error() == QFileDevice::PermissionsError ? erros::kPermissaoNegada
                                                                        : erros::kErroAcessoCaminho;
    throw Erro::comDetalhe(numero, QDir::toNativeSeparators(caminho));
  }
}

}  // namespace comparacao
