#pragma once

#include "base/Erro.h"
#include "base/IconeDaMensagem.h"
#include "database/DBEngine.h"
#include "import/ObservadorDaImportacao.h"
#include "import/PedidoDeImportacao.h"
#include "import/ResultadoDaImportacao.h"

#include <QString>

#include <optional>

// "O banco de dados Paletra.mdb não foi encontrado!": what the tool says, at start-up and at
// every import, when the database cannot be reached; `banco` names it as DBEngine::nome does.
QString mensagemBancoNaoEncontrado(const QString& banco);
// What the user needs to act on it: the folder looked in and how to make the database.
QString orientacaoBancoNaoEncontrado(const QString& banco);

// At start-up on a server, as the file's existence is checked: the box's text when the server
// cannot be reached (naming it, then the reason) or has no product table (with the command
// that makes one); none when the table can be read. Never throws. `opcaoDoBanco`, the
// "--banco ... " of that command as the user named the server (see opcaoDoBanco in the window);
// when empty, the command names the server by motor.nome(), which holds no user.
std::optional<QString> problemaDoServidor(DBEngine& motor, const QString& opcaoDoBanco = {});

// The line a clearing run's error box adds when only its compaction failed.
QString mensagemCompactacaoNaoFeita();

// "Ocorreu o erro N - description": how the tool reports an error to the user.
QString mensagemDeErro(const Erro& erro);

// The closing message of a run as the user reads it, with its icon: "Importação realizada com
// sucesso.", the refusal, the missing database, or the error with the file and line where the
// run stopped. Empty for an interrupted run, which says nothing.
QString mensagemDoResultado(const ResultadoDaImportacao& resultado);
IconeDaMensagem iconeDoResultado(const ResultadoDaImportacao& resultado);

// The import run into `motor`'s database: checks for the database, empties the table when
// asked (after a restore point), imports every selected list line by line, makes the last
// commit durable and compacts the database after a clearing. On an error it stops there and
// keeps what it wrote before. The reservation on the database is given back before it returns.
// Throws nothing: a program closed meanwhile (a yield that threw ProgramaEncerrado, or a long
// statement stopped) ends the run as Interrompida, the rows written by then kept.
ResultadoDaImportacao pImportarArquivos(const PedidoDeImportacao& pedido,
                                        ObservadorDaImportacao& observador, DBEngine& motor);
