#pragma once

#include <QString>

// Profile-file services: one INI text file, in the system's locale encoding, read and written
// one key at a time (the rules are ArquivoIni's). The file is shared with other programs: a write
// changes the key's own line or adds lines, and keeps every other byte of the file.
//
// Only a regular file of 1 MiB at most, or a symbolic link to one, is read. Anything else in its
// place (a folder, a named pipe, a device), a bigger file, or one holding NUL bytes or UTF-16 text,
// reads as a missing file and is never written.

// Gives the value of `chave` in `secao`, or `padrao` when the file, the section or the key is
// missing, cut to `tamanho` - 1 characters as a buffer of `tamanho` with its closing NUL would
// hold it. Returns the number of characters given; 0 when `tamanho` is below 1.
int lerPerfil(const QString& secao, const QString& chave, const QString& padrao, QString& valor,
              int tamanho, const QString& arquivo);

// Sets `chave` of `secao` to `valor`, creating the file, the section and the key when they are
// missing. A value is one line of the file: it is cut at its first line break (or NUL), so no value
// can add or change another key or section. The file is replaced whole at once, keeping its
// permissions; through a symbolic link the linked file is, and the link stays. Returns false,
// the file untouched, when it could not be read as above or written, or when a name could not be
// written as a line of its own (see ArquivoIni::definir).
bool gravarPerfil(const QString& secao, const QString& chave, const QString& valor,
                  const QString& arquivo);

// False when the file is there, readable, and in an encoding that lacks a character of `valor`
// (ArquivoIni::cabe): gravarPerfil would refuse it. A missing file is made in UTF-8, which holds
// any text; a file that cannot be read is another trouble, not this one.
bool perfilGuarda(const QString& valor, const QString& arquivo);
