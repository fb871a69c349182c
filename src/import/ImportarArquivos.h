#pragma once

#include "JanelaImportacao.h"

#include <QString>

// The database file the tool works on, in the current directory.
inline constexpr char16_t kArquivoBanco[] = u"Paletra.mdb";

// "O banco de dados Paletra.mdb não foi encontrado!": what the tool says, at start-up and at
// every import, when the database file cannot be read.
QString mensagemBancoNaoEncontrado();
// What the user needs to act on it: the folder looked in and how to make the database.
QString orientacaoBancoNaoEncontrado();

// "Ocorreu o erro N - description": how the tool reports an error to the user.
QString mensagemDeErro(const Erro& erro);

// The import run: checks for the database, locks the window, empties the table when asked,
// imports every selected file of the window's list line by line, compacts the database after
// a clearing, unlocks the window and reports success, or, on any error, unlocks the window and
// reports the error's number and description. Returns when the closing message is dismissed.
// Throws nothing but ProgramaEncerrado, from a yield, when the program was closed meanwhile:
// the rows written by then stay, nothing is compacted and no message is shown.
void pImportarArquivos(JanelaImportacao& janela);
