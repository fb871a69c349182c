#include "ContadorDeSincronias.h"
#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "TesteComBanco.h"
#include "database/sqlite/Sqlite.h"
#include "import/BancoDoPrograma.h"
#include "import/ImportarArquivos.h"
#include "import/TextosDoProgresso.h"
#include "produtos/ExportarCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A run as a script: the lists a host would ask for, and a log of what the run told it and
// how it ended.
class Roteiro final : public ObservadorDaImportacao {
 public:
  struct Entrada {
    QString nome;
    bool selecionada = true;
  };

  QList<Entrada> arquivos;
  QString pastaAtual = u"tabelas"_s;
  bool apagar = false;
  int pontos = 0;
  QStringList registro;  // what the run did, in order, per-line progress left out
  QStringList progressoDeLinhas;
  int turnos = 0;
  std::function<void(int turno)> aoCederTurno;  // runs inside each yield
  QStringList erroEm;
  QStringList resumos;  // "file: lines read, rows added, rows updated", one per file done
  std::function<void()> aoTerminar;  // once the run returned, before its message is logged
  ResultadoDaImportacao resultado;

  // The run of the selected lists of `pastaAtual`; its closing message logged as a host shows
  // it ("info: ..." or "erro: ..."), and where an error stopped it in erroEm.
  const ResultadoDaImportacao& executar(DBEngine& motor) {
    PedidoDeImportacao pedido;
    for (const Entrada& entrada : std::as_const(arquivos)) {
      pedido.listas.append({pastaAtual + u'/' + entrada.nome, entrada.nome});
    }
    pedido.selecionada = [this](int i) { return arquivos[i].selecionada; };
    pedido.zerar = apagar;
    pedido.pontosDeRestauracao = pontos;
    resultado = pImportarArquivos(pedido, *this, motor);
    if (aoTerminar) aoTerminar();
    if (resultado.erro) {
      erroEm << u"%1 em %2:%3"_s.arg(resultado.erro->numero())
                    .arg(resultado.caminho)
                    .arg(resultado.linha);
    }
    if (resultado.fim != ResultadoDaImportacao::Fim::Interrompida) {
      registro << (iconeDoResultado(resultado) == IconeDaMensagem::Critico ? u"erro: "_s
                                                                           : u"info: "_s) +
                      mensagemDoResultado(resultado);
    }
    return resultado;
  }

  void execucaoIniciada() override { registro << u"início"_s; }
  void faseIniciada(const QString& texto) override { registro << u"fase: "_s + texto; }
  void linhaLida(const QString& progresso, int64_t) override { progressoDeLinhas << progresso; }
  Clock& relogio() override { return relogio_; }
  void yieldToEvents() override {
    ++turnos;
    if (aoCederTurno) aoCederTurno(turnos);
  }
  void arquivoConcluido(const ResumoArquivo& resumo) override {
    resumos << u"%1: %2 linhas, %3 incluídos, %4 atualizados"_s
                   .arg(QFileInfo(resumo.caminho).fileName())
                   .arg(resumo.linhas)
                   .arg(resumo.incluidos)
                   .arg(resumo.atualizados);
    if (resumo.repetidas + resumo.cortadas > 0) {
      resumos.last() += u", %1 repetidas, %2 cortadas"_s.arg(resumo.repetidas).arg(resumo.cortadas);
    }
    if (resumo.linhasCortadas > 0) {
      resumos.last() += u", %1 linha final cortada"_s.arg(resumo.linhasCortadas);
    }
  }
  QStringList avisos;
  void chaveRepetida(const ChaveRepetida& r) override {
    avisos << u"repetida %1 %2:%3 %4 -> %5:%6 %7"_s
                  .arg(r.chave, QFileInfo(r.caminhoAnterior).fileName())
                  .arg(r.linhaAnterior)
                  .arg(r.precoAnterior.paraTexto(), QFileInfo(r.caminho).fileName())
                  .arg(r.linha)
                  .arg(r.preco.paraTexto());
  }
  void chaveCortada(const ChaveCortada& c) override {
    avisos << u"cortada %1 %2:%3 %4"_s.arg(c.chave, QFileInfo(c.caminho).fileName())
                  .arg(c.linha)
                  .arg(c.campos.join(u','));
  }
  void listaCortada(const ListaCortada& c) override {
    avisos << u"lista cortada %1:%2 %3 %4"_s.arg(QFileInfo(c.caminho).fileName())
                  .arg(c.linha)
                  .arg(c.chave, c.preco.paraTexto());
  }

 private:
  RelogioRapido relogio_;
};

const QString kSucesso = u"info: Importação realizada com sucesso."_s;

// The import run into a fresh database of each engine, from lists in the folder "tabelas".
class ImportarArquivosTest : public TesteComBanco {
 protected:
  void SetUp() override {
    TesteComBanco::SetUp();
    if (IsSkipped()) return;
    QDir(pasta().caminho()).mkdir(u"tabelas"_s);
  }

  void tabela(const QString& nome, const QStringList& corpo) {
    pasta().escrever(u"tabelas/"_s + nome, tabelaDePrecos(corpo));
  }

  // A file with a finish title, the column title and `quantos` entries of code prefix `p`.
  void tabelaSimples(const QString& nome, const QString& acabamento, const QString& p,
                     int quantos) {
    QStringList corpo{acabamento, colunasPadrao(), QString(60, u'-')};
    for (int i = 1; i <= quantos; ++i) {
      corpo << linhaDeDados(p + QString::number(i), u"AZUL"_s, u"GL"_s,
                            QString::number(i) + u".50"_s);
    }
    tabela(nome, corpo);
  }

  // Runs the import as the window does, with a new window: the files and the clearing box.
  void importar(const QList<Roteiro::Entrada>& arquivos, bool apagar = false, int pontos = 0) {
    roteiro_ = Roteiro();
    roteiro_.arquivos = arquivos;
    roteiro_.apagar = apagar;
    roteiro_.pontos = pontos;
    roteiro_.executar(motor());
  }

  // How many times the engine gave back the room of deleted rows: a compaction of the file
  // leaves its backup beside it; the server vacuums the table.
  int compactacoes() {
    if (noServidor()) {
      return servidor()
          .consultar(u"SELECT vacuum_count FROM pg_stat_user_tables WHERE relname = 'PRODUTOS'"_s,
                     bancoNoServidor().nome())
          .toInt();
    }
    return QFile::exists(u"Paletra.BAK"_s) ? 1 : 0;
  }

  Roteiro roteiro_;
};

// What only the run's own logic, or a database file, has: on the file engine alone.
class ImportarArquivosArquivoTest : public ImportarArquivosTest {
 protected:
  QString qualMotor() const override { return u"sqlite"_s; }
};

TEST_P(ImportarArquivosTest, ImportaOsSelecionadosComProgressoEMensagem) {
  tabelaSimples(u"a.txt"_s, u"ACRÍLICO FOSCO SEDOSO"_s, u"A"_s, 2);
  tabelaSimples(u"b.txt"_s, u"ESMALTE BRILHANTE"_s, u"B"_s, 1);
  tabelaSimples(u"c.txt"_s, u"NÃO SELECIONADO"_s, u"C"_s, 1);
  roteiro_.arquivos = {{u"a.txt"_s}, {u"c.txt"_s, false}, {u"b.txt"_s}};

  roteiro_.executar(motor());

  EXPECT_EQ(roteiro_.registro,
            QStringList({u"início"_s, u"fase: "_s + textos_do_progresso::importando(), kSucesso}));
  EXPECT_EQ(linhas(), QStringList({u"ACRÍLICO FOSCO SEDOSO|A1|AZUL|GL|15000"_s,
                                   u"ACRÍLICO FOSCO SEDOSO|A2|AZUL|GL|25000"_s,
                                   u"ESMALTE BRILHANTE|B1|AZUL|GL|15000"_s}));
  // One text per line, counted from 1 again in each file; 13 heading lines + 3 + entries.
  ASSERT_EQ(roteiro_.progressoDeLinhas.size(), 18 + 17);
  EXPECT_EQ(roteiro_.progressoDeLinhas.first(), textos_do_progresso::daLinha(u"a.txt", 1));
  EXPECT_EQ(roteiro_.progressoDeLinhas[17], textos_do_progresso::daLinha(u"a.txt", 18));
  EXPECT_EQ(roteiro_.progressoDeLinhas.last(), textos_do_progresso::daLinha(u"b.txt", 17));
  EXPECT_EQ(roteiro_.resumos, QStringList({u"a.txt: 18 linhas, 2 incluídos, 0 atualizados"_s,
                                           u"b.txt: 17 linhas, 1 incluídos, 0 atualizados"_s}));
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";

  // The same files again: every entry is an update, and each file counts its own.
  importar({{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s}});
  EXPECT_EQ(roteiro_.resumos, QStringList({u"a.txt: 18 linhas, 0 incluídos, 2 atualizados"_s,
                                           u"b.txt: 17 linhas, 0 incluídos, 1 atualizados"_s,
                                           u"c.txt: 17 linhas, 1 incluídos, 0 atualizados"_s}));
  EXPECT_EQ(linhas().size(), 4);
}

TEST_P(ImportarArquivosTest, CedeTurnoNaPrimeiraLinhaEACada500) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1200 - 16);  // 1200 lines in all
  roteiro_.arquivos = {{u"a.txt"_s}};
  QStringList linhasNosTurnos;
  roteiro_.aoCederTurno = [&](int) {
    linhasNosTurnos << (roteiro_.progressoDeLinhas.isEmpty() ? u"-"_s
                                                             : roteiro_.progressoDeLinhas.last());
  };
  roteiro_.executar(motor());
  // The database check and the file check yield once each, before any line.
  EXPECT_EQ(linhasNosTurnos, QStringList({u"-"_s, u"-"_s, textos_do_progresso::daLinha(u"a.txt", 1),
                                          textos_do_progresso::daLinha(u"a.txt", 500),
                                          textos_do_progresso::daLinha(u"a.txt", 1000)}));
  EXPECT_EQ(linhas().size(), 1200 - 16);
}

TEST_P(ImportarArquivosTest, ZerarEsvaziaAntesECompactaDepois) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  importar({{u"a.txt"_s}});
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);

  importar({{u"b.txt"_s}}, true);

  EXPECT_EQ(roteiro_.registro,
            QStringList({u"início"_s, u"fase: "_s + textos_do_progresso::zerando(),
                         u"fase: "_s + textos_do_progresso::importando(),
                         u"fase: "_s + textos_do_progresso::compactando(), kSucesso}));
  EXPECT_EQ(linhas(), QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
  EXPECT_EQ(compactacoes(), 1);
  if (!noServidor()) {
    // The backup is the database as it stood after the import, before compaction.
    EXPECT_EQ(linhasDeProdutos(u"Paletra.BAK"_s),
              QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
    EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s));
  }
}

// While the user reads the closing message, the run holds nothing: a restore or another
// clearing run from elsewhere is not refused because a box is open.
TEST_P(ImportarArquivosTest, ReservaDevolvidaAntesDaMensagem) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabela(u"ruim.txt"_s, {u"FOSCO SEDOSO"_s, colunasPadrao(),
                         linhaDeDados(u"R1"_s, u"AZUL"_s, u"GL"_s, u"1,2,3"_s)});
  for (const QString& lista : {u"a.txt"_s, u"ruim.txt"_s}) {
    for (const bool apagar : {false, true}) {
      SCOPED_TRACE(lista.toStdString() + (apagar ? " zerando" : ""));
      roteiro_ = Roteiro();
      roteiro_.arquivos = {{lista}};
      roteiro_.apagar = apagar;
      int tomadas = 0;
      roteiro_.aoTerminar = [&] {
        EXPECT_NO_THROW(motor().reservar(DBEngine::ModoDeReserva::Exclusiva));
        ++tomadas;
      };
      roteiro_.executar(motor());
      EXPECT_EQ(tomadas, 1);
      EXPECT_EQ(roteiro_.registro.last().startsWith(u"erro:"_s), lista == u"ruim.txt"_s);
    }
  }
}

TEST_P(ImportarArquivosTest, NadaSelecionadoComZerarAindaEsvaziaECompacta) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  importar({{u"a.txt"_s}});
  importar({{u"a.txt"_s, false}}, true);
  EXPECT_EQ(roteiro_.registro.last(), kSucesso);
  EXPECT_TRUE(linhas().isEmpty());
  EXPECT_EQ(compactacoes(), 1);
}

TEST_P(ImportarArquivosTest, ErroNoTerceiroArquivoMantemOQueFoiGravado) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  tabela(u"c.txt"_s,
         {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"C1"_s, u"AZUL"_s, u"GL"_s, u"1.00"_s),
          linhaDeDados(u"C2"_s, u"AZUL"_s, u"GL"_s, u"1,234.50"_s),
          linhaDeDados(u"C3"_s, u"AZUL"_s, u"GL"_s, u"3.00"_s)});
  roteiro_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s}};
  roteiro_.apagar = true;

  roteiro_.executar(motor());

  EXPECT_EQ(roteiro_.registro.mid(roteiro_.registro.size() - 1),
            QStringList({u"erro: Ocorreu o erro 13 - Tipos incompatíveis: Preco \"1,234.50\"\n"
                         u"Arquivo c.txt, linha 17"_s}));
  EXPECT_EQ(roteiro_.erroEm, QStringList({u"13 em tabelas/c.txt:17"_s}));
  EXPECT_EQ(linhas(),
            QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s, u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s,
                         u"FOSCO SEDOSO|C1|AZUL|GL|10000"_s}));
  EXPECT_EQ(compactacoes(), 0) << "no compaction after an error";
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";
}

// The database refuses one row in the middle of a group, while an engine that sends rows ahead
// has more in flight behind it: the error names that row's line, every row before it stays and
// none after it.
TEST_P(ImportarArquivosTest, LinhaRecusadaPeloBancoNomeiaASuaLinha) {
  executarComoOutroPrograma(
      porMotor(u"CREATE TRIGGER recusa BEFORE INSERT ON PRODUTOS WHEN NEW.Codigo = 'C500' BEGIN "
               u"SELECT RAISE(ABORT, 'C500 recusado'); END"_s,
               u"CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS "
               u"'BEGIN IF NEW.\"Codigo\" = ''C500'' THEN RAISE EXCEPTION ''C500 recusado''; "
               u"END IF; RETURN NEW; END';"
               u"CREATE TRIGGER recusa BEFORE INSERT ON \"PRODUTOS\" FOR EACH ROW EXECUTE FUNCTION "
               u"recusa()"_s));
  constexpr int kEntradas = 700;
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabelaSimples(u"c.txt"_s, u"FOSCO SEDOSO"_s, u"C"_s, kEntradas);

  importar({{u"a.txt"_s}, {u"c.txt"_s}});

  // 13 heading lines, the finish and column titles, the separator: C500 is line 516.
  EXPECT_EQ(roteiro_.erroEm, QStringList({u"3000 em tabelas/c.txt:516"_s}));
  ASSERT_FALSE(roteiro_.registro.isEmpty());
  EXPECT_TRUE(roteiro_.registro.last().startsWith(u"erro: Ocorreu o erro 3000 - "_s));
  EXPECT_TRUE(roteiro_.registro.last().contains(u"C500 recusado"_s));
  EXPECT_TRUE(roteiro_.registro.last().endsWith(u"\nArquivo c.txt, linha 516"_s))
      << roteiro_.registro.last().toStdString();
  EXPECT_EQ(roteiro_.resumos, QStringList({u"a.txt: 17 linhas, 1 incluídos, 0 atualizados"_s}));
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";

  QStringList antes = {u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s};
  for (int i = 1; i < 500; ++i) {
    antes << u"FOSCO SEDOSO|C%1|AZUL|GL|%2"_s.arg(i).arg(i * 10'000 + 5'000);
  }
  QStringList gravadas = linhas();
  gravadas.sort();
  antes.sort();
  EXPECT_EQ(gravadas, antes);
}

// The inherited rules that write one key twice (a finish title holding "EMBALAGEM" is no
// title; keys cut to the fields' sizes) are kept, but every key written again with another
// price, and every key cut, is told with its lines and prices, across files too; the same price
// again is no news. A key cut is told as it is read, a key written again once its entry is
// committed (a list's entries at the latest by its end).
TEST_P(ImportarArquivosTest, ChavesRepetidasECortadasSaoAvisadas) {
  tabela(u"a.txt"_s,
         {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"A1"_s, u"AZUL"_s, u"GL"_s, u"10.00"_s),
          linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"20.00"_s), u"FOSCO EMBALAGEM ECONOMICA"_s,
          linhaDeDados(u"A1"_s, u"azul"_s, u"GL"_s, u"11.00"_s),
          linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"20.00"_s)});
  // A column title wider than the code's field: codes that differ past 20 characters merge.
  const QString largo = u"KEY 1"_s + QString(20, u' ') + u"KEY 2                 EMBALAGEM"_s;
  const auto linhaLarga = [](const QString& codigo, const QString& preco) {
    return codigo.leftJustified(25) + u"AZUL"_s.leftJustified(22) + u"GL       "_s +
           preco.rightJustified(12);
  };
  tabela(u"b.txt"_s, {u"FOSCO SEDOSO"_s, largo, linhaLarga(u"A1"_s, u"12.00"_s),
                      linhaLarga(u"ABCDEFGHIJKLMNOPQRSTU1"_s, u"5.00"_s),
                      linhaLarga(u"ABCDEFGHIJKLMNOPQRSTU2"_s, u"6.00"_s)});

  importar({{u"a.txt"_s}, {u"b.txt"_s}});

  ASSERT_FALSE(roteiro_.registro.isEmpty());
  EXPECT_EQ(roteiro_.registro.last(), kSucesso);
  EXPECT_EQ(
      roteiro_.avisos,
      QStringList({u"repetida (FOSCO SEDOSO, A1, azul, GL) a.txt:16 10.0000 -> a.txt:19 11.0000"_s,
                   u"cortada (FOSCO SEDOSO, ABCDEFGHIJKLMNOPQRST, AZUL, GL) b.txt:17 Codigo"_s,
                   u"cortada (FOSCO SEDOSO, ABCDEFGHIJKLMNOPQRST, AZUL, GL) b.txt:18 Codigo"_s,
                   u"repetida (FOSCO SEDOSO, A1, AZUL, GL) a.txt:19 11.0000 -> b.txt:16 12.0000"_s,
                   u"repetida (FOSCO SEDOSO, ABCDEFGHIJKLMNOPQRST, AZUL, GL) b.txt:17 5.0000 -> "
                   u"b.txt:18 6.0000"_s}));
  EXPECT_EQ(
      roteiro_.resumos,
      QStringList({u"a.txt: 20 linhas, 2 incluídos, 2 atualizados, 1 repetidas, 0 cortadas"_s,
                   u"b.txt: 18 linhas, 1 incluídos, 2 atualizados, 2 repetidas, 2 cortadas"_s}));
  EXPECT_EQ(linhas(),
            QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|120000"_s, u"FOSCO SEDOSO|A2|AZUL|GL|200000"_s,
                         u"FOSCO SEDOSO|ABCDEFGHIJKLMNOPQRST|AZUL|GL|60000"_s}));
}

// Another program made the code's field smaller than the tool's (10): the engine cuts the keys
// to it, so every key cut by it is named as stored, and codes that differ only past it are one
// product, named as a key written twice.
TEST_P(ImportarArquivosTest, CampoMenorDaTabelaCortaChavesComAviso) {
  esvaziarBanco();
  executarComoOutroPrograma(
      u"CREATE TABLE \"PRODUTOS\" (\"Acabamento\" varchar(50), \"Codigo\" varchar(10), "
      u"\"Cor\" varchar(20), \"Embalagem\" varchar(12), \"Preco\" numeric(19, 4));"
      u"CREATE UNIQUE INDEX \"ID_PRODUTO\" ON \"PRODUTOS\" (\"Acabamento\", \"Codigo\", "
      u"\"Cor\", \"Embalagem\")"_s);
  // Codes of 11 characters, cut by the table alone.
  tabela(u"a.txt"_s,
         {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"A1"_s, u"AZUL"_s, u"GL"_s, u"1.00"_s),
          linhaDeDados(u"ABCDEFGHIJK"_s, u"AZUL"_s, u"GL"_s, u"2.00"_s),
          linhaDeDados(u"ABCDEFGHIJL"_s, u"AZUL"_s, u"GL"_s, u"3.00"_s)});
  // A code of 22, cut by the tool's size and again by the table's.
  const QString largo = u"KEY 1"_s + QString(20, u' ') + u"KEY 2                 EMBALAGEM"_s;
  tabela(u"b.txt"_s, {u"FOSCO SEDOSO"_s, largo,
                      u"ABCDEFGHIJKLMNOPQRSTU1"_s.leftJustified(25) + u"AZUL"_s.leftJustified(22) +
                          u"GL       "_s + u"5.00"_s.rightJustified(12)});

  importar({{u"a.txt"_s}, {u"b.txt"_s}});

  ASSERT_FALSE(roteiro_.registro.isEmpty());
  EXPECT_EQ(roteiro_.registro.last(), kSucesso);
  const QString cortada = u"(FOSCO SEDOSO, ABCDEFGHIJ, AZUL, GL)"_s;
  EXPECT_EQ(roteiro_.avisos,
            QStringList({u"cortada %1 a.txt:17 Codigo"_s.arg(cortada),
                         u"cortada %1 a.txt:18 Codigo"_s.arg(cortada),
                         u"repetida %1 a.txt:17 2.0000 -> a.txt:18 3.0000"_s.arg(cortada),
                         u"cortada %1 b.txt:16 Codigo"_s.arg(cortada),
                         u"repetida %1 a.txt:18 3.0000 -> b.txt:16 5.0000"_s.arg(cortada)}));
  EXPECT_EQ(
      roteiro_.resumos,
      QStringList({u"a.txt: 18 linhas, 2 incluídos, 1 atualizados, 1 repetidas, 2 cortadas"_s,
                   u"b.txt: 16 linhas, 0 incluídos, 1 atualizados, 1 repetidas, 1 cortadas"_s}));
  EXPECT_EQ(linhas(), QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|10000"_s,
                                   u"FOSCO SEDOSO|ABCDEFGHIJ|AZUL|GL|50000"_s}));
}

// A list cut in the middle of its last line (a stream's writer killed, a download cut) would
// store a cut price, "20." of "20.50": a priced last line without its line end is named, counted
// and not written, the table keeping the price it had. A whole list ends with a line end, and a
// closing line without one, holding no price, is no news.
TEST_P(ImportarArquivosTest, UltimaLinhaCortadaNaoEhGravada) {
  tabela(u"antes.txt"_s, {u"FOSCO SEDOSO"_s, colunasPadrao(),
                          linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"19.00"_s)});
  const QByteArray inteira = tabelaDePrecos(
      {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"A1"_s, u"AZUL"_s, u"GL"_s, u"10.00"_s),
       linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"20.50"_s)});
  const QString gravadaInteira = u"FOSCO SEDOSO|A2|AZUL|GL|205000"_s;
  const QString mantida = u"FOSCO SEDOSO|A2|AZUL|GL|190000"_s;
  const struct {
    const char* nome;
    QByteArray conteudo;
    QString a2;
    QStringList avisos;
  } casos[] = {
      {"cortada.txt",
       inteira.chopped(4),
       mantida,
       {u"lista cortada cortada.txt:17 (FOSCO SEDOSO, A2, AZUL, GL) 20.0000"_s}},
      {"inteira.txt", inteira, gravadaInteira, {}},
      {"so-cr.txt", inteira.chopped(1), gravadaInteira, {}},
      {"fecho-sem-fim.txt", inteira + "Fim da tabela.", gravadaInteira, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    executarComoOutroPrograma(porMotor(u"DELETE FROM PRODUTOS"_s, u"DELETE FROM \"PRODUTOS\""_s));
    importar({{u"antes.txt"_s}});
    const QString nome = QString::fromLatin1(caso.nome);
    pasta().escrever(u"tabelas/"_s + nome, caso.conteudo);

    importar({{nome}});

    ASSERT_FALSE(roteiro_.registro.isEmpty());
    EXPECT_EQ(roteiro_.registro.last(), kSucesso);
    EXPECT_EQ(roteiro_.avisos, caso.avisos);
    const bool cortada = !caso.avisos.isEmpty();
    EXPECT_EQ(roteiro_.resumos.value(0).endsWith(u", 1 linha final cortada"_s), cortada)
        << roteiro_.resumos.value(0).toStdString();
    EXPECT_EQ(linhas(), QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|100000"_s, caso.a2}));
  }
}

// A clearing run whose lists hold no byte at all (a stream that produced nothing) is refused
// before anything changes: no clearing, no restore point, no compaction. A list with bytes, even
// without a priced entry, or a run that does not clear, goes on as ever.
TEST_P(ImportarArquivosTest, ZerarComListasVaziasEhRecusado) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  pasta().escrever(u"tabelas/vazia.txt"_s, {});
  pasta().escrever(u"tabelas/outra.txt"_s, {});
  pasta().escrever(u"tabelas/texto.txt"_s, "isto n\xe3o \xe9 uma tabela\r\n");
  const QString uma =
      u"erro: A tabela não foi zerada: a lista \"vazia.txt\" está vazia (não tem nenhum byte), "
      u"e zerar com ela deixaria a tabela sem produtos. Nada foi mudado.\nConfira de onde veio a "
      u"lista (um nome errado num arquivo compactado, um download que falhou)."_s;
  const QString duas =
      u"erro: A tabela não foi zerada: as listas \"vazia.txt\", \"outra.txt\" estão vazias (não "
      u"têm nenhum byte), e zerar com elas deixaria a tabela sem produtos. Nada foi mudado.\n"
      u"Confira de onde vieram as listas (um nome errado num arquivo compactado, um download que "
      u"falhou)."_s;
  const struct {
    const char* nome;
    QList<Roteiro::Entrada> arquivos;
    bool apagar;
    QString recusa;  // empty: the run goes on
  } casos[] = {
      {"uma vazia", {{u"vazia.txt"_s}, {u"a.txt"_s, false}}, true, uma},
      {"duas vazias e uma que sumiu",
       {{u"vazia.txt"_s}, {u"sumiu.txt"_s}, {u"outra.txt"_s}},
       true,
       duas},
      {"vazia e uma sem preço", {{u"vazia.txt"_s}, {u"texto.txt"_s}}, true, {}},
      {"vazia sem zerar", {{u"vazia.txt"_s}}, false, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    importar({{u"a.txt"_s}});
    const int compactadas = compactacoes();
    const size_t pontos = motor().listarPontos(u"PRODUTOS"_s).size();

    importar(caso.arquivos, caso.apagar, 3);

    if (caso.recusa.isEmpty()) {
      ASSERT_FALSE(roteiro_.registro.isEmpty());
      EXPECT_EQ(roteiro_.registro.last(), kSucesso);
      EXPECT_EQ(linhas().size(), caso.apagar ? 0 : 2);
      continue;
    }
    EXPECT_EQ(roteiro_.registro, QStringList({caso.recusa}));
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(motor().listarPontos(u"PRODUTOS"_s).size(), pontos);
    EXPECT_EQ(compactacoes(), compactadas);
  }
}

// What would store a key other than the list's: bytes that are not UTF-8 in a list marked
// UTF-8 (never stored as replacement characters), and a NUL in a key (which one engine kept and
// the other cut). Both stop the run at their line with the rows before it kept.
TEST_P(ImportarArquivosTest, TextoQueNaoPodeSerChaveParaNaSuaLinha) {
  const QByteArray inicio = tabelaDePrecos(
      {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"A1"_s, u"AZUL"_s, u"GL"_s, u"1.00"_s)});
  QStringDecoder windows1252("windows-1252");
  const QByteArray inicioEmUtf8 = QString(windows1252(inicio)).toUtf8();
  const struct {
    const char* nome;
    QByteArray conteudo;
  } casos[] = {
      {"marcado.txt", "\xEF\xBB\xBF" + inicioEmUtf8 +
                          linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"2.00"_s).toUtf8() + "\r\n" +
                          linhaDeDados(u"A3"_s, u"AZÿ"_s, u"GL"_s, u"3.00"_s).toLatin1() + "\r\n"},
      {"nul.txt",
       inicio + linhaDeDados(u"A2"_s, u"AZUL"_s, u"GL"_s, u"2.00"_s).toLatin1() + "\r\n" +
           linhaDeDados(u"A3"_s, u"AZ"_s + QChar(0) + u"UL"_s, u"GL"_s, u"3.00"_s).toLatin1() +
           "\r\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString nome = QString::fromLatin1(caso.nome);
    pasta().escrever(u"tabelas/"_s + nome, caso.conteudo);
    importar({{nome}});
    EXPECT_EQ(roteiro_.erroEm, QStringList({u"13 em tabelas/%1:18"_s.arg(nome)}));
    EXPECT_EQ(linhas(), QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|10000"_s,
                                     u"FOSCO SEDOSO|A2|AZUL|GL|20000"_s}));
    executarComoOutroPrograma(porMotor(u"DELETE FROM PRODUTOS"_s, u"DELETE FROM \"PRODUTOS\""_s));
  }
}

TEST_P(ImportarArquivosTest, ProgramaFechadoDuranteUmTurnoParaSemMensagemNemCompactacao) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 600);
  roteiro_.arquivos = {{u"a.txt"_s}};
  roteiro_.apagar = true;
  roteiro_.aoCederTurno = [&](int turno) {
    if (turno == 4) throw ProgramaEncerrado{};  // at line 500
  };
  EXPECT_EQ(roteiro_.executar(motor()).fim, ResultadoDaImportacao::Fim::Interrompida);
  EXPECT_FALSE(roteiro_.registro.last().startsWith(u"info"_s));
  EXPECT_FALSE(roteiro_.registro.last().startsWith(u"erro"_s));
  EXPECT_EQ(linhas().size(), 500 - 16);
  EXPECT_EQ(compactacoes(), 0);
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";
}

TEST_P(ImportarArquivosTest, BancoSemTabelaOuSemIndice) {
  const std::pair<const char16_t*, int> casos[] = {
      {u"CREATE TABLE OUTRA (x integer)", 3078},
      {u"CREATE TABLE \"PRODUTOS\" (\"Acabamento\" varchar(50), \"Codigo\" varchar(20), "
       u"\"Cor\" varchar(20), \"Embalagem\" varchar(12), \"Preco\" numeric(19, 4))",
       3800},
  };
  for (const auto& [esquema, numero] : casos) {
    esvaziarBanco();
    executarComoOutroPrograma(QString::fromUtf16(esquema));
    importar({});
    EXPECT_TRUE(roteiro_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(numero)))
        << roteiro_.registro.last().toStdString();
  }
}

// Another program's table whose fields are of other types than the tool's: the server takes
// each entry as those types, with their sizes and precisions, as a single value would be taken.
TEST_P(ImportarArquivosTest, TabelaDeOutrosTiposNoServidor) {
  if (!noServidor()) GTEST_SKIP() << "the file takes any value in any field";
  const std::pair<QString, QString> casos[] = {
      {u"char(20)"_s, u"numeric(12, 2)"_s},
      {u"text"_s, u"double precision"_s},
      {u"codigo_alheio"_s, u"numeric"_s},
  };
  // One entry: a list of one, which no two keys of its own can make fail.
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  for (const auto& [chave, preco] : casos) {
    SCOPED_TRACE(chave.toStdString());
    esvaziarBanco();
    executarComoOutroPrograma(
        u"CREATE DOMAIN codigo_alheio AS varchar(20);"
        u"CREATE TABLE \"PRODUTOS\" (\"Acabamento\" %1, \"Codigo\" %1, \"Cor\" %1, "
        u"\"Embalagem\" %1, \"Preco\" %2);"
        u"CREATE UNIQUE INDEX \"ID_PRODUTO\" ON \"PRODUTOS\" (\"Acabamento\", \"Codigo\", "
        u"\"Cor\", \"Embalagem\")"_s.arg(chave, preco));
    importar({{u"a.txt"_s}});
    EXPECT_EQ(roteiro_.registro.last(), kSucesso);
    EXPECT_EQ(servidor().consultar(u"SELECT count(*) || ' ' || sum(\"Preco\")::float8 || ' ' || "
                                   u"max(length(rtrim(\"Codigo\"))) FROM \"PRODUTOS\""_s,
                                   bancoNoServidor().nome()),
              u"1 1.5 2"_s);
  }
}

TEST_P(ImportarArquivosTest, TabelaQueNaoRecebeAsLinhasFalhaAntesDeZerar) {
  struct Caso {
    QString campos;  // those beside the four keys, in the engine's terms
    int numero;      // 0: the table takes the rows
  };
  const Caso casos[] = {
      {u""_s, 3265},  // no Preco
      {u", \"Preco\" numeric(19, 4), \"Fornecedor\" text NOT NULL"_s, 3314},
      {u", \"Preco\" numeric(19, 4), \"Fornecedor\" text NOT NULL DEFAULT 'Paletra'"_s, 0},
      // A key the engine fills itself: a row id of the file, an identity on the server.
      {porMotor(u", \"Preco\" numeric(19, 4), \"Id\" INTEGER PRIMARY KEY NOT NULL"_s,
                u", \"Preco\" numeric(19, 4), \"Id\" integer GENERATED ALWAYS AS IDENTITY "
                u"PRIMARY KEY"_s),
       0},
  };
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campos.toStdString());
    esvaziarBanco();
    // An old row that only a clearing would remove; Fornecedor is filled where it exists.
    const bool comFornecedor = caso.campos.contains(u"Fornecedor"_s);
    executarComoOutroPrograma(
        u"CREATE TABLE \"PRODUTOS\" (\"Acabamento\" varchar(50), \"Codigo\" varchar(20), "
        u"\"Cor\" varchar(20), \"Embalagem\" varchar(12)%1);"
        u"CREATE UNIQUE INDEX \"ID_PRODUTO\" ON \"PRODUTOS\" (\"Acabamento\", \"Codigo\", "
        u"\"Cor\", \"Embalagem\");"
        u"INSERT INTO \"PRODUTOS\" (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\"%2) "
        u"VALUES ('ANTIGO', 'X', '', ''%3)"_s.arg(caso.campos,
                                                  comFornecedor ? u", \"Fornecedor\""_s : u""_s,
                                                  comFornecedor ? u", 'Y'"_s : u""_s));
    importar({{u"a.txt"_s}}, true);
    // Counted by another program: the table may lack what the tool reads.
    const QString antigos = u"SELECT count(*) FROM \"PRODUTOS\" WHERE \"Acabamento\" = 'ANTIGO'"_s;
    const int restantes =
        noServidor() ? servidor().consultar(antigos, bancoNoServidor().nome()).toInt() : [&] {
          sqlite::Conexao c = sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READONLY);
          sqlite::Instrucao antigo = sqlite::preparar(c.get(), antigos, {});
          sqlite3_step(antigo.get());
          return sqlite3_column_int(antigo.get(), 0);
        }();
    if (caso.numero == 0) {
      EXPECT_EQ(roteiro_.registro.last(), kSucesso);
      EXPECT_EQ(restantes, 0);
    } else {
      EXPECT_TRUE(
          roteiro_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(caso.numero)))
          << roteiro_.registro.last().toStdString();
      EXPECT_EQ(restantes, 1) << "the old rows were cleared";
    }
  }
}

TEST_P(ImportarArquivosTest, ZerarPrecisaDoBancoSoParaSi) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  importar({{u"a.txt"_s}});
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  using Modo = DBEngine::ModoDeReserva;
  struct Caso {
    Modo outraExecucao;
    bool apagar;
    bool recusada;
  };
  const Caso casos[] = {
      {Modo::Compartilhada, true, true},    // a clearing while another run imports
      {Modo::Exclusiva, false, true},       // an import while another run clears
      {Modo::Exclusiva, true, true},        // two clearings
      {Modo::Compartilhada, false, false},  // imports side by side
  };
  for (const Caso& caso : casos) {
    std::unique_ptr<DBEngine::Reserva> outra = motor().reservar(caso.outraExecucao);
    importar({{u"b.txt"_s}}, caso.apagar);
    if (caso.recusada) {
      EXPECT_TRUE(roteiro_.registro.last().startsWith(u"erro: Ocorreu o erro 3045 - "_s))
          << roteiro_.registro.last().toStdString();
      EXPECT_EQ(linhas().size(), 2) << "the table changed";
    } else {
      EXPECT_EQ(roteiro_.registro.last(), kSucesso);
    }
  }
}

TEST_P(ImportarArquivosTest, PontoDeRestauracaoAntesDaPrimeiraMudanca) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  tabela(u"vazia.txt"_s, {u"FOSCO SEDOSO"_s, colunasPadrao()});
  const auto importarComPontos = [&](const QString& arquivo, bool apagar, int pontos) {
    importar({{arquivo}}, apagar, pontos);
    EXPECT_EQ(roteiro_.registro.last(), kSucesso);
  };
  const auto pontos = [&] { return motor().listarPontos(u"PRODUTOS"_s); };
  importarComPontos(u"a.txt"_s, false, 3);
  ASSERT_EQ(pontos().size(), 1u);
  EXPECT_EQ(pontos()[0].linhas, 0) << "the point holds the table as it was before the run";
  EXPECT_TRUE(roteiro_.registro.contains(u"fase: "_s + textos_do_progresso::criandoPonto()));

  importarComPontos(u"vazia.txt"_s, false, 3);
  EXPECT_EQ(pontos().size(), 1u) << "a run that changed nothing";

  // A clearing run: its point is taken before the clearing, with every row.
  importarComPontos(u"vazia.txt"_s, true, 3);
  ASSERT_EQ(pontos().size(), 2u);
  EXPECT_EQ(pontos()[0].linhas, 2);
  EXPECT_EQ(linhas().size(), 0);
  EXPECT_LT(roteiro_.registro.indexOf(u"fase: "_s + textos_do_progresso::criandoPonto()),
            roteiro_.registro.indexOf(u"fase: "_s + textos_do_progresso::zerando()));

  for (int i = 0; i < 3; ++i) importarComPontos(u"a.txt"_s, false, 3);
  EXPECT_EQ(pontos().size(), 3u) << "only the newest are kept";
  importarComPontos(u"a.txt"_s, false, 0);
  EXPECT_EQ(pontos().size(), 3u) << "0 makes none";
}

// A restore point the engine cannot make (the file: a full disk, as a file-size limit gives it;
// the server: a trigger refusing its row) stops the run before the table changes,
// naming the point rather than the line whose entry asked for it, and leaves no half copy of
// it, nor its journal, in the points' folder.
TEST_P(ImportarArquivosTest, PontoQueNaoPodeSerFeitoNomeiaOPontoENaoALinha) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  rlimit anterior{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
  const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
  if (noServidor()) {
    executarComoOutroPrograma(
        u"CREATE FUNCTION recusar() RETURNS trigger LANGUAGE plpgsql AS "
        u"$$BEGIN RAISE EXCEPTION 'sem pontos'; END$$; CREATE TRIGGER recusar BEFORE INSERT ON "
        u"\"PRODUTOS_PONTOS\" FOR EACH ROW EXECUTE FUNCTION recusar()"_s);
  } else {
    // Rows enough that the point's copy outgrows the limit its database file is under.
    executarComoOutroPrograma(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
        u"INSERT INTO PRODUTOS SELECT 'ACABAMENTO ' || i, 'C' || i, 'COR', 'GL', i FROM n"_s);
    rlimit limite = anterior;
    limite.rlim_cur = QFileInfo(u"Paletra.mdb"_s).size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
  }
  const QStringList antes = linhas();
  importar({{u"a.txt"_s}}, false, 3);
  ::setrlimit(RLIMIT_FSIZE, &anterior);
  std::signal(SIGXFSZ, sinalAnterior);

  ASSERT_EQ(roteiro_.erroEm.size(), 1);
  EXPECT_TRUE(roteiro_.erroEm[0].endsWith(u" em :0"_s)) << roteiro_.erroEm[0].toStdString();
  const QString mensagem = roteiro_.registro.last();
  EXPECT_TRUE(mensagem.startsWith(u"erro: "_s)) << mensagem.toStdString();
  EXPECT_TRUE(mensagem.contains(u"ponto de restauração"_s)) << mensagem.toStdString();
  EXPECT_FALSE(mensagem.contains(u"linha"_s)) << mensagem.toStdString();
  EXPECT_EQ(linhas(), antes);
  if (!noServidor()) {
    EXPECT_TRUE(roteiro_.erroEm[0].startsWith(u"3026 "_s) ||
                roteiro_.erroEm[0].startsWith(u"3043 "_s))
        << roteiro_.erroEm[0].toStdString();
    EXPECT_TRUE(mensagem.contains(u"Paletra.pontos'"_s)) << mensagem.toStdString();
    // Nothing of the point is left; the record of runs (execucoes.json) may say the run was.
    QStringList sobras = QDir(u"Paletra.pontos"_s).entryList(QDir::Files | QDir::Hidden);
    sobras.removeAll(u"execucoes.json"_s);
    EXPECT_EQ(sobras, QStringList());
  }
}

// Success means durable, and costs one flush: when the run reports it, its last commit has
// reached the disk (the file: its log synced after its last write, once for the run; the
// server: that commit made with synchronous_commit on, seen by a trigger deferred to the
// commit, while the groups before it commit without waiting). Another connection keeps the
// file open meanwhile, as another station would: no checkpoint at close syncs it instead.
TEST_P(ImportarArquivosTest, SucessoSoComAUltimaConfirmacaoNoDisco) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 3);
  tabelaSimples(u"b.txt"_s, u"ACETINADO"_s, u"B"_s, 3);
  tabelaSimples(u"c.txt"_s, u"BRILHANTE"_s, u"C"_s, 3);
  if (noServidor()) {
    executarComoOutroPrograma(
        u"CREATE TABLE sincronia (codigo text, valor text); "
        u"CREATE FUNCTION anotar() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN INSERT INTO "
        u"sincronia VALUES (NEW.\"Codigo\", current_setting('synchronous_commit')); "
        u"RETURN NEW; END$$; CREATE CONSTRAINT TRIGGER anotar AFTER INSERT OR UPDATE ON "
        u"\"PRODUTOS\" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION anotar()"_s);
  }
  ContadorDeSincronias log(u"-wal"_s);
  std::optional<bool> noDiscoNoSucesso;
  int sincronias = 0;
  executarComoOutroPrograma(porMotor(u"SELECT count(*) FROM PRODUTOS"_s, u"SELECT 1"_s), [&] {
    roteiro_ = Roteiro();
    roteiro_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s}};
    roteiro_.aoTerminar = [&] {
      noDiscoNoSucesso = log.sincronizado();
      sincronias = log.sincronias();
    };
    roteiro_.executar(motor());
  });
  ASSERT_EQ(roteiro_.registro.last(), kSucesso);
  if (noServidor()) {
    EXPECT_EQ(
        servidor().consultar(u"SELECT string_agg(DISTINCT left(codigo, 1) || '=' || valor, "
                             u"' ' ORDER BY left(codigo, 1) || '=' || valor) FROM sincronia"_s,
                             bancoNoServidor().nome()),
        u"A=off B=off C=on"_s);
  } else {
    ASSERT_TRUE(noDiscoNoSucesso);
    EXPECT_TRUE(*noDiscoNoSucesso) << "the log was not synced after its last write";
    // SQLite syncs a log's header once as it starts it; then the run syncs it once, however
    // many groups (one per list here) it committed.
    EXPECT_EQ(sincronias, 2) << "one flush for the run, not one per group";
    EXPECT_GE(log.escritas(), 3) << "each list's group wrote to the log";
  }
}

// The sample lists, imported by the run into either engine, export the same bytes.
TEST_P(ImportarArquivosTest, AmostrasExportadasComoEsperado) {
  const QString amostras = QStringLiteral(TARVO_AMOSTRAS);
  QList<Roteiro::Entrada> arquivos;
  for (const QString& nome : QDir(amostras).entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
    arquivos << Roteiro::Entrada{nome};
  }
  ASSERT_EQ(arquivos.size(), 3);
  QFile arquivoEsperado(QStringLiteral(TARVO_ESPERADO_CSV));
  ASSERT_TRUE(arquivoEsperado.open(QIODevice::ReadOnly));
  const QByteArray esperado = arquivoEsperado.readAll();
  const auto exportar = [&] {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> saida(std::tmpfile(), &std::fclose);
    exportarProdutos(motor(), saida.get(), FormatoDeExportacao::Csv);
    std::rewind(saida.get());
    QByteArray texto;
    char bloco[4096];
    size_t lidos;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, saida.get())) > 0) {
      texto.append(bloco, static_cast<qsizetype>(lidos));
    }
    return texto;
  };

  for (int vez = 0; vez < 2; ++vez) {
    roteiro_ = Roteiro();
    roteiro_.pastaAtual = amostras;
    roteiro_.arquivos = arquivos;
    roteiro_.executar(motor());
    ASSERT_EQ(roteiro_.registro.last(), kSucesso);
    // The second time every entry is an update.
    EXPECT_EQ(roteiro_.resumos[0],
              vez == 0 ? u"tabela-acrilicos.txt: 85 linhas, 60 incluídos, 0 atualizados"_s
                       : u"tabela-acrilicos.txt: 85 linhas, 0 incluídos, 60 atualizados"_s);
    EXPECT_EQ(exportar(), esperado);
  }
}

// What only the run's own logic, or a database file, has.

TEST_F(ImportarArquivosArquivoTest, SemBancoSoAvisa) {
  QFile::remove(u"Paletra.mdb"_s);
  roteiro_.arquivos = {{u"a.txt"_s}};
  roteiro_.executar(motor());
  ASSERT_EQ(roteiro_.registro.size(), 1);
  EXPECT_TRUE(roteiro_.registro[0].startsWith(
      u"erro: O banco de dados Paletra.mdb não foi encontrado!\nPasta procurada: "_s))
      << roteiro_.registro[0].toStdString();
  EXPECT_EQ(roteiro_.turnos, 1);
}

TEST_F(ImportarArquivosArquivoTest, SelecaoMudadaDuranteUmTurnoValeParaOsSeguintes) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  tabelaSimples(u"c.txt"_s, u"FOSCO SEDOSO"_s, u"C"_s, 1);
  roteiro_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s, false}};
  // The select-all button stays usable: during a.txt's first line it clears b and selects c.
  roteiro_.aoCederTurno = [&](int turno) {
    if (turno == 3) {
      roteiro_.arquivos[0].selecionada = false;
      roteiro_.arquivos[1].selecionada = false;
      roteiro_.arquivos[2].selecionada = true;
    }
  };
  roteiro_.executar(motor());
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s, u"FOSCO SEDOSO|C1|AZUL|GL|15000"_s}));
}

TEST_F(ImportarArquivosArquivoTest, ArquivosQueNaoPodemSerLidosSaoPulados) {
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  QDir(pasta().caminho()).mkdir(u"tabelas/pasta.txt"_s);
  roteiro_.arquivos = {{u"sumiu.txt"_s}, {u"pasta.txt"_s}, {u"b.txt"_s}};
  roteiro_.executar(motor());
  EXPECT_EQ(roteiro_.registro.last(), kSucesso);
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
}

TEST_F(ImportarArquivosArquivoTest, AcabamentoPassaParaOProximoArquivoMasNaoParaOutraExecucao) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabela(u"b.txt"_s, {colunasPadrao(), linhaDeDados(u"B1"_s, u"AZUL"_s, u"GL"_s, u"2"_s)});
  roteiro_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}};
  roteiro_.executar(motor());
  roteiro_.arquivos = {{u"b.txt"_s}};
  roteiro_.executar(motor());
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"|B1|AZUL|GL|20000"_s, u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s,
                         u"FOSCO SEDOSO|B1|AZUL|GL|20000"_s}));
}

TEST_F(ImportarArquivosArquivoTest, BancoInvalidoDaErroDoMotor) {
  const std::pair<QByteArray, int> casos[] = {
      {QByteArray(4096, 'x'), 3343},  // not a database
      {QByteArray(), 3343},           // empty file
  };
  for (const auto& [conteudo, numero] : casos) {
    pasta().escrever(u"Paletra.mdb"_s, conteudo);
    roteiro_ = Roteiro();
    roteiro_.executar(motor());
    ASSERT_FALSE(roteiro_.registro.isEmpty());
    EXPECT_TRUE(roteiro_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(numero)))
        << roteiro_.registro.last().toStdString();
    EXPECT_EQ(QFile(u"Paletra.mdb"_s).size(), conteudo.size()) << "the file was changed";
  }
}

// The tests above take the texts from the header the run uses; here they are held, byte for
// byte, to what users and scripts have always seen, misspellings included.
TEST(TextosDoProgressoTest, SaoOsDeSempre) {
  EXPECT_EQ(textos_do_progresso::zerando(), u"Zerando informações existentes..."_s);
  EXPECT_EQ(textos_do_progresso::importando(), u"Importando arquivo..."_s);
  EXPECT_EQ(textos_do_progresso::compactando(), u"Compactando e raparando o bando de dados..."_s);
  EXPECT_EQ(textos_do_progresso::criandoPonto(), u"Criando ponto de restauração..."_s);
  EXPECT_EQ(textos_do_progresso::prefixoDaLinha(u"a b.txt"),
            u"Importando arquivo a b.txt... linha "_s);
  EXPECT_EQ(textos_do_progresso::daLinha(u"a.txt", 1000),
            u"Importando arquivo a.txt... linha 1000"_s);
}

INSTANTIATE_TEST_SUITE_P(Motores, ImportarArquivosTest, ::testing::ValuesIn(kMotores), nomeDoMotor);

}  // namespace
