#include "NumeroDoErro.h"
#include "ServidorPostgres.h"
#include "base/Erro.h"
#include "database/motores/Motores.h"
#include "database/postgres/Postgres.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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

// A command the tool suggests names the database as the user did, passwords masked, one word
// for the shell.
TEST(Motores, DestinoNoComando) {
  const std::pair<QString, QString> casos[] = {
      {u"Paletra.mdb"_s, u"Paletra.mdb"_s},
      {u"outro banco.mdb"_s, u"'outro banco.mdb'"_s},
      {u"d'agua.mdb"_s, u"'d'\\''agua.mdb'"_s},
      {u"postgresql://ana:SEGREDO@h/precos"_s, u"'postgresql://ana:***@h/precos'"_s},
      {u"host=h user=ana password=SEGREDO dbname=precos"_s,
       u"'host=h user=ana password=*** dbname=precos'"_s},
  };
  for (const auto& [destino, esperado] : casos) EXPECT_EQ(destinoNoComando(destino), esperado);
}

// Every connection turns TCP keepalives on, so that one a firewall dropped is found dead; what
// the destination says of them itself wins.
TEST(Motores, ConexaoComKeepalives) {
  ServidorPostgres* servidor = nullptr;
  try {
    servidor = &AmbientePostgres::servidor();
  } catch (const ServidorIndisponivel& erro) {
    GTEST_SKIP() << erro.what();
  }
  struct Caso {
    QString acrescimo;
    const char* keepalives;
    const char* ocioso;
  };
  const Caso casos[] = {
      {{}, "1", "60"},
      {u" keepalives=0 keepalives_idle=5"_s, "0", "5"},
      {u" keepalives_idle=7"_s, "1", "7"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.acrescimo.toStdString());
    const QString destino = servidor->destino(u"postgres"_s) + caso.acrescimo;
    const postgres::Conexao conexao = postgres::conectar(destino, u"teste"_s);
    PQconninfoOption* opcoes = PQconninfo(conexao.get());
    std::map<std::string, std::string> valores;
    for (PQconninfoOption* opcao = opcoes; opcao && opcao->keyword; ++opcao) {
      if (opcao->val) valores[opcao->keyword] = opcao->val;
    }
    PQconninfoFree(opcoes);
    EXPECT_EQ(valores["keepalives"], caso.keepalives);
    EXPECT_EQ(valores["keepalives_idle"], caso.ocioso);
    EXPECT_EQ(valores["keepalives_interval"], "10");
    EXPECT_EQ(valores["keepalives_count"], "6");
  }
}

}  // namespace
