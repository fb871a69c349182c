/*
 * Writes two CSV reports. escreverCsv streams one row per change that Comparacao::percorrer yields
 * to a caller's FILE and checks for errors once at the end. escreverCsvPorAcabamento writes one
 * row per finish through ArquivoDoRelatorio, which only replaces the target when concluir is
 * reached. Both share the field quoting and the point-decimal number formats defined here.
 */
#include "comparacao/formatos/RelatorioCsv.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "comparacao/formatos/ArquivoDoRelatorio.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// As the export of the table quotes a field (src/produtos/ExportarCsv.cpp), so that one reader
// takes both files.
void acrescentarCampo(QByteArray& linha, const QString& texto) {
  QByteArray campo = texto.toUtf8();
  // A field is quoted only when it holds a quote, comma, CR or LF. Inner quotes are doubled, so
  // a"b becomes "a""b".
  if (campo.contains('"') || campo.contains(',') || campo.contains('\r') || campo.contains('\n')) {
    campo.replace("\"", "\"\"");
    campo = '"' + campo + '"';
  }
  linha += campo;
}

QByteArray preco(const std::optional<Moeda>& valor) {
  // A missing price leaves the field empty.
  return valor ? valor->paraTexto().toLatin1() : QByteArray();
}

// "8.00": to_chars, so that the locale of the program never turns the point into a comma.
QByteArray percentual(const std::optional<double>& valor) {
  // A missing or non-finite value leaves the field empty. Otherwise fixed notation with two
  // decimals, so -3.254 becomes "-3.25".
  if (!valor || !std::isfinite(*valor)) return {};
  char texto[400];
  const auto fim =
      std::to_chars(texto, texto + sizeof texto, *valor, std::chars_format::fixed, 2).ptr;
  QByteArray resultado(texto, fim - texto);
  // A fall too small to show is no fall: "0.00", not "-0.00".
  if (resultado == "-0.00") resultado = "0.00";
  return resultado;
}

// A mean change: none without a product of its kind.
QByteArray media(int64_t quantos, double valor) {
  return quantos > 0 ? percentual(valor) : QByteArray();
}

}  // namespace

void escreverCsvPorAcabamento(const Comparacao& comparacao, const QString& caminho) {
  ArquivoDoRelatorio arquivo(caminho);
  QByteArray linha = "Acabamento";
  // The header takes every kind in index order, the same order the counts in each row use.
  for (int i = 0; i < kTipos; ++i) linha += ',' + nomeDoTipo(static_cast<Tipo>(i)).toLatin1();
  arquivo.escrever(linha + ",media_alta,media_queda\r\n");
  comparacao.porAcabamento(-1, [&](const ResumoDoAcabamento& acabamento) {
    const Resumo& resumo = acabamento.resumo;
    linha.clear();
    acrescentarCampo(linha, acabamento.acabamento);
    for (int i = 0; i < kTipos; ++i)
      linha += ',' + QByteArray::number(resumo.de(static_cast<Tipo>(i)));
    linha += ',' + media(resumo.de(Tipo::Sobe), resumo.mediaDaAlta) + ',' +
             media(resumo.de(Tipo::Desce), resumo.mediaDaQueda) + "\r\n";
    arquivo.escrever(linha);
  });
  // Reached only after every row is written. An exception from escrever leaves the target file
  // untouched.
  arquivo.concluir();
}

void escreverCsv(const Comparacao& comparacao, std::FILE* saida) {
  std::fputs("tipo,Acabamento,Codigo,Cor,Embalagem,antes,depois,diferenca,percentual\r\n", saida);
  QByteArray linha;
  comparacao.percorrer([&linha, saida](const Mudanca& mudanca) {
    linha.clear();
    linha += nomeDoTipo(mudanca.tipo).toLatin1();
    for (const QString* campo :
         {&mudanca.acabamento, &mudanca.codigo, &mudanca.cor, &mudanca.embalagem}) {
      linha += ',';
      acrescentarCampo(linha, *campo);
    }
    linha += ',' + preco(mudanca.antes) + ',' + preco(mudanca.depois) + ',' +
             preco(mudanca.diferenca()) + ',' + percentual(mudanca.percentual()) + "\r\n";
    // Individual writes are not checked. A stream's error indicator stays set, so the single
    // fflush and ferror test at the end catches a failure in any row.
    std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), saida);
  });
  if (std::fflush(saida) != 0 || std::ferror(saida))
    throw Erro::doCatalogo(erros::kErroEntradaSaida);
}

}  // namespace comparacao
