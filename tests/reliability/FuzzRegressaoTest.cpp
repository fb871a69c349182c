#include "ExercitarPerfil.h"
#include "ExercitarPreco.h"
#include "ExercitarTabela.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using Exercicio = void (*)(const uint8_t*, size_t);

// Feeds every file of `pastas` to `exercitar` and gives how many there were, so that a folder
// gone missing does not pass as nothing to replay; a broken invariant aborts the test with the
// file's name printed just before.
int reproduzir(Exercicio exercitar, std::initializer_list<QString> pastas) {
  int reproduzidos = 0;
  for (const QString& pasta : pastas) {
    for (const QFileInfo& info : QDir(pasta).entryInfoList(QDir::Files, QDir::Name)) {
      QFile arquivo(info.filePath());
      if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << info.filePath().toStdString();
        continue;
      }
      const QByteArray bytes = arquivo.readAll();
      std::fprintf(stderr, "reproduzindo %s\n", qPrintable(info.filePath()));
      exercitar(reinterpret_cast<const uint8_t*>(bytes.constData()),
                static_cast<size_t>(bytes.size()));
      ++reproduzidos;
    }
  }
  return reproduzidos;
}

const QString kFuzz = QString::fromUtf8(TARVO_FUZZ);

TEST(FuzzRegressoes, TabelaLidaEInterpretada) {
  EXPECT_GT(reproduzir(fuzz::exercitarTabela,
                       {QString::fromUtf8(TARVO_AMOSTRAS), kFuzz + u"/corpus/tabela"_s}),
            0);
}

TEST(FuzzRegressoes, Preco) {
  EXPECT_GT(reproduzir(fuzz::exercitarPreco, {kFuzz + u"/corpus/preco"_s}), 0);
}

TEST(FuzzRegressoes, Perfil) {
  EXPECT_GT(reproduzir(fuzz::exercitarPerfil, {kFuzz + u"/corpus/perfil"_s}), 0);
}

}  // namespace
