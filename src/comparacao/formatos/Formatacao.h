#pragma once

#include "comparacao/Comparacao.h"

#include <QString>

#include <utility>
#include <vector>

// How the reports for people (terminal and page) write amounts, percentages and keys: the
// Brazilian way, whatever the locale of the machine.
namespace comparacao {

// "R$ 1.234,50": "." between thousands, "," before two decimals, or four when the amount has
// ten-thousandths; "-R$ 3,25" below zero, and "+R$ 3,25" above it when `comSinal`.
QString emReais(Moeda valor, bool comSinal = false);

// "1.234.567": a count, "." between thousands.
QString emInteiro(int64_t valor);

// "+8,0 %", "-3,3 %", "0,0 %": one decimal, the sign always shown but for zero.
QString emPorcento(double percentual);

// What a report of `diferencas` says of the point it compares with: named data ("Ponto",
// "Feito antes da"; "Ponto antes" and "Ponto depois" between two points) and, when the last import
// made no point, a note that says so and which point stands in for it.
struct SobreOPonto {
  std::vector<std::pair<QString, QString>> dados;
  QString nota;
};
SobreOPonto sobreOPonto(const Cabecalho& cabecalho);

// The filter as the heading names it: "só altas; variação de 5 % ou mais; acabamento …".
QString descricaoDoFiltro(const Filtro& filtro);

// What the products of the table that no list brings are called: "Ausentes", or "Não
// alcançados" when the import would stop first (the lines it never reaches may hold them).
QString nomeDosAusentes(const Comparacao& comparacao);

// A kind the tables by finish count, and the title of its column: "Novos", "Sobem"…
struct ContagemPorAcabamento {
  Tipo tipo;
  QString titulo;
};
// The kinds the tables by finish (page and spreadsheet) count, "Novos" to "Removidos": those the
// comparison can hold (podeHaver) and any its `resumo` holds all the same.
std::vector<ContagemPorAcabamento> contagensPorAcabamento(const Comparacao& comparacao,
                                                          const Resumo& resumo);

// The four fields of a product's key in one text, "ESMALTE BRILHANTE · EB0300 · BRANCO · GL".
QString chaveDoProduto(const Mudanca& mudanca);

}  // namespace comparacao
