/*
 * Test helper: a callback writes into a tmpfile, which is then reread in 4096-byte blocks; the
 * result is empty when no temporary file opens.
 */
#pragma once

#include <QByteArray>

#include <cstdio>
#include <functional>
#include <memory>

// What `escrever` writes on a FILE*, read back whole.
inline QByteArray capturarSaida(const std::function<void(std::FILE*)>& escrever) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(std::tmpfile(), &std::fclose);
  if (!arquivo) return {};
  escrever(arquivo.get());
  // Reading starts where writing stopped, so without rewinding nothing would be read.
  std::rewind(arquivo.get());
  QByteArray lido;
  char bloco[4096];
  size_t quantos = 0;
  while ((quantos = std::fread(bloco, 1, sizeof bloco, arquivo.get())) > 0)
    lido.append(bloco, static_cast<qsizetype>(quantos));
  return lido;
}
