#include "NumeroDoErro.h"
#include "database/Erro.h"
#include "database/motores/Motores.h"
#include "database/postgres/Postgres.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Destino {
  const char16_t* texto;
  bool servidor;
  const char16_t* objecao = nullptr;  // what libpq objects to, for a server it cannot read
};

// A destination that names a server stays a server's even when mistyped: it is refused with
// libpq's reason, and never becomes a file (named, maybe, with its password).
TEST(Motores, DestinoEscolheOMotor) {
  const Destino casos[] = {
      {u"Paletra.mdb", false},
      {u"/srv/loja/Paletra.mdb", false},
      {u"", false},
      {u"precos=2026/Paletra.mdb", false},  // a folder holding "=": no keyword of libpq
      {u"a=b.mdb", false},
      {u"host=servidor dbname=precos", true},
      {u"  dbname=precos", true},
      {u"sslrootcert=/etc/ca.pem host=servidor", true},
      {u"service=loja", true},
      {u"postgresql://loja@servidor/precos", true},
      {u"postgres://servidor:5433/precos?sslmode=require", true},
      {u"host=servidor sslmdoe=require password=SEGREDO", true, u"sslmdoe"},
      {u"pasword=SEGREDO", true, u"pasword"},
      {u"host=servidor password='SEG REDO", true, u"unterminated"},
      {u"postgresql://loja:SEGREDO@[::1/precos", true, u"IPv6"},
      {u"postgresql://loja:SEG%zzREDO@servidor/precos", true, u"percent"},
      {u"postgres://loja:SEGREDO@servidor/precos?sslmdoe=require", true, u"sslmdoe"},
  };
  for (const Destino& caso : casos) {
    const QString destino = QString::fromUtf16(caso.texto);
    SCOPED_TRACE(destino.toStdString());
    EXPECT_EQ(ehServidor(destino), caso.servidor);
    if (!caso.servidor) continue;
    try {
      motorPara(destino);
      EXPECT_EQ(caso.objecao, nullptr) << "a destination libpq cannot read was taken";
    } catch (const Erro& erro) {
      ASSERT_NE(caso.objecao, nullptr) << erro.descricao().toStdString();
      EXPECT_EQ(erro.numero(), 3001);
      EXPECT_TRUE(erro.descricao().contains(QString::fromUtf16(caso.objecao)))
          << erro.descricao().toStdString();
      EXPECT_FALSE(erro.descricao().contains(u"SEG"_s)) << erro.descricao().toStdString();
      EXPECT_FALSE(erro.descricao().contains(u"REDO"_s)) << erro.descricao().toStdString();
    }
  }
}

TEST(Motores, SenhasMascaradas) {
  struct Caso {
    QString texto;
    QString destino;
    QString esperado;
  };
  const Caso casos[] = {
      {u"postgresql://u:SEGREDO@h/db"_s, {}, u"postgresql://u:***@h/db"_s},
      {u"falhou: \"postgres://u:SEGREDO@[::1\""_s, {}, u"falhou: \"postgres://u:***@[::1\""_s},
      {u"postgresql://u@h/db"_s, {}, u"postgresql://u@h/db"_s},
      {u"host=h password=SEGREDO dbname=d"_s, {}, u"host=h password=*** dbname=d"_s},
      {u"host=h password = 'SEG REDO' dbname=d"_s, {}, u"host=h password = *** dbname=d"_s},
      {u"password='it\\'s SEGREDO' dbname=d"_s, {}, u"password=*** dbname=d"_s},
      {u"sslpassword=SEGREDO host=h"_s, {}, u"sslpassword=*** host=h"_s},
      {u"postgresql://u@h/db?password=SEGREDO"_s, {}, u"postgresql://u@h/db?password=***"_s},
      // Where libpq repeats only the password, the destination it came from tells it.
      {u"invalid percent-encoded token: \"SEG%zzREDO\""_s, u"postgresql://u:SEG%zzREDO@h/db"_s,
       u"invalid percent-encoded token: \"***\""_s},
      {u"a senha SEG REDO apareceu"_s, u"host=h password='SEG REDO'"_s, u"a senha *** apareceu"_s},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(postgres::mascararSenhas(caso.texto, caso.destino), caso.esperado);
  }
}

}  // namespace
