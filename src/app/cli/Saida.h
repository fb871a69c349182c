#pragma once

#include "base/Erro.h"

#include <QByteArrayView>
#include <QString>

#include <cstdio>

// The command-line tool's lines of output, in the locale's encoding.
namespace saida {

// `texto` and a line end on `destino`, flushed at once so that it shows in order with the
// progress bar.
void linha(std::FILE* destino, const QString& texto);

// An error or a warning on standard error, in the usual form "tarvo-paletra-cli: texto", on
// one line: a control character that reached `texto` is escaped as nomeNaMensagem escapes it.
void erro(const QString& texto);

// A name of the command line as text: UTF-8, each byte that is not part of a valid UTF-8
// sequence (a Latin-1 name from an archive made on Windows) kept as the lone surrogate
// U+DC80..U+DCFF, as Python's "surrogateescape" does, so that bytesDoTexto gives the very
// bytes back: such a file can then be found and named as it is.
QString textoDosBytes(QByteArrayView bytes);
QByteArray bytesDoTexto(const QString& texto);
// Whether `texto` holds such a byte: a name that Qt's file functions could not open.
bool temBytesSoltos(const QString& texto);

// `nome` (a file's, as given) as a message shows it: as it is, or, when it holds a control
// character (a line break, a tab, an escape), in the shell's $'...' quoting with those
// characters escaped ($'a\nb.txt'), so that the message stays one line a terminal cannot alter.
QString nomeNaMensagem(const QString& nome);

// The system's reason for `erro` as it follows a message, " (não há espaço livre no
// dispositivo)"; empty when the system gave none.
QString motivo(const Erro& erro);

// Sends standard output to the file `arquivo` ("-": leaves it as it is), made or emptied as the
// shell's "> ARQUIVO" would, but after the command line was checked; throws Erro when the file
// cannot be opened.
void redirecionar(const QString& arquivo);
// Where standard output goes, as a message names it: "na saída padrão" or "em ARQUIVO".
QString ondeEscreve();

// Whether standard output is a pipe whose reader has closed it ("exportar | head -1"): the
// reader took what it wanted, and a run cut short by it is no failure.
bool leitorFechou();

}  // namespace saida
