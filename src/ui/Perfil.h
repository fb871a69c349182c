#pragma once

#include <QString>

// Profile-file services: one INI text file, in the system's locale encoding, read and written
// one key at a time. Sections and keys match ignoring case; a write keeps every other section,
// key and comment of the file.

// Gives the value of `chave` in `secao`, or `padrao` when the file, the section or the key is
// missing, cut to `tamanho` - 1 characters as a buffer of `tamanho` with its closing NUL would
// hold it. Returns the number of characters given; 0 when `tamanho` is below 1.
int lerPerfil(const QString& secao, const QString& chave, const QString& padrao, QString& valor,
              int tamanho, const QString& arquivo);

// Sets `chave` of `secao` to `valor`, creating the file, the section and the key when they are
// missing. A value is one line of the file: it is cut at its first line break, so no value can
// add or change another key or section. Returns false when the file could not be written.
bool gravarPerfil(const QString& secao, const QString& chave, const QString& valor,
                  const QString& arquivo);
