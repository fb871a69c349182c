// The command-line tool on a PostgreSQL server, where what only a server has is tried: two
// stations importing at once, a station killed or a server stopped in the middle of a run, a
// session the server ends under a run, a pooler in transaction mode, a login refused, a
// destination mistyped, a server that cannot make the tool's collation, restore points after
// another program reshaped the table or under another clock, a cancel nobody asked for, a
// destination kept to read-only transactions.
#include "PastaDeTrabalho.h"
#include "Programa.h"
#include "TesteComBanco.h"
#include "base/DobraDeCaixa.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// What the tool says of a list it finished: "a.txt: 517 linhas lidas, 500 produtos incluídos,
// 0 atualizados".
struct Resumo {
  int linhas = -1;
  int incluidos = -1;
  int atualizados = -1;
};

Resumo resumoDe(const QByteArray& saida, const QString& arquivo) {
  static const QRegularExpression kResumo(
      u"^(.+): (\\d+) linhas lidas, (\\d+) produtos incluídos, (\\d+) atualizados$"_s,
      QRegularExpression::MultilineOption);
  for (auto m = kResumo.globalMatch(QString::fromUtf8(saida)); m.hasNext();) {
    const QRegularExpressionMatch achado = m.next();
    if (achado.captured(1) == arquivo) {
      return {achado.captured(2).toInt(), achado.captured(3).toInt(), achado.captured(4).toInt()};
    }
  }
  return {};
}

class ServidorTest : public TesteComBanco {
 protected:
  void SetUp() override {
    TesteComBanco::SetUp();
    if (IsSkipped()) return;
    // The tool's settings file lives here, not in the home of whoever runs the tests.
    QDir(pasta().caminho()).mkdir(u"config"_s);
    pontos(0);
  }

  // "Pontos de restauracao" of the settings file the tool reads.
  void pontos(int quantos) {
    pasta().escrever(u"config/Tarvo.ini"_s,
                     "[Tintas]\r\nPontos de restauracao=" + QByteArray::number(quantos) + "\r\n");
  }

  // The tool on this test's database (or on `destinoDado`), with `ambiente` added.
  std::unique_ptr<Programa> cli(const QStringList& argumentos, const QStringList& ambiente = {},
                                const QString& destinoDado = {}) {
    return std::make_unique<Programa>(
        QStringList{QStringLiteral(TARVO_CLI), u"--banco"_s,
                    destinoDado.isEmpty() ? destino() : destinoDado} +
            argumentos,
        QStringList{u"XDG_CONFIG_HOME="_s + pasta().caminho(u"config"_s), u"TERM=dumb"_s} +
            ambiente);
  }

  // A list of `quantos` entries of finish "FOSCO SEDOSO", code `prefixo` and a six-digit
  // number from 1 (down from `quantos` when `decrescente`), priced number + `centavos`/100;
  // with `tambem`, each entry is followed by one of code "S", the same number and price.
  void lista(const QString& nome, const QString& prefixo, int quantos, int centavos,
             bool tambem = false, bool decrescente = false) {
    QStringList corpo{u"FOSCO SEDOSO"_s, colunasPadrao(), QString(60, u'-')};
    for (int n = 1; n <= quantos; ++n) {
      const int i = decrescente ? quantos + 1 - n : n;
      const QString numero = u"%1"_s.arg(i, 6, 10, QChar(u'0'));
      const QString preco = u"%1.%2"_s.arg(i).arg(centavos, 2, 10, QChar(u'0'));
      corpo << linhaDeDados(prefixo + numero, u"AZUL"_s, u"GL"_s, preco);
      if (tambem) corpo << linhaDeDados(u"S"_s + numero, u"AZUL"_s, u"GL"_s, preco);
    }
    pasta().escrever(nome, tabelaDePrecos(corpo));
  }

  QString consultar(const QString& sql) {
    return servidor().consultar(sql, bancoNoServidor().nome());
  }
  int contar(const QString& condicao = u"true"_s) {
    return consultar(u"SELECT count(*) FROM \"PRODUTOS\" WHERE "_s + condicao).toInt();
  }
  // Rows of code `prefixo` + number whose price is number + `centavos`/100.
  int comPreco(const QString& prefixo, int centavos) {
    return contar(
        u"\"Codigo\" COLLATE \"C\" LIKE '%1%' AND \"Preco\" = "
        u"substr(\"Codigo\", %2)::int + %3 / 100.0"_s.arg(prefixo)
            .arg(prefixo.size() + 1)
            .arg(centavos));
  }

  // The rows of code `prefixo` + number are those numbered 1 to N for some N, each with its
  // price: what a run stopped at any moment may leave of a list. N, or -1 when they are not.
  int prefixoGravado(const QString& prefixo, int centavos) {
    const QString condicao = u"\"Codigo\" COLLATE \"C\" LIKE '%1%'"_s.arg(prefixo);
    const int gravadas = contar(condicao);
    const int maior = consultar(
                          u"SELECT coalesce(max(substr(\"Codigo\", %1)::int), 0) FROM "
                          u"\"PRODUTOS\" WHERE %2"_s.arg(prefixo.size() + 1)
                              .arg(condicao))
                          .toInt();
    return gravadas == maior && comPreco(prefixo, centavos) == gravadas ? gravadas : -1;
  }

  // Waits until the table holds `linhas` rows, or `programa` ended; a program stuck before it
  // wrote them is waited for two minutes at most, and the test's checks then fail.
  void esperarLinhas(Programa& programa, int linhas) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (contar() < linhas && !programa.terminou() && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The table's rows field by field, by name, in the order of their keys.
  QString linhasPorCampo() {
    return consultar(
        u"SELECT string_agg(concat_ws('|', \"Acabamento\", \"Codigo\", \"Cor\", "
        u"\"Embalagem\", \"Preco\"), ';' ORDER BY \"Codigo\" COLLATE \"C\") FROM \"PRODUTOS\""_s);
  }
  // The restore points on the server, newest (last made) first.
  QStringList nomesDosPontos() {
    return consultar(u"SELECT string_agg(nome, ',' ORDER BY id DESC) FROM \"PRODUTOS_PONTOS\""_s)
        .split(u',', Qt::SkipEmptyParts);
  }

  // Waits until `condicao` holds; false when it still does not after two minutes.
  static bool esperarQue(const std::function<bool()>& condicao) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condicao()) {
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  QString qualMotor() const override { return u"postgres"_s; }
};

// Two stations import lists with keys of their own and keys in common, in opposite orders:
// every key is added once, each key in common updated once, and no row is lost.
TEST_P(ServidorTest, DuasImportacoesAoMesmoTempo) {
  constexpr int kQuantas = 3000;
  lista(u"a.txt"_s, u"A"_s, kQuantas, 10, true);
  lista(u"b.txt"_s, u"B"_s, kQuantas, 20, true, true);

  auto a = cli({u"importar"_s, u"a.txt"_s});
  auto b = cli({u"importar"_s, u"b.txt"_s});
  ASSERT_EQ(a->esperar(), 0) << a->erros().toStdString();
  ASSERT_EQ(b->esperar(), 0) << b->erros().toStdString();

  const Resumo deA = resumoDe(a->saida(), u"a.txt"_s);
  const Resumo deB = resumoDe(b->saida(), u"b.txt"_s);
  EXPECT_EQ(deA.incluidos + deB.incluidos, 3 * kQuantas) << "a key added twice, or none";
  EXPECT_EQ(deA.atualizados + deB.atualizados, kQuantas);
  EXPECT_EQ(contar(), 3 * kQuantas);
  EXPECT_EQ(comPreco(u"A"_s, 10), kQuantas);
  EXPECT_EQ(comPreco(u"B"_s, 20), kQuantas);
  // A key in common holds the price of one of the two lists, whichever wrote it last.
  EXPECT_EQ(comPreco(u"S"_s, 10) + comPreco(u"S"_s, 20), kQuantas);
}

// The same, as the tool runs by default: each run makes its restore point before its first
// row, in the same second, while the other copies the table into its own.
TEST_P(ServidorTest, DuasImportacoesAoMesmoTempoComPontosDeRestauracao) {
  pontos(10);
  constexpr int kAntigas = 200'000;  // so that the two copies overlap
  consultar(
      u"INSERT INTO \"PRODUTOS\" (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", "
      u"\"Preco\") SELECT 'ANTIGO', 'X' || i, '', '', i FROM generate_series(1, %1) AS i"_s.arg(
          kAntigas));
  lista(u"a.txt"_s, u"A"_s, 200, 10);
  lista(u"b.txt"_s, u"B"_s, 200, 20);
  auto a = cli({u"importar"_s, u"a.txt"_s});
  auto b = cli({u"importar"_s, u"b.txt"_s});
  EXPECT_EQ(a->esperar(), 0) << a->erros().toStdString();
  EXPECT_EQ(b->esperar(), 0) << b->erros().toStdString();
  EXPECT_EQ(contar(), kAntigas + 400);
  EXPECT_EQ(motor().listarPontos(u"PRODUTOS"_s).size(), 2u);
}

// A station killed in the middle of a list: the lists it reported done are whole, and of the
// one it was reading the table holds the first entries, with no gap.
TEST_P(ServidorTest, ImportacaoMortaDeixaUmPrefixoDaLista) {
  constexpr int kPrimeira = 500;
  constexpr int kGrande = 100'000;
  lista(u"a.txt"_s, u"A"_s, kPrimeira, 10);
  lista(u"grande.txt"_s, u"G"_s, kGrande, 30);

  auto importacao = cli({u"importar"_s, u"a.txt"_s, u"grande.txt"_s});
  esperarLinhas(*importacao, kPrimeira + 2000);
  importacao->sinalizar(SIGKILL);
  ASSERT_EQ(importacao->esperar(), 128 + SIGKILL) << importacao->erros().toStdString();

  EXPECT_EQ(resumoDe(importacao->saida(), u"a.txt"_s).incluidos, kPrimeira);
  EXPECT_EQ(prefixoGravado(u"A"_s, 10), kPrimeira);
  const int gravadas = prefixoGravado(u"G"_s, 30);
  EXPECT_GE(gravadas, 2000) << "not a prefix of the list";
  EXPECT_LT(gravadas, kGrande) << "the run ended before the kill";
}

// The server stops at once in the middle of a run: the run ends with the engine's error and
// status 1, and once the server is back the table holds a prefix of the list.
TEST_P(ServidorTest, ServidorParadoNoMeioDaImportacao) {
  constexpr int kGrande = 100'000;
  lista(u"grande.txt"_s, u"G"_s, kGrande, 30);
  // The server comes back however the test ends: the next tests of the program use it.
  struct Religar {
    ServidorPostgres& servidor;
    bool parado = false;
    ~Religar() {
      if (parado) servidor.iniciar();
    }
  } religar{servidor()};

  auto importacao = cli({u"importar"_s, u"grande.txt"_s});
  esperarLinhas(*importacao, 2000);
  religar.parado = true;
  servidor().derrubar();
  EXPECT_EQ(importacao->esperar(), 1) << importacao->erros().toStdString();
  const QStringList erros = QString::fromUtf8(importacao->erros()).trimmed().split(u'\n');
  const QStringList daFerramenta = erros.filter(QRegularExpression(u"^tarvo-paletra-cli: "_s));
  ASSERT_EQ(daFerramenta.size(), 1) << importacao->erros().toStdString();
  EXPECT_TRUE(QRegularExpression(u"^tarvo-paletra-cli: grande\\.txt:\\d+: Ocorreu o erro 3043 - "_s)
                  .match(daFerramenta[0])
                  .hasMatch())
      << daFerramenta[0].toStdString();

  religar.parado = false;
  servidor().iniciar();
  const int gravadas = prefixoGravado(u"G"_s, 30);
  EXPECT_GE(gravadas, 0) << "not a prefix of the list";
  EXPECT_LT(gravadas, kGrande);

  EXPECT_EQ(erros.size(), 1) << importacao->erros().toStdString();
}

// A server that ends idle sessions (as a firewall that drops quiet connections would) while a
// station imports: the run's reservation must last exactly as long as the session it writes
// through, so that a clearing run of another station is either refused or makes the first run fail;
// never both succeed with the first run's rows gone.
TEST_P(ServidorTest, ReservaPerdidaNuncaDeixaDuasExecucoesTerminaremBem) {
  servidor().executar(
      u"DROP ROLE IF EXISTS tarvo_ocioso; CREATE ROLE tarvo_ocioso LOGIN SUPERUSER; "
      u"ALTER ROLE tarvo_ocioso SET idle_session_timeout = '1s'"_s);
  const QString comoOcioso = servidor().destino(bancoNoServidor().nome(), u"tarvo_ocioso"_s);
  // Entry 300 of the first list waits, inside its insert, until the test lets it go.
  consultar(
      u"CREATE TABLE liberar (); CREATE FUNCTION esperar() RETURNS trigger LANGUAGE plpgsql AS "
      u"$$ BEGIN IF NEW.\"Codigo\" = 'A000300' THEN WHILE NOT EXISTS (SELECT FROM liberar) "
      u"LOOP PERFORM pg_sleep(0.02); END LOOP; END IF; RETURN NEW; END $$; "
      u"CREATE TRIGGER esperar BEFORE INSERT ON \"PRODUTOS\" FOR EACH ROW "
      u"EXECUTE FUNCTION esperar()"_s);
  constexpr int kA = 100'000;
  constexpr int kB = 50;
  lista(u"a.txt"_s, u"A"_s, kA, 10);
  lista(u"b.txt"_s, u"B"_s, kB, 20);
  const auto sessoes = [this](const QString& condicao) {
    return consultar(
               u"SELECT count(*) FROM pg_stat_activity WHERE usename = 'tarvo_ocioso' "
               u"AND "_s +
               condicao)
        .toInt();
  };

  struct Caso {
    const char* como;
    bool paradaNoServidor;  // else the station's process is stopped
    int statusDeA;
    int statusDeB;
  };
  const Caso casos[] = {
      // The writing session is busy the whole time: only an idle one of the run could end.
      {"the first run waits inside a statement", true, 0, 1},
      // Every session of the run goes idle and is ended: the run must find out.
      {"the first station is stopped", false, 1, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    consultar(u"DELETE FROM \"PRODUTOS\"; DELETE FROM liberar"_s);
    if (!caso.paradaNoServidor) consultar(u"INSERT INTO liberar DEFAULT VALUES"_s);
    auto a = cli({u"importar"_s, u"a.txt"_s}, {}, comoOcioso);
    if (caso.paradaNoServidor) {
      ASSERT_TRUE(esperarQue([&] { return sessoes(u"wait_event = 'PgSleep'"_s) == 1; }));
    } else {
      esperarLinhas(*a, 300);
      a->sinalizar(SIGSTOP);
    }
    // Whatever session of the first run the server could end is gone: an idle one while it
    // waits on the server; every one once the station is stopped, as a firewall drops quiet
    // connections (a session stopped mid-message is no idle one to the server's timeouts).
    if (!caso.paradaNoServidor) {
      consultar(
          u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
          u"WHERE usename = 'tarvo_ocioso'"_s);
    }
    ASSERT_TRUE(esperarQue(
        [&] { return sessoes(caso.paradaNoServidor ? u"state = 'idle'"_s : u"true"_s) == 0; }));

    auto b = cli({u"importar"_s, u"--zerar"_s, u"b.txt"_s}, {}, comoOcioso);
    const int statusDeB = b->esperar();
    if (caso.paradaNoServidor) {
      consultar(u"INSERT INTO liberar DEFAULT VALUES"_s);
    } else {
      a->sinalizar(SIGCONT);
    }
    const int statusDeA = a->esperar();
    EXPECT_FALSE(statusDeA == 0 && statusDeB == 0) << "both runs said they succeeded";
    EXPECT_EQ(statusDeA, caso.statusDeA) << a->erros().toStdString();
    EXPECT_EQ(statusDeB, caso.statusDeB) << b->erros().toStdString();
    const int deA = contar(u"\"Codigo\" COLLATE \"C\" LIKE 'A%'"_s);
    const int deB = contar(u"\"Codigo\" COLLATE \"C\" LIKE 'B%'"_s);
    if (statusDeA == 0) {
      EXPECT_EQ(deA, kA) << "rows the first run reported written are gone";
      EXPECT_TRUE(b->erros().contains("Ocorreu o erro 3045")) << b->erros().toStdString();
    } else {
      // The clearing took what the first run wrote before its reservation was lost; nothing
      // was written after.
      EXPECT_EQ(deA, 0);
      EXPECT_TRUE(QString::fromUtf8(a->erros()).contains(u"Ocorreu o erro 3043 - "_s))
          << a->erros().toStdString();
      EXPECT_TRUE(QString::fromUtf8(a->erros())
                      .contains(u"reserva desta execução no servidor foi perdida"_s))
          << a->erros().toStdString();
    }
    if (statusDeB == 0) {
      EXPECT_EQ(deB, kB);
    }
  }
}

// A pooler in transaction mode hands each transaction to whichever server session is free: a
// run's advisory lock and prepared statements would stay behind in a session others then use.
// Every command that changes the table refuses it before changing anything; reading goes on,
// and in session mode the pooler is a server like any other.
TEST_P(ServidorTest, PoolerEmModoDeTransacaoEhRecusado) {
  consultar(
      u"INSERT INTO \"PRODUTOS\" (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", "
      u"\"Preco\") VALUES ('ANTIGO', 'X1', '', '', 1)"_s);
  lista(u"a.txt"_s, u"A"_s, 20, 10);
  struct Caso {
    QString modo;
    QStringList comando;
    int status;
  };
  const Caso casos[] = {
      {u"transaction"_s, {u"importar"_s, u"a.txt"_s}, 1},
      {u"transaction"_s, {u"importar"_s, u"--zerar"_s, u"a.txt"_s}, 1},
      {u"transaction"_s, {u"restaurar"_s}, 1},
      {u"transaction"_s, {u"exportar"_s}, 0},
      {u"session"_s, {u"importar"_s, u"a.txt"_s}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE((caso.modo + u": "_s + caso.comando.join(u' ')).toStdString());
    std::unique_ptr<PoolerPostgres> pooler;
    try {
      pooler = std::make_unique<PoolerPostgres>(servidor(), caso.modo);
    } catch (const ServidorIndisponivel& erro) {
      GTEST_SKIP() << erro.what();
    }
    auto programa = cli(caso.comando, {}, pooler->destino(bancoNoServidor().nome()));
    ASSERT_EQ(programa->esperar(), caso.status) << programa->erros().toStdString();
    if (caso.status == 0) continue;
    const QString erros = QString::fromUtf8(programa->erros());
    EXPECT_TRUE(erros.contains(u"Ocorreu o erro 3000 - "_s)) << erros.toStdString();
    EXPECT_TRUE(erros.contains(u"modo de sessão"_s)) << erros.toStdString();
    EXPECT_EQ(contar(), 1) << "the table changed";
  }
  EXPECT_EQ(contar(), 21);
}

// Another program rebuilt PRODUTOS with its fields in another order (and later gave it one
// more): points copy the rows, and a restore puts them back, field by field by name; a point
// without a field the table now has is refused before anything changes.
TEST_P(ServidorTest, PontosCopiamERestauramPorNomeDeCampo) {
  pontos(10);
  lista(u"a.txt"_s, u"A"_s, 20, 10);
  lista(u"b.txt"_s, u"B"_s, 20, 20);
  lista(u"c.txt"_s, u"C"_s, 20, 30);
  // The first run makes the points' tables while PRODUTOS has its fields in their own order.
  auto primeira = cli({u"importar"_s, u"a.txt"_s});
  ASSERT_EQ(primeira->esperar(), 0) << primeira->erros().toStdString();
  consultar(
      u"CREATE TABLE novo (\"Acabamento\" varchar(50) COLLATE \"C\" NOT NULL "
      u"DEFAULT '', \"Codigo\" varchar(20) COLLATE \"C\" NOT NULL DEFAULT '', "
      u"\"Embalagem\" varchar(12) COLLATE \"C\" NOT NULL DEFAULT '', "
      u"\"Cor\" varchar(20) COLLATE \"C\" NOT NULL DEFAULT '', "
      u"\"Preco\" numeric(19, 4) NOT NULL DEFAULT 0);"
      u"INSERT INTO novo (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", \"Preco\") "
      u"SELECT \"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", \"Preco\" FROM \"PRODUTOS\";"
      u"DROP TABLE \"PRODUTOS\"; ALTER TABLE novo RENAME TO \"PRODUTOS\";"
      u"CREATE UNIQUE INDEX \"ID_PRODUTO\" ON \"PRODUTOS\" "
      u"(tarvo_dobrar_caixa(\"Acabamento\"), tarvo_dobrar_caixa(\"Codigo\"), "
      u"tarvo_dobrar_caixa(\"Cor\"), tarvo_dobrar_caixa(\"Embalagem\"))"_s);
  const QString antes = linhasPorCampo();
  ASSERT_TRUE(antes.contains(u"|AZUL|GL|"_s)) << antes.toStdString();

  auto segunda = cli({u"importar"_s, u"b.txt"_s});
  ASSERT_EQ(segunda->esperar(), 0) << segunda->erros().toStdString();
  auto restauracao = cli({u"restaurar"_s});
  ASSERT_EQ(restauracao->esperar(), 0) << restauracao->erros().toStdString();
  EXPECT_EQ(linhasPorCampo(), antes);

  // A field the points never held: restoring one of them would lose its values.
  consultar(
      u"ALTER TABLE \"PRODUTOS\" ADD COLUMN \"Linha\" varchar(10) NOT NULL "
      u"DEFAULT 'L1'"_s);
  const QStringList feitos = nomesDosPontos();
  auto recusada = cli({u"restaurar"_s});
  EXPECT_EQ(recusada->esperar(), 1);
  const QString erros = QString::fromUtf8(recusada->erros());
  EXPECT_TRUE(erros.contains(u"Ocorreu o erro 3265 - Item 'Linha' não encontrado"_s))
      << erros.toStdString();
  EXPECT_EQ(linhasPorCampo(), antes);
  EXPECT_EQ(nomesDosPontos(), feitos) << "a point was made or deleted";

  // A point made from now on holds the new field too, and gives it back.
  consultar(u"UPDATE \"PRODUTOS\" SET \"Linha\" = 'L7' WHERE \"Codigo\" = 'A000007'"_s);
  auto terceira = cli({u"importar"_s, u"c.txt"_s});
  ASSERT_EQ(terceira->esperar(), 0) << terceira->erros().toStdString();
  auto ultima = cli({u"restaurar"_s});
  ASSERT_EQ(ultima->esperar(), 0) << ultima->erros().toStdString();
  EXPECT_EQ(linhasPorCampo(), antes);
  EXPECT_EQ(contar(u"\"Linha\" = 'L7'"_s), 1);
  EXPECT_EQ(contar(u"\"Linha\" = 'L1'"_s), 19);
}

// Points are ranked by the order they were made in, never by a time: not by the time they
// hold (another program, or a server's clock put back, may have changed it), and not by the
// station's clock, a day behind or in another time zone. A new point is named by the server's
// time in UTC, survives its own rotation, and a restore that keeps none ("Pontos de
// restauracao=0") deletes no point.
TEST_P(ServidorTest, PontosOrdenadosPelaOrdemEmQueForamFeitos) {
  pontos(2);
  QStringList faketime;
  if (QFile::exists(u"/usr/bin/faketime"_s)) faketime << u"/usr/bin/faketime"_s << u"-f"_s;
  struct Caso {
    const char* como;
    QStringList antes;  // the program's path is put after these
    QStringList ambiente;
  };
  const Caso casos[] = {
      {"a station far east of the server", {}, {u"TZ=Pacific/Kiritimati"_s}},
      {"a station far west of the server", {}, {u"TZ=Pacific/Pago_Pago"_s}},
      // faketime is a preload: in a sanitized build it comes before the sanitizer's runtime,
      // which is harmless here and must not stop the program.
      {"a station whose clock is a day behind",
       faketime.isEmpty() ? QStringList{} : faketime + QStringList{u"-1d"_s},
       {u"TZ=UTC"_s, u"ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"_s}},
  };
  lista(u"a.txt"_s, u"A"_s, 1, 0);
  auto primeira = cli({u"importar"_s, u"a.txt"_s});
  ASSERT_EQ(primeira->esperar(), 0) << primeira->erros().toStdString();
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    // Points another program (or a server whose clock was put back) left with a time ahead.
    consultar(u"UPDATE \"PRODUTOS_PONTOS\" SET quando = now() + interval '1 year'"_s);
    lista(u"a.txt"_s, u"A"_s, 1, ++n);
    Programa importacao(
        caso.antes + QStringList{QStringLiteral(TARVO_CLI), u"--banco"_s, destino(), u"importar"_s,
                                 u"a.txt"_s},
        QStringList{u"XDG_CONFIG_HOME="_s + pasta().caminho(u"config"_s), u"TERM=dumb"_s} +
            caso.ambiente);
    ASSERT_EQ(importacao.esperar(), 0) << importacao.erros().toStdString();
    const QString feito =
        consultar(u"SELECT nome FROM \"PRODUTOS_PONTOS\" ORDER BY id DESC LIMIT 1"_s);
    EXPECT_EQ(consultar(u"SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD') = "
                        u"left('%1', 10)"_s.arg(feito)),
              u"t"_s)
        << "not named by the server's day in UTC: " << feito.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\dZ(_\\d+)?$"_s)
                    .match(feito)
                    .hasMatch())
        << feito.toStdString();
    const QStringList ficaram = nomesDosPontos();
    ASSERT_EQ(ficaram.size(), 2) << ficaram.join(u' ').toStdString();
    EXPECT_EQ(ficaram[0], feito) << "the run's own point was rotated away";
    // The newest, by the order they were made in, is what `pontos` lists first and what a
    // restore takes by default.
    auto lista = cli({u"pontos"_s}, caso.ambiente);
    ASSERT_EQ(lista->esperar(), 0);
    const QStringList linhas = QString::fromUtf8(lista->saida()).split(u'\n');
    ASSERT_GE(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].startsWith(feito)) << lista->saida().toStdString();
  }

  pontos(0);
  const QStringList antes = nomesDosPontos();
  auto restauracao = cli({u"restaurar"_s});
  ASSERT_EQ(restauracao->esperar(), 0) << restauracao->erros().toStdString();
  EXPECT_TRUE(restauracao->saida().contains((u"Ponto "_s + antes[0] + u" restaurado"_s).toUtf8()))
      << restauracao->saida().toStdString();
  const QStringList depois = nomesDosPontos();
  ASSERT_EQ(depois.size(), antes.size() + 1) << "a restore that keeps none deleted a point";
  EXPECT_EQ(depois.mid(1), antes);
}

// A statement the server stops by itself (its statement_timeout, a cancel from someone else)
// is an error with the server's reason, not the user's cancel (3059, exit 130): the user asked
// for nothing. Ctrl+C, which the tool turns into its own cancel, still ends the run as one.
TEST_P(ServidorTest, SoOCancelamentoPedidoEhInterrupcao) {
  servidor().executar(
      u"DROP ROLE IF EXISTS tarvo_limitado; CREATE ROLE tarvo_limitado LOGIN SUPERUSER; "
      u"ALTER ROLE tarvo_limitado SET statement_timeout = '1s'; "
      u"DROP ROLE IF EXISTS tarvo_paciente; CREATE ROLE tarvo_paciente LOGIN SUPERUSER"_s);
  // Entry 5 of the list never ends, or is cancelled from elsewhere.
  consultar(
      u"CREATE FUNCTION demorar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      u"IF NEW.\"Codigo\" = 'A000005' THEN "
      u"IF current_user IN ('tarvo_limitado', 'tarvo_paciente') THEN PERFORM pg_sleep(600); "
      u"ELSE RAISE EXCEPTION USING ERRCODE = 'query_canceled', "
      u"MESSAGE = 'canceling statement due to user request'; END IF; END IF; "
      u"RETURN NEW; END $$; CREATE TRIGGER demorar BEFORE INSERT ON \"PRODUTOS\" FOR EACH ROW "
      u"EXECUTE FUNCTION demorar()"_s);
  lista(u"a.txt"_s, u"A"_s, 10, 10);
  struct Caso {
    QString como;
    QString usuario;
    bool ctrlC;
    int status;
    QString esperado;  // in what the tool says
  };
  const Caso casos[] = {
      {u"the server's statement_timeout"_s, u"tarvo_limitado"_s, false, 1, u"statement timeout"_s},
      {u"a cancel from elsewhere"_s, u"tarvo"_s, false, 1, u"user request"_s},
      {u"Ctrl+C"_s, u"tarvo_paciente"_s, true, 128 + SIGINT, u"importação interrompida"_s},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como.toStdString());
    auto importacao = cli({u"importar"_s, u"a.txt"_s}, {},
                          servidor().destino(bancoNoServidor().nome(), caso.usuario));
    if (caso.ctrlC) {
      ASSERT_TRUE(esperarQue([&] {
        return consultar(u"SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'"_s) ==
               u"1";
      }));
      importacao->sinalizar(SIGINT);
    }
    EXPECT_EQ(importacao->esperar(), caso.status) << importacao->erros().toStdString();
    const QString erros = QString::fromUtf8(importacao->erros());
    EXPECT_TRUE(erros.contains(caso.esperado)) << erros.toStdString();
    if (!caso.ctrlC) {
      EXPECT_TRUE(erros.contains(u"a.txt:"_s)) << erros.toStdString();
      EXPECT_TRUE(erros.contains(u"Ocorreu o erro 3000 - "_s)) << erros.toStdString();
      EXPECT_FALSE(erros.contains(u"erro 3059"_s)) << erros.toStdString();
      EXPECT_FALSE(erros.contains(u"interrompida"_s)) << erros.toStdString();
    }
    EXPECT_EQ(contar(u"\"Codigo\" = 'A000005'"_s), 0);
    consultar(u"DELETE FROM \"PRODUTOS\""_s);
  }
}

// A destination that asks for read-only transactions is kept to them: every command that
// writes fails with the server's reason, and reading goes on.
TEST_P(ServidorTest, DestinoSomenteLeituraNaoGrava) {
  consultar(
      u"INSERT INTO \"PRODUTOS\" (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", "
      u"\"Preco\") VALUES ('ANTIGO', 'X1', '', '', 1)"_s);
  pontos(10);
  lista(u"a.txt"_s, u"A"_s, 10, 10);
  // A point to list and to restore, made through the ordinary destination.
  auto feito = cli({u"importar"_s, u"a.txt"_s});
  ASSERT_EQ(feito->esperar(), 0) << feito->erros().toStdString();
  consultar(u"DELETE FROM \"PRODUTOS\" WHERE \"Codigo\" <> 'X1'"_s);
  const QString somenteLeitura = destino() + u" options='-c default_transaction_read_only=on'"_s;
  struct Caso {
    QStringList comando;
    int status;
  };
  const Caso casos[] = {
      {{u"importar"_s, u"a.txt"_s}, 1},
      {{u"importar"_s, u"--zerar"_s, u"a.txt"_s}, 1},
      {{u"restaurar"_s}, 1},
      {{u"exportar"_s}, 0},
      {{u"pontos"_s}, 0},
  };
  for (const bool semPontos : {false, true}) {
    pontos(semPontos ? 0 : 10);
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.comando.join(u' ').toStdString() + (semPontos ? " without points" : ""));
      auto programa = cli(caso.comando, {}, somenteLeitura);
      EXPECT_EQ(programa->esperar(), caso.status) << programa->erros().toStdString();
      if (caso.status == 0) continue;
      const QString erros = QString::fromUtf8(programa->erros());
      EXPECT_TRUE(erros.contains(u"Ocorreu o erro 3051 - "_s)) << erros.toStdString();
      EXPECT_TRUE(erros.contains(u"read-only transaction"_s)) << erros.toStdString();
      EXPECT_EQ(contar(), 1) << "the table changed";
    }
  }
  EXPECT_EQ(consultar(u"SELECT count(*) FROM \"PRODUTOS_PONTOS\""_s), u"1");
}

// A login refused: one line that says so, and the password given nowhere in what the tool
// writes, however it was given.
TEST_P(ServidorTest, SenhaErradaNaoAparece) {
  servidor().executar(
      u"DROP ROLE IF EXISTS tarvo_senha; CREATE ROLE tarvo_senha LOGIN PASSWORD 'certa-8841'"_s);
  consultar(u"GRANT SELECT ON \"PRODUTOS\" TO tarvo_senha"_s);
  const QString pasta = servidor().pasta();
  const QString banco = bancoNoServidor().nome();
  const QString comoRole = servidor().destino(banco, u"tarvo_senha"_s);
  struct Caso {
    QString destino;
    QStringList ambiente;
    QByteArray senha;
  };
  const Caso casos[] = {
      {comoRole, {u"PGPASSWORD=errada-no-ambiente"_s}, "errada-no-ambiente"},
      {comoRole + u" password=errada-na-cadeia"_s, {}, "errada-na-cadeia"},
      {u"postgresql://tarvo_senha:errada-na-uri@/%1?host=%2"_s.arg(banco, pasta),
       {},
       "errada-na-uri"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.senha.constData());
    auto exportacao = cli({u"exportar"_s}, caso.ambiente, caso.destino);
    EXPECT_EQ(exportacao->esperar(), 1);
    EXPECT_TRUE(exportacao->saida().isEmpty()) << exportacao->saida().toStdString();
    const QString erros = QString::fromUtf8(exportacao->erros());
    EXPECT_EQ(erros.count(u'\n'), 1) << erros.toStdString();
    EXPECT_TRUE(erros.startsWith(u"tarvo-paletra-cli: Ocorreu o erro 3051 - "_s))
        << erros.toStdString();
    EXPECT_TRUE(erros.contains(u"authentication failed"_s) || erros.contains(u"autenticação"_s))
        << erros.toStdString();
    EXPECT_FALSE(exportacao->erros().contains(caso.senha)) << erros.toStdString();
    EXPECT_FALSE(exportacao->saida().contains(caso.senha));
  }
  // The same role with its password gets in: what was refused was the password.
  auto certa = cli({u"exportar"_s}, {u"PGPASSWORD=certa-8841"_s}, comoRole);
  EXPECT_EQ(certa->esperar(), 0) << certa->erros().toStdString();
  EXPECT_TRUE(certa->saida().startsWith("Acabamento,Codigo,Cor,Embalagem,Preco"));
}

// A server destination mistyped (a keyword libpq does not know, a URI it cannot read): every
// command refuses it with libpq's reason, makes no file of it, and never prints its password.
TEST_P(ServidorTest, DestinoDeServidorMalEscritoNaoViraArquivo) {
  const QString doServidor = servidor().pasta();
  const QString banco = bancoNoServidor().nome();
  struct Caso {
    QString destino;
    QString objecao;
  };
  const Caso casos[] = {
      {u"host=%1 dbname=%2 sslmdoe=require password=Segredo-4417"_s.arg(doServidor, banco),
       u"sslmdoe"_s},
      {u"host=%1 dbname=%2 password='Segredo 4417"_s.arg(doServidor, banco), u"unterminated"_s},
      {u"postgresql://tarvo:Segredo-4417@[::1/%1"_s.arg(banco), u"IPv6"_s},
  };
  const QStringList antes = QDir(pasta().caminho()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.objecao.toStdString());
    for (const QString& comando : {u"criar-banco"_s, u"exportar"_s}) {
      auto programa = cli({comando}, {}, caso.destino);
      EXPECT_EQ(programa->esperar(), 1);
      const QString erros = QString::fromUtf8(programa->erros());
      EXPECT_EQ(erros.count(u'\n'), 1) << erros.toStdString();
      EXPECT_TRUE(erros.startsWith(u"tarvo-paletra-cli: Ocorreu o erro 3001 - "_s))
          << erros.toStdString();
      EXPECT_TRUE(erros.contains(caso.objecao)) << erros.toStdString();
      EXPECT_FALSE(erros.contains(u"Segredo"_s) || erros.contains(u"4417"_s))
          << erros.toStdString();
      EXPECT_FALSE(programa->saida().contains("4417"));
    }
    EXPECT_EQ(QDir(pasta().caminho()).entryList(QDir::AllEntries | QDir::Hidden), antes)
        << "a file was made";
  }
  EXPECT_EQ(consultar(u"SELECT count(*) FROM \"PRODUTOS\""_s), u"0");
}

// criar-banco on a server that cannot make the tool's key folding: one clear line, nothing made.
// A server built without ICU cannot be had here; the database's catalogue losing its ICU
// collations is what the tool checks for, and a role that may not create the collation is the
// other way the creation fails.
TEST_P(ServidorTest, CriarBancoSemAColacaoDizPorque) {
  esvaziarBanco();
  servidor().executar(u"DROP ROLE IF EXISTS tarvo_comum; CREATE ROLE tarvo_comum LOGIN"_s);
  struct Caso {
    const char* como;
    QString destinoDoCaso;
    QString antes;     // run as the superuser first
    QString esperado;  // in the one line of the error
  };
  const Caso casos[] = {
      {"a role that may not create in the schema",
       servidor().destino(bancoNoServidor().nome(), u"tarvo_comum"_s),
       {},
       u"Ocorreu o erro 3051 - "_s},
      {"no ICU collation in the catalogue", destino(),
       u"DELETE FROM pg_collation WHERE collprovider = 'i'"_s, u"colações ICU"_s},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.como);
    if (!caso.antes.isEmpty()) consultar(caso.antes);
    auto criacao = cli({u"criar-banco"_s}, {}, caso.destinoDoCaso);
    EXPECT_EQ(criacao->esperar(), 1);
    const QString erros = QString::fromUtf8(criacao->erros());
    EXPECT_EQ(erros.count(u'\n'), 1) << erros.toStdString();
    EXPECT_TRUE(erros.startsWith(u"tarvo-paletra-cli: Ocorreu o erro "_s)) << erros.toStdString();
    EXPECT_TRUE(erros.contains(caso.esperado)) << erros.toStdString();
    EXPECT_EQ(consultar(u"SELECT count(*) FROM pg_class WHERE relname LIKE 'PRODUTOS%'"_s), u"0")
        << "something was made";
    EXPECT_EQ(consultar(u"SELECT count(*) FROM pg_proc WHERE proname = 'tarvo_dobrar_caixa'"_s),
              u"0");
  }
}

// The server folds every character as the tool does: the function the table's index is over
// against the tool's own folding, one code point at a time.
TEST_P(ServidorTest, OServidorDobraCadaCaractereComoAFerramenta) {
  // "code point:folded code point" for each one the folding changes, on each side.
  const QStringList noServidor =
      consultar(
          u"SELECT string_agg(i || ':' || ascii(tarvo_dobrar_caixa(chr(i))), ',' ORDER BY "
          u"i) FROM generate_series(1, 1114111) AS i WHERE i NOT BETWEEN 55296 AND 57343 "
          u"AND tarvo_dobrar_caixa(chr(i)) IS DISTINCT FROM chr(i)"_s)
          .split(u',');
  QStringList naFerramenta;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const QString texto = QString::fromUcs4(&c, 1);
    const QString dobrado = dobrarCaixa(texto);
    if (dobrado != texto) {
      naFerramenta << QString::number(c) + u':' + QString::number(dobrado.toUcs4().value(0));
    }
  }
  EXPECT_EQ(noServidor, naFerramenta);
}

// A table an earlier criar-banco made compares keys through an ICU collation that merges more
// than letter case: the import refuses it before changing anything and names the command that
// brings it up to date; reading goes on; criar-banco --atualizar changes it in place, every row
// kept, and from then on the keys compare as on a file.
TEST_P(ServidorTest, TabelaDaColacaoAntigaSoSeImportaDepoisDeAtualizada) {
  esvaziarBanco();
  consultar(
      u"CREATE COLLATION IF NOT EXISTS tarvo_sem_caixa (provider = icu, locale = "
      u"'und-u-ks-level2', "
      u"deterministic = false);"
      u"CREATE TABLE \"PRODUTOS\" (\"Acabamento\" varchar(50) COLLATE tarvo_sem_caixa NOT "
      u"NULL DEFAULT '', \"Codigo\" varchar(20) COLLATE tarvo_sem_caixa NOT NULL DEFAULT '', "
      u"\"Cor\" varchar(20) COLLATE tarvo_sem_caixa NOT NULL DEFAULT '', \"Embalagem\" "
      u"varchar(12) COLLATE tarvo_sem_caixa NOT NULL DEFAULT '', \"Preco\" numeric(19, 4) NOT "
      u"NULL DEFAULT 0);"
      u"CREATE UNIQUE INDEX \"ID_PRODUTO\" ON \"PRODUTOS\" (\"Acabamento\", \"Codigo\", "
      u"\"Cor\", \"Embalagem\");"
      u"INSERT INTO \"PRODUTOS\" VALUES ('FOSCO SEDOSO', 'A000001', 'AZ' || chr(173) || 'UL', "
      u"'GL', 7)"_s);
  lista(u"a.txt"_s, u"A"_s, 2, 50);

  auto recusada = cli({u"importar"_s, u"a.txt"_s});
  EXPECT_EQ(recusada->esperar(), 1);
  const QString erros = QString::fromUtf8(recusada->erros());
  EXPECT_TRUE(erros.contains(u"criar-banco --atualizar"_s)) << erros.toStdString();
  EXPECT_EQ(contar(), 1);
  auto comparada = cli({u"comparar"_s, u"a.txt"_s});
  EXPECT_EQ(comparada->esperar(), 0) << comparada->erros().toStdString();

  auto atualizada = cli({u"criar-banco"_s, u"--atualizar"_s});
  ASSERT_EQ(atualizada->esperar(), 0) << atualizada->erros().toStdString();
  EXPECT_TRUE(atualizada->saida().contains("atualizada")) << atualizada->saida().toStdString();
  EXPECT_EQ(contar(), 1);

  // The soft hyphen now tells two keys apart; letter case still does not.
  auto importada = cli({u"importar"_s, u"a.txt"_s});
  ASSERT_EQ(importada->esperar(), 0) << importada->erros().toStdString();
  EXPECT_EQ(contar(), 3);
  auto deNovo = cli({u"importar"_s, u"a.txt"_s});
  ASSERT_EQ(deNovo->esperar(), 0) << deNovo->erros().toStdString();
  EXPECT_EQ(resumoDe(deNovo->saida(), u"a.txt"_s).atualizados, 2);
  EXPECT_EQ(contar(), 3);

  auto semNada = cli({u"criar-banco"_s, u"--atualizar"_s});
  ASSERT_EQ(semNada->esperar(), 0) << semNada->erros().toStdString();
  EXPECT_TRUE(semNada->saida().contains("nada mudou")) << semNada->saida().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servidor, ServidorTest, ::testing::Values("postgres"), nomeDoMotor);

}  // namespace
