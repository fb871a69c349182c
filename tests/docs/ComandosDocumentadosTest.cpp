// The commands that the bash completion offers and the command line's manual page and the user
// guide describe, held against the table the tool finds its commands in: a command added,
// renamed or dropped there and not in the documents fails here.

#include "app/cli/Comandos.h"

#include "TextoDoProjeto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// From the line `titulo` to the next title of its rank: the next line that starts with the
// title's first word (".SH " in a manual page, "## " in the guide).
QString secao(const QString& texto, const QString& titulo) {
  const qsizetype inicio = texto.indexOf(u'\n' + titulo + u'\n');
  if (inicio < 0) {
    ADD_FAILURE() << "no section " << titulo.toStdString();
    return {};
  }
  const QString proximo = u'\n' + titulo.section(u' ', 0, 0) + u' ';
  const qsizetype fim = texto.indexOf(proximo, inicio + titulo.size() + 2);
  return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

QString juntos(QStringList nomes) {
  nomes.sort();
  return nomes.join(u' ');
}

// One place that names the commands: the file, its section (none: the whole file), and where
// in it a name is; a match may hold several, apart by spaces or " | ".
struct Lugar {
  const char* descricao;
  QString arquivo;
  QString titulo;
  QString padrao;
};

const Lugar kLugares[] = {
    {"the completion's words for the command",
     u"packaging/completion/tarvo-paletra-cli"_s,
     {},
     uR"(compgen -W '([^'-][^']*)')"_s},
    {"the completion's branch for each command",
     u"packaging/completion/tarvo-paletra-cli"_s,
     {},
     uR"((?m)^\s+([a-z][a-z-]*(?: \| [a-z][a-z-]*)*)\)\s*$)"_s},
    {"the manual page's synopsis", u"packaging/man/pt_BR/tarvo-paletra-cli.1"_s, u".SH SINOPSE"_s,
     uR"((?m)^\.B tarvo-paletra-cli ([a-z][a-z-]*)\s*$)"_s},
    {"the manual page's commands", u"packaging/man/pt_BR/tarvo-paletra-cli.1"_s, u".SH COMANDOS"_s,
     uR"(\n\.TP\n\.BR? ([a-z][a-z-]*))"_s},
    {"the English manual page's synopsis", u"packaging/man/en/tarvo-paletra-cli.1"_s,
     u".SH SYNOPSIS"_s, uR"((?m)^\.B tarvo-paletra-cli ([a-z][a-z-]*)\s*$)"_s},
    {"the English manual page's commands", u"packaging/man/en/tarvo-paletra-cli.1"_s,
     u".SH COMMANDS"_s, uR"(\n\.TP\n\.BR? ([a-z][a-z-]*))"_s},
    {"the user guide's section for each command", u"docs/guia.md"_s, u"## A linha de comando"_s,
     uR"((?m)^### `([a-z][a-z-]*)`$)"_s},
};

QStringList nomesEm(const Lugar& lugar) {
  const QString texto = lerTexto(lugar.arquivo);
  const QRegularExpression padrao(lugar.padrao);
  EXPECT_TRUE(padrao.isValid()) << padrao.errorString().toStdString();
  QStringList nomes;
  for (const auto& achado :
       padrao.globalMatch(lugar.titulo.isEmpty() ? texto : secao(texto, lugar.titulo))) {
    nomes += achado.captured(1).split(QRegularExpression(u"[ |]+"_s), Qt::SkipEmptyParts);
  }
  return nomes;
}

// Each place names every command of the table once, and nothing else; the table names each
// command once, or the dispatch would never reach the second.
TEST(ComandosDocumentados, SaoOsDaTabela) {
  QStringList daTabela;
  for (const cli::Comando& comando : cli::comandos()) daTabela << comando.nome.toString();
  ASSERT_FALSE(daTabela.isEmpty());
  QStringList unicos = daTabela;
  unicos.removeDuplicates();
  EXPECT_EQ(juntos(unicos), juntos(daTabela)) << "a name repeated in the table";

  for (const Lugar& lugar : kLugares) {
    SCOPED_TRACE(lugar.descricao);
    EXPECT_EQ(juntos(nomesEm(lugar)), juntos(daTabela));
  }
}

// Every option of every command is offered by the completion and described by the manual
// page and the user guide: an option added to the table and not to each of them fails here.
TEST(ComandosDocumentados, OpcoesDaTabela) {
  const QString completar = lerTexto(u"packaging/completion/tarvo-paletra-cli"_s);
  const QString manual = lerTexto(u"packaging/man/pt_BR/tarvo-paletra-cli.1"_s);
  const QString guia = lerTexto(u"docs/guia.md"_s);
  for (const cli::Comando& comando : cli::comandos()) {
    for (const argumentos::Opcao& opcao : comando.opcoes) {
      SCOPED_TRACE(comando.nome.toString().toStdString() + " --" + opcao.nome.toStdString());
      const QRegularExpression palavra(uR"((?<![\w-])--)"_s +
                                       QRegularExpression::escape(opcao.nome) + uR"((?![\w-]))"_s);
      EXPECT_TRUE(completar.contains(palavra));
      EXPECT_TRUE(guia.contains(palavra)) << "not in the user guide";
      QString noManual = opcao.nome;
      noManual.replace(u'-', u"\\-"_s);
      EXPECT_TRUE(manual.contains(u"\\-\\-"_s + noManual + u"\\f"_s) ||
                  manual.contains(QRegularExpression(
                      QRegularExpression::escape(u"\\-\\-"_s + noManual) + uR"((?![\w\\]))"_s)));
    }
  }
}

// The operands a command counts are those the line of its use shows last: "ARQUIVO..." one or
// more, "[PONTO]" one at most, "[PONTO [PONTO]]" two at most, anything else none. A row whose
// count and help disagree would refuse what its help offers, or take what it never names.
TEST(ComandosDocumentados, OperandosComoNaLinhaDeUso) {
  const QRegularExpression varios(uR"((?:^| )([A-Z]+)\.\.\.$)"_s);
  // Each optional one inside the one before: as many "[" as the count, closed together.
  const QRegularExpression opcionais(uR"((?:^| )\[([A-Z]+)((?: \[\1)*)(\]+)$)"_s);
  for (const cli::Comando& comando : cli::comandos()) {
    SCOPED_TRACE(comando.nome.toString().toStdString());
    const QString argumentos = comando.argumentos.toString();
    QString nome;
    int minimo = 0;
    int maximo = 0;
    if (const QRegularExpressionMatch achado = varios.match(argumentos); achado.hasMatch()) {
      nome = achado.captured(1);
      minimo = 1;
      maximo = cli::kQuantosForem;
    } else if (const QRegularExpressionMatch talvez = opcionais.match(argumentos);
               talvez.hasMatch()) {
      maximo = 1 + static_cast<int>(talvez.captured(2).count(u'['));
      EXPECT_EQ(talvez.captured(3).size(), maximo) << "brackets that do not pair";
      nome = talvez.captured(1);
    }
    EXPECT_EQ(comando.posicionais.nome.toString(), nome);
    EXPECT_EQ(comando.posicionais.minimo, minimo);
    EXPECT_EQ(comando.posicionais.maximo, maximo);
  }
}

}  // namespace
