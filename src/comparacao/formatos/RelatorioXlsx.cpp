/*
 * Builds an xlsx workbook with three sheets, in the order "Resumo", "Por acabamento" and
 * "Mudanças". Each sheet is opened with novaFolha, which declares its columns (title, cell type,
 * and an optional width). Calls to linha then add rows to it, so a sheet's rows must come right
 * after its novaFolha. Percent values are divided by 100, so a rise of 8 % is stored as 0.08.
 * fechar is called only after the last sheet.
 */
#include "comparacao/formatos/RelatorioXlsx.h"

#include "comparacao/formatos/Formatacao.h"
#include "planilha/PlanilhaXlsx.h"

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

using Tipo = PlanilhaXlsx::Tipo;
using Valor = PlanilhaXlsx::Valor;

// An absent price becomes an empty cell, not a zero.
Valor reais(const std::optional<Moeda>& valor) { return valor ? Valor(valor->emReais()) : Valor(); }

void escreverResumo(const Comparacao& comparacao, PlanilhaXlsx& planilha) {
  planilha.novaFolha(u"Resumo"_s, {{u"Produtos"_s, Tipo::Texto, 28},
                                   {u"Quantos"_s, Tipo::Inteiro, 12},
                                   {u"Média"_s, Tipo::Percentual, 10}});
  const Resumo resumo = comparacao.resumo();
  const Cabecalho& cabecalho = comparacao.cabecalho();
  const auto quantos = [&](comparacao::Tipo tipo) {
    return Valor(static_cast<double>(resumo.de(tipo)));
  };
  // The overall means are written whatever the count is. The "Por acabamento" sheet, by contrast,
  // leaves a mean empty when no product has that kind.
  planilha.linha({u"Sobem"_s, quantos(comparacao::Tipo::Sobe), resumo.mediaDaAlta / 100});
  planilha.linha({u"Descem"_s, quantos(comparacao::Tipo::Desce), resumo.mediaDaQueda / 100});
  planilha.linha({u"Novos"_s, quantos(comparacao::Tipo::Novo)});
  planilha.linha({u"Iguais"_s, quantos(comparacao::Tipo::Igual)});
  const bool entreListas = cabecalho.entreListas();
  // The "Ausentes" row appears only when comparing against lists, without a restore point and not
  // between lists. The "Removidos" row appears for --zerar, for a restore point, or between lists.
  // The two conditions can both hold, for example with lists and --zerar.
  if (cabecalho.ponto.isEmpty() && !entreListas) {
    planilha.linha({u"Ausentes das listas"_s, quantos(comparacao::Tipo::Ausente)});
  }
  if (cabecalho.zerar || !cabecalho.ponto.isEmpty() || entreListas) {
    planilha.linha({u"Removidos"_s, quantos(comparacao::Tipo::Removido)});
  }
  // An empty row sets the counts apart from the rows that describe the run.
  planilha.linha({});
  if (!cabecalho.banco.isEmpty()) planilha.linha({u"Banco"_s, cabecalho.banco});
  if (entreListas) {
    planilha.linha({u"Lista antes"_s, cabecalho.listasAntes.join(u", "_s)});
    planilha.linha({u"Lista depois"_s, cabecalho.listas.join(u", "_s)});
  } else if (!cabecalho.listas.isEmpty()) {
    planilha.linha({u"Listas"_s, cabecalho.listas.join(u", "_s)});
    planilha.linha({u"Zerar antes"_s, cabecalho.zerar ? u"sim"_s : u"não"_s});
  }
  // A second restore point means two points are compared, so both are named. With only the first,
  // it is shown under one label.
  if (!cabecalho.pontoDepois.isEmpty()) {
    planilha.linha({u"Ponto antes"_s, cabecalho.ponto});
    planilha.linha({u"Ponto depois"_s, cabecalho.pontoDepois});
  } else if (!cabecalho.ponto.isEmpty()) {
    planilha.linha({u"Ponto de restauração"_s, cabecalho.ponto});
  }
  planilha.linha({u"Feito em"_s, cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s)});
  // The stop is shown as one text cell, "file, linha N: message", after the run's date.
  if (const std::optional<Interrupcao>& parou = comparacao.interrupcao()) {
    planilha.linha(
        {u"Parou em"_s,
         u"%1, linha %2: %3"_s.arg(parou->arquivo).arg(parou->linha).arg(parou->mensagem)});
  }
}

// Each finish's counts, of the kinds the page's table counts, and mean changes, the largest mean
// first.
void escreverAcabamentos(const Comparacao& comparacao, PlanilhaXlsx& planilha) {
  // The choice of count columns is made once, from the whole comparison's summary, so every
  // finish's row has the same columns.
  const std::vector<ContagemPorAcabamento> contagens =
      contagensPorAcabamento(comparacao, comparacao.resumo());
  std::vector<PlanilhaXlsx::Coluna> colunas{{u"Acabamento"_s, Tipo::Texto, 30}};
  for (const auto& contagem : contagens) colunas.push_back({contagem.titulo, Tipo::Inteiro, 12});
  colunas.push_back({u"Média da alta"_s, Tipo::Percentual, 14});
  colunas.push_back({u"Média da queda"_s, Tipo::Percentual, 14});
  planilha.novaFolha(u"Por acabamento"_s, std::move(colunas));
  // A mean of no product is an empty cell, not a change of 0 %.
  const auto media = [](int64_t quantos, double percentual) {
    return quantos > 0 ? Valor(percentual / 100) : Valor();
  };
  std::vector<Valor> celulas;
  // `celulas` is reused: each finish reassigns it, starting with the finish's name, then one count
  // per chosen kind, then the two means.
  comparacao.porAcabamento(-1, [&](const ResumoDoAcabamento& acabamento) {
    const Resumo& doAcabamento = acabamento.resumo;
    celulas = {acabamento.acabamento};
    for (const auto& contagem : contagens)
      celulas.emplace_back(static_cast<double>(doAcabamento.de(contagem.tipo)));
    celulas.push_back(media(doAcabamento.de(comparacao::Tipo::Sobe), doAcabamento.mediaDaAlta));
    celulas.push_back(media(doAcabamento.de(comparacao::Tipo::Desce), doAcabamento.mediaDaQueda));
    planilha.linha(celulas);
  });
}

// Every change that percorrer passes becomes a row, including unchanged ones. An absent
// percentual, or an absent price, gives an empty cell.
void escreverMudancas(const Comparacao& comparacao, PlanilhaXlsx& planilha) {
  planilha.novaFolha(u"Mudanças"_s, {{u"Tipo"_s, Tipo::Texto, 10},
                                     {u"Acabamento"_s, Tipo::Texto, 30},
                                     {u"Codigo"_s, Tipo::Texto, 14},
                                     {u"Cor"_s, Tipo::Texto, 20},
                                     {u"Embalagem"_s, Tipo::Texto, 12},
                                     {u"Antes"_s, Tipo::Reais},
                                     {u"Depois"_s, Tipo::Reais},
                                     {u"Diferença"_s, Tipo::Reais},
                                     {u"Percentual"_s, Tipo::Percentual, 12}});
  std::vector<Valor> celulas;
  comparacao.percorrer([&](const Mudanca& m) {
    const std::optional<double> percentual = m.percentual();
    celulas = {nomeDoTipo(m.tipo),
               m.acabamento,
               m.codigo,
               m.cor,
               m.embalagem,
               reais(m.antes),
               reais(m.depois),
               reais(m.diferenca()),
               percentual ? Valor(*percentual / 100) : Valor()};
    planilha.linha(celulas);
  });
}

}  // namespace

// The sheets are written in this fixed order, and fechar finishes the workbook only after all
// three are complete.
void escreverXlsx(const Comparacao& comparacao, const QString& arquivo) {
  PlanilhaXlsx planilha(arquivo);
  escreverResumo(comparacao, planilha);
  escreverAcabamentos(comparacao, planilha);
  escreverMudancas(comparacao, planilha);
  planilha.fechar();
}

}  // namespace comparacao
