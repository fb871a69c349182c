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

// An error or a warning on standard error, in the usual form "tarvo-paletra-cli: texto".
void erro(const QString& texto);

// A name of the command line as text: UTF-8, each byte that is not part of a valid UTF-8
// sequence (a Latin-1 name from an archive made on Windows) kept as the lone surrogate
// U+DC80..U+DCFF, as Python's "surrogateescape" does, so that bytesDoTexto gives the very
// bytes back: such a file can then be found and named as it is.
QString textoDosBytes(QByteArrayView bytes);
QByteArray bytesDoTexto(const QString& texto);
// Whether `texto` holds such a byte: a name that Qt's file functions could not open.
bool temBytesSoltos(const QString& texto);

// The system's reason for `erro` as it follows a message, " (No space left on device)"; empty
// when the system gave none.
QString motivo(const Erro& erro);

}  // namespace saida
