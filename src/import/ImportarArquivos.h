#pragma once

#include "base/Erro.h"
#include "database/DBEngine.h"
#include "import/JanelaImportacao.h"

#include <QString>

#include <optional>

// "O banco de dados Paletra.mdb não foi encontrado!": what the tool says, at start-up and at
// every import, when the database cannot be reached; `banco` names it as DBEngine::nome does.
QString mensagemBancoNaoEncontrado(const QString& banco);
// What the user needs to act on it: the folder looked in and how to make the database.
QString orientacaoBancoNaoEncontrado(const QString& banco);

// At start-up on a server, as the file's existence is checked: the box's text when the server
// cannot be reached (naming it, then the reason) or has no product table (with the command
// that makes one); none when the table can be read. Never throws.
std::optional<QString> problemaDoServidor(DBEngine& motor);

// The line a clearing run's error box adds when only its compaction failed.
QString mensagemCompactacaoNaoFeita();

// "Ocorreu o erro N - description": how the tool reports an error to the user.
QString mensagemDeErro(const Erro& erro);

// The import run into `motor`'s database: checks for the database, locks the window, empties
// the table when asked (after a restore point), imports every selected file of the window's
// list line by line, compacts the database after a clearing, unlocks the window and reports
// success, or, on any error, unlocks the window and reports the error's number and description
// with the file and line where it stopped. Returns when the closing message is dismissed.
// Throws nothing but ProgramaEncerrado, when the program was closed meanwhile (from a yield,
// or a long statement stopped): the rows written by then stay, nothing is compacted and no
// message is shown.
void pImportarArquivos(JanelaImportacao& janela, DBEngine& motor);
