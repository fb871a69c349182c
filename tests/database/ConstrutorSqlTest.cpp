// The statements the builder writes, run on each engine's own connection: what the engines and
// their recordsets send must be taken by both, and do the same on both.
#include "TesteComBanco.h"
#include "database/ConstrutorSql.h"
#include "database/postgres/Postgres.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "produtos/Produtos.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class ConstrutorSqlTest : public TesteComBanco {
 protected:
  const Dialeto& dialeto() const { return noServidor() ? postgres::dialeto() : sqlite::dialeto(); }

  // Runs `sql` with text parameters on a connection of the engine's own: the rows it changed,
  // or with `lido`, the first value of the first row it returned.
  int64_t executar(const QString& sql, const QStringList& parametros = {},
                   QString* lido = nullptr) {
    if (noServidor()) {
      postgres::Conexao c = postgres::conectar(destino(), bancoNoServidor().nome());
      std::vector<QByteArray> valores;
      for (const QString& parametro : parametros) valores.push_back(parametro.toUtf8());
      postgres::Resultado r = postgres::executarComParametros(c.get(), sql, valores, {});
      if (lido) *lido = PQntuples(r.get()) > 0 ? postgres::texto(r.get(), 0, 0) : QString();
      return QByteArray(PQcmdTuples(r.get())).toLongLong();
    }
    auto banco =
        sqlite::abrirArquivo(destino(), DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
    sqlite3* c = banco->conexao();
    sqlite::Instrucao instrucao = sqlite::preparar(c, sql, {});
    for (qsizetype i = 0; i < parametros.size(); ++i) {
      sqlite::vincularTexto(instrucao.get(), static_cast<int>(i + 1), parametros[i]);
    }
    const int rc = sqlite3_step(instrucao.get());
    sqlite::check(c, rc, {});
    if (lido) {
      *lido = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(
                                     sqlite3_column_text(instrucao.get(), 0)))
                               : QString();
    }
    return sqlite3_changes(c);
  }
  QString ler(const QString& sql, const QStringList& parametros = {}) {
    QString lido;
    executar(sql, parametros, &lido);
    return lido;
  }
  // An amount as a parameter: integers of ten-thousandths in the file, decimals on the server.
  QString preco(int dezMilesimos) const {
    return noServidor() ? QString::number(dezMilesimos / 10000.0, 'f', 4)
                        : QString::number(dezMilesimos);
  }
};

TEST_P(ConstrutorSqlTest, CadaInstrucaoFazOMesmoNosDoisMotores) {
  const Dialeto& d = dialeto();
  const QString tabela = produtos::tabela();
  const QStringList chaves = produtos::definicao().camposDoIndice;
  const QStringList todos = chaves + QStringList{produtos::preco()};
  // The unique index's columns, as the engine's table holds them.
  QStringList alvos;
  for (const QString& chave : chaves) alvos << d.chaveDoIndice.arg(d.citar(chave));
  const sql::AoConflito atualizaPreco{alvos, {produtos::preco()}, {}};
  struct Passo {
    const char* oQue;
    QString sql;
    QStringList parametros;
    int64_t mudadas;
    QStringList linhas;  // the table after it
  };
  const Passo passos[] = {
      {"an insert of some fields",
       sql::inserir(d, tabela, {u"Codigo"_s, u"Preco"_s}),
       {u"A1"_s, preco(7)},
       1,
       {u"|A1|||7"_s}},
      {"an upsert of a key known in another case",
       sql::inserir(d, tabela, todos, atualizaPreco),
       {u""_s, u"a1"_s, u""_s, u""_s, preco(9)},
       1,
       {u"|A1|||9"_s}},
      {"an upsert of a new key",
       sql::inserir(d, tabela, todos, atualizaPreco),
       {u""_s, u"A2"_s, u""_s, u""_s, preco(3)},
       1,
       {u"|A1|||9"_s, u"|A2|||3"_s}},
      {"an insert of defaults",
       sql::inserir(d, tabela, {}),
       {},
       1,
       {u"||||0"_s, u"|A1|||9"_s, u"|A2|||3"_s}},
  };
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.oQue);
    EXPECT_EQ(executar(passo.sql, passo.parametros), passo.mudadas) << passo.sql.toStdString();
    EXPECT_EQ(linhas(), passo.linhas);
  }

  // Updates find their row by the row id the engine names it by (a server's moves with every
  // update: it is read again before each).
  const auto idDeA2 = [&] {
    return ler(u"SELECT "_s + d.idDaLinha + u" FROM "_s + d.citar(tabela) + u" WHERE "_s +
                   sql::igual(d, u"Codigo"_s, 1),
               {u"A2"_s});
  };
  EXPECT_EQ(executar(sql::atualizar(d, tabela, {u"Cor"_s, u"Embalagem"_s}),
                     {u"AZUL"_s, u"GL"_s, idDeA2()}),
            1);
  EXPECT_EQ(linhas(), QStringList({u"||||0"_s, u"|A1|||9"_s, u"|A2|AZUL|GL|3"_s}));
  // Nothing given still writes the row, and only it.
  EXPECT_EQ(executar(sql::atualizar(d, tabela, {}, {}, noServidor() ? u"Codigo"_s : QString()),
                     {idDeA2()}),
            1);
  EXPECT_EQ(linhas(), QStringList({u"||||0"_s, u"|A1|||9"_s, u"|A2|AZUL|GL|3"_s}));

  // A copy by field name into a table of other order, with a field set apart and a condition.
  DefinicaoDeTabela copia = produtos::definicao();
  copia.nome = u"COPIA"_s;
  copia.indice = u"ID_COPIA"_s;
  std::reverse(copia.campos.begin(), copia.campos.end());
  executar(sql::criarTabela(d, copia));
  EXPECT_EQ(executar(sql::copiarLinhas(d, copia.nome, tabela, {u"Codigo"_s, u"Cor"_s},
                                       {{u"Acabamento"_s, d.parametro(1)}},
                                       sql::igual(d, u"Codigo"_s, 2)),
                     {u"FOSCO"_s, u"A2"_s}),
            1);
  EXPECT_EQ(ler(u"SELECT "_s + d.citar(u"Acabamento"_s) + u" || '|' || "_s + d.citar(u"Codigo"_s) +
                u" || '|' || "_s + d.citar(u"Cor"_s) + u" FROM "_s + d.citar(copia.nome)),
            u"FOSCO|A2|AZUL"_s);

  EXPECT_EQ(executar(sql::apagarTudo(d, tabela)), 3);
  EXPECT_TRUE(linhas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, ConstrutorSqlTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace
