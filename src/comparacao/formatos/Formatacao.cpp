/*
 * Turns amounts, counts, percentages, filters and the point a report compares with into the
 * Brazilian-style texts that the terminal and page reports show. emReais and emInteiro both take
 * the unsigned magnitude first and use agrupar for the thousands dots. emPorcento gets its digits
 * from to_chars after rounding through percentualMostrado. sobreOPonto, descricaoDoFiltro,
 * nomeDosAusentes and contagensPorAcabamento only read the Cabecalho, Filtro or Comparacao they
 * are given and keep no state between calls.
 */
#include "comparacao/formatos/Formatacao.h"

#include "base/Percentual.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// "1234567" as "1.234.567".
QString agrupar(const QString& digitos) {
  // At most one dot per three digits, so the reserve covers the whole result.
  QString agrupado;
  agrupado.reserve(digitos.size() + digitos.size() / 3);
  for (qsizetype i = 0; i < digitos.size(); ++i) {
    // A dot goes before digit i when the digits left from i are a multiple of three. For "1234567"
    // (size 7) that is i = 1 (6 left) and i = 4 (3 left), giving "1.234.567". The i > 0 test keeps
    // "123" from starting with a dot.
    if (i > 0 && (digitos.size() - i) % 3 == 0) agrupado += u'.';
    agrupado += digitos[i];
  }
  return agrupado;
}

}  // namespace

QString emReais(Moeda valor, bool comSinal) {
  // The magnitude as unsigned, so that the smallest amount has one too.
  const int64_t dez = valor.dezMilesimos();
  // Negating in unsigned arithmetic wraps to the right magnitude even for the most negative
  // int64_t, whose negation as a signed value would overflow.
  const uint64_t magnitude = dez < 0 ? 0 - static_cast<uint64_t>(dez) : static_cast<uint64_t>(dez);
  const auto escala = static_cast<uint64_t>(Moeda::kEscala);
  // The ten-thousandths below one whole real. For dez = -32500: magnitude 32500, whole part 3,
  // fracao 2500, which prints as "-R$ 3,25".
  const uint64_t fracao = magnitude % escala;
  // Zero gets no sign even with comSinal. Only an amount strictly above zero gets "+".
  QString texto = dez < 0 ? u"-R$ "_s : (comSinal && dez > 0 ? u"+R$ "_s : u"R$ "_s);
  texto += agrupar(QString::number(magnitude / escala));
  texto += u',';
  // Cents are what a price list shows; the last two places only when they hold something.
  if (fracao % 100 == 0)
    texto += QString::number(fracao / 100).rightJustified(2, u'0');
  else
    texto += QString::number(fracao).rightJustified(4, u'0');
  // The fraction is 2500 → "25" (cents), 500 → "05", and 2345 → "2345", since it has non-zero last
  // places.
  return texto;
}

QString emInteiro(int64_t valor) {
  const uint64_t magnitude =
      valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  // Same unsigned negation as emReais: -1234 becomes "-" + "1.234".
  return (valor < 0 ? u"-"_s : QString()) + agrupar(QString::number(magnitude));
}

QString emPorcento(double percentual) {
  // NaN or an infinite value shows a dash instead of digits.
  if (!std::isfinite(percentual)) return u"—"_s;
  // to_chars, not printf: the locale of the program must not change the decimal sign.
  char numero[400];
  // Half away from zero, as a person rounds: 3.25 % is "3,3 %" (to_chars alone gives "3,2").
  const double arredondado = std::fabs(percentualMostrado(percentual));
  const auto fim =
      std::to_chars(numero, numero + sizeof numero, arredondado, std::chars_format::fixed, 1).ptr;
  const QString absoluto = QString::fromLatin1(numero, fim - numero);
  // Fixed notation with precision 1 always writes a point, so `ponto` is always found. For 1234.5
  // the result is "1.234,5 %" with the sign in front.
  const qsizetype ponto = absoluto.indexOf(u'.');
  QString texto = percentual > 0 ? u"+"_s : (percentual < 0 ? u"-"_s : QString());
  texto += agrupar(absoluto.left(ponto)) + u',' + absoluto.mid(ponto + 1) + u" %"_s;
  return texto;
}

// The entries come out in a fixed order: the point (or the before point), what made it, then the
// after point. The note is filled only when an import ran without making a point.
SobreOPonto sobreOPonto(const Cabecalho& cabecalho) {
  SobreOPonto sobre;
  const auto data = [](const QDateTime& quando) {
    // Dates are shown in local time and to the minute.
    return quando.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
  };
  QString deQuando;
  if (cabecalho.quandoDoPonto.isValid()) deQuando = data(cabecalho.quandoDoPonto);
  // Between two points, each side named by its own; which was made first is in their dates.
  const bool doisPontos = !cabecalho.pontoDepois.isEmpty();
  sobre.dados.emplace_back(
      doisPontos ? u"Ponto antes"_s : u"Ponto"_s,
      deQuando.isEmpty() ? cabecalho.ponto : cabecalho.ponto + u", de "_s + deQuando);
  // What made the point: an import's lists, or a restore.
  QString origem;
  // A restore names the point it restored. Otherwise the lists of the import are named, singular
  // or plural by their count.
  if (const std::optional<Execucao>& feito = cabecalho.origemDoPonto) {
    if (feito->tipo == Execucao::Tipo::Restauracao) {
      origem = u"restauração do ponto "_s + feito->restaurado;
    } else {
      origem =
          (feito->listas.size() == 1 ? u"importação da lista "_s : u"importação das listas "_s) +
          feito->listas.join(u", "_s);
    }
    sobre.dados.emplace_back(u"Feito antes da"_s, origem);
  }
  if (doisPontos) {
    QString depois = cabecalho.pontoDepois;
    if (cabecalho.quandoDoPontoDepois.isValid())
      depois += u", de "_s + data(cabecalho.quandoDoPontoDepois);
    sobre.dados.emplace_back(u"Ponto depois"_s, depois);
  }
  // The note says whether that import changed the table. It names the point by its date when one
  // is known, and by its name otherwise, then adds the origin when there is one.
  if (const std::optional<Execucao>& ultima = cabecalho.ultimaSemPonto) {
    QString qual = data(ultima->quando);
    if (!ultima->listas.isEmpty()) {
      qual += (ultima->listas.size() == 1 ? u", lista "_s : u", listas "_s) +
              ultima->listas.join(u", "_s);
    }
    sobre.nota = u"A última importação ("_s + qual +
                 (ultima->mudou ? u") mudou a tabela sem fazer ponto de restauração"_s
                                : u") não mudou nada"_s) +
                 u"; comparando com o ponto de "_s +
                 (deQuando.isEmpty() ? cabecalho.ponto : deQuando);
    if (!origem.isEmpty()) sobre.nota += u", feito antes da "_s + origem;
    sobre.nota += u'.';
  }
  return sobre;
}

// The parts come in a fixed order and are joined by "; ". An empty filter gives an empty text.
QString descricaoDoFiltro(const Filtro& filtro) {
  QStringList partes;
  if (filtro.tipo == Tipo::Sobe) partes << u"só altas"_s;
  if (filtro.tipo == Tipo::Desce) partes << u"só quedas"_s;
  if (filtro.variacaoMinima) {
    // 'g' with 15 significant digits drops trailing zeros, so 2.5 becomes "2,5" and 5.0 becomes
    // "5".
    partes << u"variação de %1 % ou mais"_s.arg(
        QString::number(*filtro.variacaoMinima, 'g', 15).replace(u'.', u','));
  }
  if (filtro.acabamento) partes << u"acabamento "_s + *filtro.acabamento;
  if (filtro.prefixoDoCodigo) partes << u"código começando por "_s + *filtro.prefixoDoCodigo;
  return partes.join(u"; "_s);
}

QString nomeDosAusentes(const Comparacao& comparacao) {
  return comparacao.interrupcao() ? u"Não alcançados"_s : u"Ausentes"_s;
}

std::vector<ContagemPorAcabamento> contagensPorAcabamento(const Comparacao& comparacao,
                                                          const Resumo& resumo) {
  std::vector<ContagemPorAcabamento> contagens;
  // A temporary list in the display order. It is walked by non-const reference so that each kept
  // entry can be moved out.
  for (ContagemPorAcabamento& contagem :
       std::vector<ContagemPorAcabamento>{{Tipo::Novo, u"Novos"_s},
                                          {Tipo::Sobe, u"Sobem"_s},
                                          {Tipo::Desce, u"Descem"_s},
                                          {Tipo::Igual, u"Iguais"_s},
                                          {Tipo::Ausente, nomeDosAusentes(comparacao)},
                                          {Tipo::Removido, u"Removidos"_s}}) {
    // A kind is kept when the summary counts any of it, or when the header says the comparison can
    // produce it. So a column may hold only zeros.
    if (resumo.de(contagem.tipo) > 0 || podeHaver(comparacao.cabecalho(), contagem.tipo))
      contagens.push_back(std::move(contagem));
  }
  return contagens;
}

QString chaveDoProduto(const Mudanca& mudanca) {
  // Empty fields still take their slot between the separators, so the four positions always line
  // up.
  return QStringList{mudanca.acabamento, mudanca.codigo, mudanca.cor, mudanca.embalagem}.join(
      u" · "_s);
}

}  // namespace comparacao
