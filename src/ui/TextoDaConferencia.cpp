/*
 * Builds the comparison dialog's plain text as lines joined by newlines: first the counts from the
 * summary, then each further block after a blank line: the stop notice, the vanished lists, the
 * largest rises and falls, and the new products. Every listed block names at most kNaConferencia
 * changes, each formatted by linhaDaMudanca.
 */
#include "ui/TextoDaConferencia.h"

#include "comparacao/formatos/Formatacao.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;
using comparacao::Mudanca;
using comparacao::Ordem;
using comparacao::Tipo;

namespace {

// Two-space indent, then the product key; the old price and arrow appear only when there is an old
// price, and the bracket only when diferenca() gives a value, with the percentage inside only when
// percentual() does.
QString linhaDaMudanca(const Mudanca& mudanca) {
  QString linha = u"  "_s + comparacao::chaveDoProduto(mudanca) + u": "_s;
  if (mudanca.antes) linha += comparacao::emReais(*mudanca.antes) + u" → "_s;
  if (mudanca.depois) linha += comparacao::emReais(*mudanca.depois);
  if (const std::optional<Moeda> diferenca = mudanca.diferenca()) {
    linha += u" ("_s + comparacao::emReais(*diferenca, true);
    if (const std::optional<double> percentual = mudanca.percentual()) {
      linha += u"; "_s + comparacao::emPorcento(*percentual);
    }
    linha += u')';
  }
  return linha;
}

// True only when both lists have equal length and the same product keys in the same order; prices
// are not compared.
bool mesmasChaves(const std::vector<Mudanca>& a, const std::vector<Mudanca>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Mudanca& x, const Mudanca& y) {
    return comparacao::chaveDoProduto(x) == comparacao::chaveDoProduto(y);
  });
}

// The largest changes of `tipo` by percent, then, when the largest in reais are others, those.
void maiores(const comparacao::Comparacao& comparacao, Tipo tipo, const QString& titulo,
             QStringList& linhas) {
  const std::vector<Mudanca> porPercentual =
      comparacao.primeiras(tipo, kNaConferencia, Ordem::Percentual);
  // No change of this type means no heading at all, and the reais ranking is never asked for.
  if (porPercentual.empty()) return;
  linhas << QString() << titulo + u" (em %):"_s;
  for (const Mudanca& mudanca : porPercentual) linhas << linhaDaMudanca(mudanca);
  const std::vector<Mudanca> porReais = comparacao.primeiras(tipo, kNaConferencia, Ordem::Reais);
  // A reais ranking naming the same products in the same order would repeat the percent block, so
  // it is left out.
  if (mesmasChaves(porPercentual, porReais)) return;
  linhas << QString() << titulo + u" (em reais):"_s;
  for (const Mudanca& mudanca : porReais) linhas << linhaDaMudanca(mudanca);
}

}  // namespace

QString textoDaConferencia(const comparacao::Comparacao& comparacao, const QStringList& ausentes) {
  const comparacao::Resumo resumo = comparacao.resumo();
  QStringList linhas;
  const auto contagem = [&](const QString& nome, Tipo tipo) {
    return u"%1: %2"_s.arg(nome, comparacao::emInteiro(resumo.de(tipo)));
  };
  // A mean is appended only when its count is above zero, so an empty group shows a bare count.
  linhas << contagem(u"Sobem"_s, Tipo::Sobe) +
                (resumo.de(Tipo::Sobe) > 0
                     ? u" (em média %1)"_s.arg(comparacao::emPorcento(resumo.mediaDaAlta))
                     : QString())
         << contagem(u"Descem"_s, Tipo::Desce) +
                (resumo.de(Tipo::Desce) > 0
                     ? u" (em média %1)"_s.arg(comparacao::emPorcento(resumo.mediaDaQueda))
                     : QString())
         << contagem(u"Novos"_s, Tipo::Novo)
         << contagem(u"Iguais"_s, Tipo::Igual)
         // A stop leaves the lines after it unread: what no list reached may be in them.
         << contagem(comparacao.interrupcao() ? u"Não alcançados"_s : u"Ausentes das listas"_s,
                     Tipo::Ausente)
         << contagem(u"Removidos"_s, Tipo::Removido);

  // The stop names the file without its folder, then the line number and the message.
  if (const std::optional<comparacao::Interrupcao>& parada = comparacao.interrupcao()) {
    linhas << QString()
           << u"A importação pararia em %1, linha %2: %3\nO que está acima é o que ela deixaria "
              u"na tabela até ali."_s.arg(QFileInfo(parada->arquivo).fileName())
                  .arg(parada->linha)
                  .arg(parada->mensagem);
  }
  for (const QString& ausente : ausentes) {
    linhas << QString() << u"%1: não está mais na pasta; não seria importada."_s.arg(ausente);
  }

  maiores(comparacao, Tipo::Sobe, u"Maiores altas"_s, linhas);
  maiores(comparacao, Tipo::Desce, u"Maiores quedas"_s, linhas);
  const std::vector<Mudanca> novos =
      comparacao.primeiras(Tipo::Novo, kNaConferencia, Ordem::Percentual);
  if (!novos.empty()) {
    linhas << QString() << u"Novos produtos:"_s;
    for (const Mudanca& novo : novos) linhas << linhaDaMudanca(novo);
    // Products beyond the named ones are counted: with kNaConferencia at 10, fourteen new products
    // give ten lines and then "e mais 4.".
    if (resumo.de(Tipo::Novo) > static_cast<int64_t>(novos.size())) {
      linhas << u"  e mais %1."_s.arg(
          comparacao::emInteiro(resumo.de(Tipo::Novo) - static_cast<int64_t>(novos.size())));
    }
  }
  return linhas.join(u'\n');
}
