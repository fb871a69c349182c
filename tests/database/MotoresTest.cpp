#include "database/motores/Motores.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Destino {
  const char16_t* texto;
  bool servidor;
};

TEST(Motores, DestinoEscolheOMotor) {
  const Destino casos[] = {
      {u"Paletra.mdb", false},
      {u"/srv/loja/Paletra.mdb", false},
      {u"", false},
      {u"precos=2026/Paletra.mdb", false},  // a folder holding "=": no keyword of libpq
      {u"host=servidor dbname=precos", true},
      {u"  dbname=precos", true},
      {u"sslrootcert=/etc/ca.pem host=servidor", true},
      {u"service=loja", true},
      {u"postgresql://loja@servidor/precos", true},
      {u"postgres://servidor:5433/precos?sslmode=require", true},
  };
  for (const Destino& caso : casos) {
    const QString destino = QString::fromUtf16(caso.texto);
    EXPECT_EQ(ehServidor(destino), caso.servidor) << destino.toStdString();
  }
}

}  // namespace
