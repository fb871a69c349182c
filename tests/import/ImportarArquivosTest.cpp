#include "PastaDeTrabalho.h"
#include "RelogioRapido.h"
#include "database/sqlite/PontosDeRestauracao.h"
#include "database/sqlite/ReservaDeCarga.h"
#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "import/BancoDoPrograma.h"
#include "import/ImportarArquivos.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The window as a script: its list, its check box, and a log of what the run did to it.
class JanelaFalsa final : public JanelaImportacao {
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

  int quantidadeDeArquivos() override { return static_cast<int>(arquivos.size()); }
  bool arquivoSelecionado(int i) override { return arquivos[i].selecionada; }
  QString nomeDoArquivo(int i) override { return arquivos[i].nome; }
  QString pastaDoArquivo(int) override { return pastaAtual; }
  bool apagarMarcado() override { return apagar; }
  void definirProgresso(const QString& texto, bool repintar) override {
    if (repintar) {
      registro << u"fase: "_s + texto;
    } else {
      progressoDeLinhas << texto;
    }
  }
  void pHabilitarControles(bool habilitar) override {
    registro << (habilitar ? u"destravar"_s : u"travar"_s);
  }
  void definirPonteiro(Ponteiro ponteiro) override {
    registro << (ponteiro == Ponteiro::Ampulheta ? u"ampulheta"_s : u"seta"_s);
  }
  void mostrarMensagem(const QString& texto, Icone icone) override {
    registro << (icone == Icone::Critico ? u"erro: "_s : u"info: "_s) + texto;
  }
  Clock& relogio() override { return relogio_; }
  int pontosDeRestauracao() override { return pontos; }
  void yieldToEvents() override {
    ++turnos;
    if (aoCederTurno) aoCederTurno(turnos);
  }
  void erroOcorrido(const Erro& erro, const QString& caminho, int32_t linha) override {
    erroEm << u"%1 em %2:%3"_s.arg(erro.numero()).arg(caminho).arg(linha);
  }

 private:
  RelogioRapido relogio_;
};

const QString kSucesso = u"info: Importação realizada com sucesso."_s;

class ImportarArquivosTest : public ::testing::Test {
 protected:
  ImportarArquivosTest() {
    pasta_.criarBanco();
    QDir(pasta_.caminho()).mkdir(u"tabelas"_s);
  }

  void tabela(const QString& nome, const QStringList& corpo) {
    pasta_.escrever(u"tabelas/"_s + nome, tabelaDePrecos(corpo));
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

  PastaDeTrabalho pasta_;
  JanelaFalsa janela_;
  sqlite::SqliteEngine motor_{u"Paletra.mdb"_s};
};

TEST_F(ImportarArquivosTest, ImportaOsSelecionadosComProgressoEMensagem) {
  tabelaSimples(u"a.txt"_s, u"ACRÍLICO FOSCO SEDOSO"_s, u"A"_s, 2);
  tabelaSimples(u"b.txt"_s, u"ESMALTE BRILHANTE"_s, u"B"_s, 1);
  tabelaSimples(u"c.txt"_s, u"NÃO SELECIONADO"_s, u"C"_s, 1);
  janela_.arquivos = {{u"a.txt"_s}, {u"c.txt"_s, false}, {u"b.txt"_s}};

  pImportarArquivos(janela_, motor_);

  EXPECT_EQ(janela_.registro,
            QStringList({u"ampulheta"_s, u"travar"_s, u"fase: Importando arquivo..."_s,
                         u"destravar"_s, u"seta"_s, kSucesso}));
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"ACRÍLICO FOSCO SEDOSO|A1|AZUL|GL|15000"_s,
                                             u"ACRÍLICO FOSCO SEDOSO|A2|AZUL|GL|25000"_s,
                                             u"ESMALTE BRILHANTE|B1|AZUL|GL|15000"_s}));
  // One text per line, counted from 1 again in each file; 13 heading lines + 3 + entries.
  ASSERT_EQ(janela_.progressoDeLinhas.size(), 18 + 17);
  EXPECT_EQ(janela_.progressoDeLinhas.first(), u"Importando arquivo a.txt... linha 1");
  EXPECT_EQ(janela_.progressoDeLinhas[17], u"Importando arquivo a.txt... linha 18");
  EXPECT_EQ(janela_.progressoDeLinhas.last(), u"Importando arquivo b.txt... linha 17");
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";
}

TEST_F(ImportarArquivosTest, SemBancoSoAvisa) {
  QFile::remove(u"Paletra.mdb"_s);
  janela_.arquivos = {{u"a.txt"_s}};
  pImportarArquivos(janela_, motor_);
  ASSERT_EQ(janela_.registro.size(), 1);
  EXPECT_TRUE(janela_.registro[0].startsWith(
      u"erro: O banco de dados Paletra.mdb não foi encontrado!\nPasta procurada: "_s))
      << janela_.registro[0].toStdString();
  EXPECT_EQ(janela_.turnos, 1);
}

TEST_F(ImportarArquivosTest, CedeTurnoNaPrimeiraLinhaEACada500) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1200 - 16);  // 1200 lines in all
  janela_.arquivos = {{u"a.txt"_s}};
  QStringList linhasNosTurnos;
  janela_.aoCederTurno = [&](int) {
    linhasNosTurnos << (janela_.progressoDeLinhas.isEmpty() ? u"-"_s
                                                            : janela_.progressoDeLinhas.last());
  };
  pImportarArquivos(janela_, motor_);
  // The database check and the file check yield once each, before any line.
  EXPECT_EQ(linhasNosTurnos, QStringList({u"-"_s, u"-"_s, u"Importando arquivo a.txt... linha 1"_s,
                                          u"Importando arquivo a.txt... linha 500"_s,
                                          u"Importando arquivo a.txt... linha 1000"_s}));
}

TEST_F(ImportarArquivosTest, ZerarEsvaziaAntesECompactaDepois) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  janela_.arquivos = {{u"a.txt"_s}};
  pImportarArquivos(janela_, motor_);
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  janela_ = JanelaFalsa();
  janela_.arquivos = {{u"b.txt"_s}};
  janela_.apagar = true;

  pImportarArquivos(janela_, motor_);

  EXPECT_EQ(janela_.registro,
            QStringList({u"ampulheta"_s, u"travar"_s, u"fase: Zerando informações existentes..."_s,
                         u"fase: Importando arquivo..."_s,
                         u"fase: Compactando e raparando o bando de dados..."_s, u"destravar"_s,
                         u"seta"_s, kSucesso}));
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
  // The backup is the database as it stood after the import, before compaction.
  EXPECT_EQ(linhasDeProdutos(u"Paletra.BAK"_s), QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
  EXPECT_FALSE(QFile::exists(u"TempRep.mdb"_s));
}

TEST_F(ImportarArquivosTest, NadaSelecionadoComZerarAindaEsvaziaECompacta) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  janela_.arquivos = {{u"a.txt"_s}};
  pImportarArquivos(janela_, motor_);
  janela_ = JanelaFalsa();
  janela_.arquivos = {{u"a.txt"_s, false}};
  janela_.apagar = true;
  pImportarArquivos(janela_, motor_);
  EXPECT_EQ(janela_.registro.last(), kSucesso);
  EXPECT_TRUE(linhasDeProdutos().isEmpty());
  EXPECT_TRUE(QFile::exists(u"Paletra.BAK"_s));
}

TEST_F(ImportarArquivosTest, ErroNoTerceiroArquivoMantemOQueFoiGravado) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  tabela(u"c.txt"_s,
         {u"FOSCO SEDOSO"_s, colunasPadrao(), linhaDeDados(u"C1"_s, u"AZUL"_s, u"GL"_s, u"1.00"_s),
          linhaDeDados(u"C2"_s, u"AZUL"_s, u"GL"_s, u"1,234.50"_s),
          linhaDeDados(u"C3"_s, u"AZUL"_s, u"GL"_s, u"3.00"_s)});
  janela_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s}};
  janela_.apagar = true;

  pImportarArquivos(janela_, motor_);

  EXPECT_EQ(
      janela_.registro.mid(janela_.registro.size() - 3),
      QStringList({u"destravar"_s, u"seta"_s,
                   u"erro: Ocorreu o erro 13 - Tipos incompatíveis\nArquivo c.txt, linha 17"_s}));
  EXPECT_EQ(janela_.erroEm, QStringList({u"13 em tabelas/c.txt:17"_s}));
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s, u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s,
                         u"FOSCO SEDOSO|C1|AZUL|GL|10000"_s}));
  EXPECT_FALSE(QFile::exists(u"Paletra.BAK"_s)) << "no compaction after an error";
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";
}

TEST_F(ImportarArquivosTest, SelecaoMudadaDuranteUmTurnoValeParaOsSeguintes) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  tabelaSimples(u"c.txt"_s, u"FOSCO SEDOSO"_s, u"C"_s, 1);
  janela_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}, {u"c.txt"_s, false}};
  // The select-all button stays usable: during a.txt's first line it clears b and selects c.
  janela_.aoCederTurno = [&](int turno) {
    if (turno == 3) {
      janela_.arquivos[0].selecionada = false;
      janela_.arquivos[1].selecionada = false;
      janela_.arquivos[2].selecionada = true;
    }
  };
  pImportarArquivos(janela_, motor_);
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s, u"FOSCO SEDOSO|C1|AZUL|GL|15000"_s}));
}

TEST_F(ImportarArquivosTest, ProgramaFechadoDuranteUmTurnoParaSemMensagemNemCompactacao) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 600);
  janela_.arquivos = {{u"a.txt"_s}};
  janela_.apagar = true;
  janela_.aoCederTurno = [&](int turno) {
    if (turno == 4) throw ProgramaEncerrado{};  // at line 500
  };
  EXPECT_THROW(pImportarArquivos(janela_, motor_), ProgramaEncerrado);
  EXPECT_FALSE(janela_.registro.last().startsWith(u"info"_s));
  EXPECT_FALSE(janela_.registro.last().startsWith(u"erro"_s));
  EXPECT_EQ(linhasDeProdutos().size(), 500 - 16);
  EXPECT_FALSE(QFile::exists(u"Paletra.BAK"_s));
  EXPECT_EQ(gBancoDoPrograma, nullptr) << "the database is left open";
}

TEST_F(ImportarArquivosTest, ArquivosQueNaoPodemSerLidosSaoPulados) {
  tabelaSimples(u"b.txt"_s, u"FOSCO SEDOSO"_s, u"B"_s, 1);
  QDir(pasta_.caminho()).mkdir(u"tabelas/pasta.txt"_s);
  janela_.arquivos = {{u"sumiu.txt"_s}, {u"pasta.txt"_s}, {u"b.txt"_s}};
  pImportarArquivos(janela_, motor_);
  EXPECT_EQ(janela_.registro.last(), kSucesso);
  EXPECT_EQ(linhasDeProdutos(), QStringList({u"FOSCO SEDOSO|B1|AZUL|GL|15000"_s}));
}

TEST_F(ImportarArquivosTest, AcabamentoPassaParaOProximoArquivoMasNaoParaOutraExecucao) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  tabela(u"b.txt"_s, {colunasPadrao(), linhaDeDados(u"B1"_s, u"AZUL"_s, u"GL"_s, u"2"_s)});
  janela_.arquivos = {{u"a.txt"_s}, {u"b.txt"_s}};
  pImportarArquivos(janela_, motor_);
  janela_.arquivos = {{u"b.txt"_s}};
  pImportarArquivos(janela_, motor_);
  EXPECT_EQ(linhasDeProdutos(),
            QStringList({u"|B1|AZUL|GL|20000"_s, u"FOSCO SEDOSO|A1|AZUL|GL|15000"_s,
                         u"FOSCO SEDOSO|B1|AZUL|GL|20000"_s}));
}

TEST_F(ImportarArquivosTest, BancoInvalidoDaErroDoMotor) {
  const std::pair<QByteArray, int> casos[] = {
      {QByteArray(4096, 'x'), 3343},  // not a database
      {QByteArray(), 3343},           // empty file
  };
  for (const auto& [conteudo, numero] : casos) {
    pasta_.escrever(u"Paletra.mdb"_s, conteudo);
    janela_ = JanelaFalsa();
    pImportarArquivos(janela_, motor_);
    ASSERT_FALSE(janela_.registro.isEmpty());
    EXPECT_TRUE(janela_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(numero)))
        << janela_.registro.last().toStdString();
    EXPECT_EQ(QFile(u"Paletra.mdb"_s).size(), conteudo.size()) << "the file was changed";
  }
}

TEST_F(ImportarArquivosTest, BancoSemTabelaOuSemIndice) {
  const std::pair<const char*, int> casos[] = {
      {"CREATE TABLE OUTRA (x)", 3078},
      {"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco)", 3800},
  };
  for (const auto& [esquema, numero] : casos) {
    QFile::remove(u"Paletra.mdb"_s);
    {
      sqlite::Conexao c =
          sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      sqlite::executar(c.get(), QString::fromUtf8(esquema), {});
    }
    janela_ = JanelaFalsa();
    pImportarArquivos(janela_, motor_);
    EXPECT_TRUE(janela_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(numero)))
        << janela_.registro.last().toStdString();
  }
}

TEST_F(ImportarArquivosTest, TabelaQueNaoRecebeAsLinhasFalhaAntesDeZerar) {
  struct Caso {
    const char* esquema;
    int numero;  // 0: the table takes the rows
  };
  const Caso casos[] = {
      {"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem)", 3265},
      {"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco, "
       "Fornecedor TEXT NOT NULL)",
       3314},
      {"CREATE TABLE PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco, "
       "Fornecedor TEXT NOT NULL DEFAULT 'Paletra')",
       0},
      {"CREATE TABLE PRODUTOS (Id INTEGER PRIMARY KEY NOT NULL, Acabamento, Codigo, Cor, "
       "Embalagem, Preco)",
       0},
  };
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 1);
  for (const Caso& caso : casos) {
    QFile::remove(u"Paletra.mdb"_s);
    {
      sqlite::Conexao c =
          sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      sqlite::executar(c.get(), QString::fromUtf8(caso.esquema), {});
      // An old row that only a clearing would remove; Fornecedor is filled where it exists.
      const bool comFornecedor = QByteArray(caso.esquema).contains("Fornecedor");
      sqlite::executar(
          c.get(),
          u"CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, "
          u"Embalagem); INSERT INTO PRODUTOS (Acabamento, Codigo, Cor, Embalagem%1) "
          u"VALUES ('ANTIGO', 'X', '', ''%2)"_s.arg(comFornecedor ? u", Fornecedor"_s : QString(),
                                                    comFornecedor ? u", 'Y'"_s : QString()),
          {});
    }
    janela_ = JanelaFalsa();
    janela_.arquivos = {{u"a.txt"_s}};
    janela_.apagar = true;
    pImportarArquivos(janela_, motor_);
    sqlite::Conexao c = sqlite::abrir(u"Paletra.mdb"_s, SQLITE_OPEN_READONLY);
    sqlite::Instrucao antigo = sqlite::preparar(
        c.get(), u"SELECT count(*) FROM PRODUTOS WHERE Acabamento = 'ANTIGO'"_s, {});
    sqlite3_step(antigo.get());
    if (caso.numero == 0) {
      EXPECT_EQ(janela_.registro.last(), kSucesso) << caso.esquema;
      EXPECT_EQ(sqlite3_column_int(antigo.get(), 0), 0) << caso.esquema;
    } else {
      EXPECT_TRUE(
          janela_.registro.last().startsWith(u"erro: Ocorreu o erro %1 - "_s.arg(caso.numero)))
          << janela_.registro.last().toStdString();
      EXPECT_EQ(sqlite3_column_int(antigo.get(), 0), 1)
          << "the old rows were cleared: " << caso.esquema;
    }
  }
}

TEST_F(ImportarArquivosTest, ZerarPrecisaDoBancoSoParaSi) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  janela_.arquivos = {{u"a.txt"_s}};
  pImportarArquivos(janela_, motor_);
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
    sqlite::ReservaDeCarga outra(u"Paletra.mdb"_s, caso.outraExecucao);
    janela_ = JanelaFalsa();
    janela_.arquivos = {{u"b.txt"_s}};
    janela_.apagar = caso.apagar;
    pImportarArquivos(janela_, motor_);
    if (caso.recusada) {
      EXPECT_TRUE(janela_.registro.last().startsWith(u"erro: Ocorreu o erro 3045 - "_s))
          << janela_.registro.last().toStdString();
      EXPECT_EQ(linhasDeProdutos().size(), 2) << "the table changed";
    } else {
      EXPECT_EQ(janela_.registro.last(), kSucesso);
    }
  }
}

TEST_F(ImportarArquivosTest, PontoDeRestauracaoAntesDaPrimeiraMudanca) {
  tabelaSimples(u"a.txt"_s, u"FOSCO SEDOSO"_s, u"A"_s, 2);
  tabela(u"vazia.txt"_s, {u"FOSCO SEDOSO"_s, colunasPadrao()});
  const auto importar = [&](const QString& arquivo, bool apagar, int pontos) {
    janela_ = JanelaFalsa();
    janela_.arquivos = {{arquivo}};
    janela_.apagar = apagar;
    janela_.pontos = pontos;
    pImportarArquivos(janela_, motor_);
    EXPECT_EQ(janela_.registro.last(), kSucesso);
  };
  importar(u"a.txt"_s, false, 3);
  ASSERT_EQ(motor_.listarPontos(u"PRODUTOS"_s).size(), 1u);
  EXPECT_EQ(motor_.listarPontos(u"PRODUTOS"_s)[0].linhas, 0)
      << "the point holds the table as it was before the run";
  EXPECT_TRUE(janela_.registro.contains(u"fase: Criando ponto de restauração..."_s));

  importar(u"vazia.txt"_s, false, 3);
  EXPECT_EQ(motor_.listarPontos(u"PRODUTOS"_s).size(), 1u) << "a run that changed nothing";

  // A clearing run: its point is taken before the clearing, with every row.
  importar(u"vazia.txt"_s, true, 3);
  ASSERT_EQ(motor_.listarPontos(u"PRODUTOS"_s).size(), 2u);
  EXPECT_EQ(motor_.listarPontos(u"PRODUTOS"_s)[0].linhas, 2);
  EXPECT_EQ(linhasDeProdutos().size(), 0);

  for (int i = 0; i < 3; ++i) importar(u"a.txt"_s, false, 3);
  EXPECT_EQ(motor_.listarPontos(u"PRODUTOS"_s).size(), 3u) << "only the newest are kept";
  importar(u"a.txt"_s, false, 0);
  EXPECT_EQ(motor_.listarPontos(u"PRODUTOS"_s).size(), 3u) << "0 makes none";
}

}  // namespace
