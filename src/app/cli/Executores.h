#pragma once

#include "app/cli/Comandos.h"

// What each row of the table of commands runs, grouped as the files that hold them. Each one
// checks its own options first, its operands having been counted before it runs: a usage
// problem changes nothing.
namespace cli {

// ComandosDoBanco.cpp: the database made and read whole.
int criarBanco(Contexto& contexto, const Chamada& chamada);
int exportar(Contexto& contexto, const Chamada& chamada);

// ComandosDeImportacao.cpp: the price lists imported, or compared with the table.
int importar(Contexto& contexto, const Chamada& chamada);
int comparar(Contexto& contexto, const Chamada& chamada);
int diferencas(Contexto& contexto, const Chamada& chamada);

// ComandosDePontos.cpp: the restore points listed and put back.
int pontos(Contexto& contexto, const Chamada& chamada);
int restaurar(Contexto& contexto, const Chamada& chamada);

}  // namespace cli
