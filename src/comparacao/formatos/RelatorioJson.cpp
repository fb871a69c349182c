/*
 * Writes the comparison to a stdio stream as one JSON object, in this order: the summary counts,
 * the per-finish list, the interruption, and the changes. Each piece is built in a small
 * QByteArray and passed to fwrite at once, so memory only ever holds one change's text, however
 * long the list. The flags `primeiro` and `primeira` put the comma before every element except the
 * first. Write failures are not checked piece by piece; they are caught once at the end, with
 * fflush and ferror.
 */
#include "comparacao/formatos/RelatorioJson.h"

#include "produtos/ExportarCsv.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// A JSON string in UTF-8, escaped as the export escapes its own.
void acrescentarTexto(QByteArray& destino, const QString& texto) { destino += textoJson(texto); }

// A price goes out as quoted text from paraTexto, so no reader turns it into a float. An empty
// optional becomes the literal null.
void acrescentarPreco(QByteArray& destino, const std::optional<Moeda>& valor) {
  if (valor)
    destino += '"' + valor->paraTexto().toLatin1() + '"';
  else
    destino += "null";
}

// The fwrite result is ignored here. A failed write sets the stream's error flag, which
// escreverJson checks after the last piece.
void escrever(std::FILE* saida, const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
}

// The counts of every kind, by their names, as members of an object.
void acrescentarContagens(QByteArray& destino, const Resumo& resumo) {
  // Each index from 0 to kTipos-1 is cast to Tipo, so the members appear in the enum's order. A
  // comma goes before every member except the first.
  for (int i = 0; i < kTipos; ++i) {
    const auto tipo = static_cast<Tipo>(i);
    if (i > 0) destino += ", ";
    acrescentarTexto(destino, nomeDoTipo(tipo));
    destino += ": " + QByteArray::number(resumo.de(tipo));
  }
}

// A mean change in percent, two decimals; null without a product of its kind.
void acrescentarMedia(QByteArray& destino, int64_t quantos, double media) {
  // A count of zero gives null even when the stored mean is a finite number. NaN or infinity also
  // give null, since JSON has no literal for them.
  if (quantos == 0 || !std::isfinite(media)) {
    destino += "null";
    return;
  }
  // In fixed format, a finite double can need about 310 digits before the point. A 400-char buffer
  // holds any of them with two decimals, for example 8.0 → "8.00" or -3.25 → "-3.25".
  char texto[400];
  const auto fim =
      std::to_chars(texto, texto + sizeof texto, media, std::chars_format::fixed, 2).ptr;
  destino.append(texto, fim - texto);
}

// Each finish's counts and means, as the list "acabamentos", one object a line.
void escreverAcabamentos(const Comparacao& comparacao, std::FILE* saida) {
  escrever(saida, ", \"acabamentos\": [");
  bool primeiro = true;
  QByteArray trecho;
  comparacao.porAcabamento(-1, [&](const ResumoDoAcabamento& acabamento) {
    trecho = primeiro ? "\n  {\"acabamento\": " : ",\n  {\"acabamento\": ";
    primeiro = false;
    acrescentarTexto(trecho, acabamento.acabamento);
    trecho += ", ";
    acrescentarContagens(trecho, acabamento.resumo);
    trecho += ", \"media_alta\": ";
    acrescentarMedia(trecho, acabamento.resumo.de(Tipo::Sobe), acabamento.resumo.mediaDaAlta);
    trecho += ", \"media_queda\": ";
    acrescentarMedia(trecho, acabamento.resumo.de(Tipo::Desce), acabamento.resumo.mediaDaQueda);
    trecho += '}';
    escrever(saida, trecho);
  });
  // An empty list closes as "[]". A non-empty one closes on its own line, after the last "\n
  // {…}".
  escrever(saida, primeiro ? "]" : "\n]");
}

}  // namespace

void escreverJson(const Comparacao& comparacao, std::FILE* saida) {
  const Resumo resumo = comparacao.resumo();
  QByteArray trecho = "{\"resumo\": {";
  acrescentarContagens(trecho, resumo);
  trecho += '}';
  escrever(saida, trecho);
  escreverAcabamentos(comparacao, saida);
  trecho = ", \"erro\": ";
  if (const std::optional<Interrupcao>& parada = comparacao.interrupcao()) {
    trecho += "{\"numero\": " + QByteArray::number(parada->numero) + ", \"arquivo\": ";
    acrescentarTexto(trecho, parada->arquivo);
    trecho += ", \"linha\": " + QByteArray::number(parada->linha) + '}';
  } else {
    trecho += "null";
  }
  trecho += ", \"mudancas\": [";
  escrever(saida, trecho);

  bool primeira = true;
  // Unchanged products are left out of "mudancas", but they are still counted under "igual" in
  // "resumo".
  comparacao.percorrer([&](const Mudanca& mudanca) {
    if (mudanca.tipo == Tipo::Igual) return;
    trecho = primeira ? "\n  {\"tipo\": " : ",\n  {\"tipo\": ";
    primeira = false;
    acrescentarTexto(trecho, nomeDoTipo(mudanca.tipo));
    trecho += ", \"acabamento\": ";
    acrescentarTexto(trecho, mudanca.acabamento);
    trecho += ", \"codigo\": ";
    acrescentarTexto(trecho, mudanca.codigo);
    trecho += ", \"cor\": ";
    acrescentarTexto(trecho, mudanca.cor);
    trecho += ", \"embalagem\": ";
    acrescentarTexto(trecho, mudanca.embalagem);
    trecho += ", \"antes\": ";
    acrescentarPreco(trecho, mudanca.antes);
    trecho += ", \"depois\": ";
    acrescentarPreco(trecho, mudanca.depois);
    trecho += '}';
    escrever(saida, trecho);
  });
  escrever(saida, primeira ? "]}\n" : "\n]}\n");
  // The flush catches errors still held in the stream's buffer, and ferror catches any earlier
  // fwrite that failed silently.
  if (std::fflush(saida) != 0 || std::ferror(saida))
    throw Erro::doCatalogo(erros::kErroEntradaSaida);
}

}  // namespace comparacao
