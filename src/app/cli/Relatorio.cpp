/*
 * Reads the report options of a parsed command call and writes a finished comparison with them.
 * lerFormato and lerFiltro only fill the struct they are given, and return a usage status the
 * moment an option conflicts or has no usable value; std::nullopt means the caller may go on.
 * relatar then picks the writer by FormatoDoRelatorio::Tipo, adds the per-finish CSV when one was
 * asked for, and checks standard output for a failed write. Only after that does it tell a line
 * that would stop the import.
 */
#include "app/cli/Relatorio.h"

#include "app/cli/Saida.h"
#include "comparacao/formatos/RelatorioCsv.h"
#include "comparacao/formatos/RelatorioHtml.h"
#include "comparacao/formatos/RelatorioJson.h"
#include "comparacao/formatos/RelatorioTerminal.h"
#include "comparacao/formatos/RelatorioXlsx.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// The window's width comes from the terminal behind standard output, then from COLUMNS, then 80;
// output piped to a file with COLUMNS unset gets 80.
int larguraDoTerminal() {
  winsize janela{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &janela) == 0 && janela.ws_col > 0) return janela.ws_col;
  bool ok = false;
  const int colunas = qEnvironmentVariableIntValue("COLUMNS", &ok);
  return ok && colunas > 0 ? colunas : 80;
}

}  // namespace

std::optional<int> lerFormato(const Chamada& chamada, FormatoDoRelatorio& formato) {
  const argumentos::Lidos& lidos = chamada.lidos;
  // Each bool counts as 0 or 1, so --csv with --json sums to 2 and is refused.
  if (lidos.tem(u"csv"_s) + lidos.tem(u"json"_s) + lidos.tem(u"html"_s) + lidos.tem(u"xlsx"_s) >
      1) {
    return uso(u"escolha um formato só: --csv, --json, --html ou --xlsx"_s, chamada.nome);
  }
  if (lidos.tem(u"csv"_s)) formato.tipo = FormatoDoRelatorio::Tipo::Csv;
  if (lidos.tem(u"json"_s)) formato.tipo = FormatoDoRelatorio::Tipo::Json;
  if (lidos.tem(u"html"_s)) {
    // This assignment resets acabamentos. It is harmless only because --csv-acabamentos is read
    // after it, below.
    formato = {FormatoDoRelatorio::Tipo::Html, lidos.valor(u"html"_s), {}};
    if (formato.arquivo.isEmpty()) {
      return uso(u"--html precisa do nome de um ARQUIVO"_s, chamada.nome);
    }
  }
  if (lidos.tem(u"xlsx"_s)) {
    formato = {FormatoDoRelatorio::Tipo::Xlsx, lidos.valor(u"xlsx"_s), {}};
    if (formato.arquivo.isEmpty()) {
      return uso(u"--xlsx precisa do nome de um ARQUIVO"_s, chamada.nome);
    }
  }
  if (lidos.tem(u"csv-acabamentos"_s)) {
    formato.acabamentos = lidos.valor(u"csv-acabamentos"_s);
    if (formato.acabamentos.isEmpty())
      return uso(u"--csv-acabamentos precisa do nome de um ARQUIVO"_s, chamada.nome);
  }
  return std::nullopt;
}

std::optional<int> lerFiltro(const Chamada& chamada, comparacao::Filtro& filtro) {
  const argumentos::Lidos& lidos = chamada.lidos;
  if (lidos.tem(u"so-altas"_s) && lidos.tem(u"so-quedas"_s))
    return uso(u"escolha --so-altas ou --so-quedas, não as duas"_s, chamada.nome);
  if (lidos.tem(u"so-altas"_s)) filtro.tipo = comparacao::Tipo::Sobe;
  if (lidos.tem(u"so-quedas"_s)) filtro.tipo = comparacao::Tipo::Desce;
  if (lidos.tem(u"acima"_s)) {
    // "5", "2,5", "2.5" or "5%": as an owner writes a percentage.
    QString texto = lidos.valor(u"acima"_s).trimmed();
    // "2,5%" loses its sign here and becomes "2.5" below, giving 2.5; an infinity or a negative
    // number is refused.
    if (texto.endsWith(u'%')) texto.chop(1);
    bool ok = false;
    const double valor = texto.trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(valor) || valor < 0) {
      return uso(
          u"--acima precisa de uma porcentagem de 0 para cima, como 5 ou 2,5 (não '%1')"_s.arg(
              lidos.valor(u"acima"_s)),
          chamada.nome);
    }
    filtro.variacaoMinima = valor;
  }
  if (lidos.tem(u"acabamento"_s)) filtro.acabamento = lidos.valor(u"acabamento"_s);
  if (lidos.tem(u"codigo"_s)) filtro.prefixoDoCodigo = lidos.valor(u"codigo"_s);
  return std::nullopt;
}

int relatar(const comparacao::Comparacao& feita, const FormatoDoRelatorio& formato) {
  try {
    switch (formato.tipo) {
      case FormatoDoRelatorio::Tipo::Terminal:
        comparacao::escreverResumoNoTerminal(feita, stdout, larguraDoTerminal());
        break;
      case FormatoDoRelatorio::Tipo::Csv:
        comparacao::escreverCsv(feita, stdout);
        break;
      case FormatoDoRelatorio::Tipo::Json:
        comparacao::escreverJson(feita, stdout);
        break;
      case FormatoDoRelatorio::Tipo::Html:
        comparacao::escreverHtml(feita, formato.arquivo);
        // The page and the spreadsheet go to a file, so their confirmation goes to standard error
        // and leaves standard output empty.
        saida::linha(stderr, u"Relatório escrito em "_s + formato.arquivo);
        break;
      case FormatoDoRelatorio::Tipo::Xlsx:
        comparacao::escreverXlsx(feita, formato.arquivo);
        saida::linha(stderr, u"Planilha escrita em "_s + formato.arquivo);
        break;
    }
    // This CSV is written in addition to whichever format was chosen above, the terminal one
    // included.
    if (!formato.acabamentos.isEmpty()) {
      comparacao::escreverCsvPorAcabamento(feita, formato.acabamentos);
      saida::linha(stderr, u"Resumo por acabamento escrito em "_s + formato.acabamentos);
    }
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  // The flush comes before the check so that a failed buffered write shows in ferror.
  std::fflush(stdout);
  if (std::ferror(stdout)) {
    // A reader that closed the pipe took what it wanted, so the run counts as a success.
    if (saida::leitorFechou()) return kSucesso;
    saida::erro(u"não foi possível escrever "_s + saida::ondeEscreve());
    return kFalha;
  }
  // A line that would stop the import is named as importar names it; the report above is of
  // what that import would leave.
  if (const auto& parou = feita.interrupcao()) {
    // The stopping line is told after the report is complete, and makes the status kFalha even
    // though the report was written.
    saida::erro(saida::nomeNaMensagem(parou->arquivo) + u':' + QString::number(parou->linha) +
                u": "_s + parou->mensagem);
    return kFalha;
  }
  return kSucesso;
}

}  // namespace cli
