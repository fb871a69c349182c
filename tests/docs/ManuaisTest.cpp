// What the manual pages state that the guides also state, held against them where a check can:
// the lists the tool reads (the developer guide's format, and the user guide's), the files
// beside the database and the variables both programs read, and the exit codes (the user
// guide's). A manual page that falls behind the guides fails here.

#include "TextoDoProjeto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// From the line `titulo` to the next line starting with `proximo`.
QString secao(const QString& texto, const QString& titulo, const QString& proximo) {
  const qsizetype inicio = texto.indexOf(u'\n' + titulo + u'\n');
  if (inicio < 0) {
    ADD_FAILURE() << "no section " << titulo.toStdString();
    return {};
  }
  const qsizetype fim = texto.indexOf(u'\n' + proximo, inicio + titulo.size() + 2);
  return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// A manual page as its reader sees the words: troff's escapes for dashes and quotes undone and
// the requests' line breaks read as spaces.
QString comoTexto(QString pagina) {
  pagina.replace(u"\\-"_s, u"-"_s).replace(u"\\(dq"_s, u"\""_s).replace(u"\\&"_s, QString());
  static const QRegularExpression requisicao(uR"(\n\.(?:B|I|BR|RB|IR|RI|BI|TP|PP|RS|RE)\b ?)"_s);
  return pagina.replace(requisicao, u" "_s).replace(u'"', QString());
}

QSet<QString> achados(const QString& texto, const QString& padrao) {
  QSet<QString> nomes;
  for (const auto& achado : QRegularExpression(padrao).globalMatch(texto)) {
    nomes << achado.captured(1);
  }
  return nomes;
}

std::string juntos(const QSet<QString>& nomes) {
  QStringList lista(nomes.begin(), nomes.end());
  lista.sort();
  return lista.join(u", "_s).toStdString();
}

const QString kGuia = u"docs/guia.md"_s;
const QString kDesenvolvimento = u"docs/desenvolvimento.md"_s;
const QString kManualCli = u"packaging/man/pt_BR/tarvo-paletra-cli.1"_s;
const QString kManualJanela = u"packaging/man/pt_BR/tarvo-paletra.1"_s;

// The encodings and line ends of the developer guide's price-list format are the manual's and
// the user guide's, and the manual gives no advice that contradicts them (converting to CR LF,
// say).
TEST(Manuais, DizemAsCodificacoesEOsFinaisDeLinhaDosGuias) {
  const QString formato = secao(lerTexto(kDesenvolvimento), u"## Price-list format"_s, u"## "_s);
  const QString descricao = comoTexto(secao(lerTexto(kManualCli), u".SH DESCRIÇÃO"_s, u".SH "_s));
  const QString doGuia = secao(lerTexto(kGuia), u"## As tabelas de preços"_s, u"## "_s);
  for (const QString& nome : {u"Windows-1252"_s, u"UTF-8"_s, u"CR LF"_s}) {
    ASSERT_TRUE(formato.contains(nome)) << nome.toStdString() << ": the developer guide changed";
    EXPECT_TRUE(descricao.contains(nome)) << nome.toStdString();
    EXPECT_TRUE(doGuia.contains(nome)) << nome.toStdString() << ": not in the user guide";
  }
  EXPECT_TRUE(doGuia.contains(u"CR LF, LF ou CR"_s)) << doGuia.toStdString();
  // A lone CR and a lone LF end a line as CR LF does.
  ASSERT_TRUE(formato.contains(u"CR LF, CR and a lone LF each end a line"_s));
  EXPECT_TRUE(descricao.contains(u"CR LF, LF ou CR"_s)) << descricao.toStdString();
  EXPECT_TRUE(descricao.contains(u"CR LF, CR e LF sozinhos terminam uma linha"_s));
  const QString manual = lerTexto(kManualCli);
  EXPECT_FALSE(manual.contains(u"unix2dos"_s)) << "an LF-only list needs no conversion";
}

// Every file the user guide's "Seus dados" names beside the database, and every variable either
// program reads, is in each manual page's ARQUIVOS or AMBIENTE.
TEST(Manuais, NomeiamOsArquivosEAsVariaveisDoGuia) {
  const QString seusDados = secao(lerTexto(kGuia), u"## Seus dados"_s, u"## "_s);
  const QSet<QString> arquivos = achados(seusDados, uR"(`(Paletra\.[A-Za-z.-]+/?)`)"_s);
  ASSERT_TRUE(arquivos.contains(u"Paletra.mdb-wal"_s)) << juntos(arquivos);
  const QSet<QString> variaveis =
      achados(lerTexto(kGuia), uR"(`\$?(TARVO_BANCO|XDG_CONFIG_HOME)[`/])"_s) |
      QSet<QString>{u"XDG_CONFIG_HOME"_s};
  for (const QString& pagina : {kManualCli, kManualJanela}) {
    const QString texto = lerTexto(pagina);
    const QString secaoArquivos = comoTexto(secao(texto, u".SH ARQUIVOS"_s, u".SH "_s));
    const QString secaoAmbiente = comoTexto(secao(texto, u".SH AMBIENTE"_s, u".SH "_s));
    for (const QString& arquivo : arquivos) {
      EXPECT_TRUE(secaoArquivos.contains(arquivo))
          << pagina.toStdString() << " lacks " << arquivo.toStdString();
    }
    EXPECT_TRUE(secaoArquivos.contains(u"$XDG_CONFIG_HOME/Tarvo.ini"_s)) << pagina.toStdString();
    for (const QString& variavel : variaveis) {
      EXPECT_TRUE(secaoAmbiente.contains(QRegularExpression(u"\\b"_s + variavel + u"\\b"_s)))
          << pagina.toStdString() << " lacks " << variavel.toStdString();
    }
  }
}

// The command line's exit codes are the user guide's.
TEST(Manuais, TrazemOsStatusDeSaidaDoGuia) {
  const QString tabela = secao(lerTexto(kGuia), u"### Códigos de saída"_s, u"#"_s);
  const QSet<QString> doGuia = achados(tabela, uR"(\n\| ([0-9N+]+) \|)"_s);
  ASSERT_EQ(juntos(doGuia), "0, 1, 128+N, 2");
  const QString status = lerTexto(kManualCli);
  const QSet<QString> doManual = achados(secao(status, u".SH STATUS DE SAÍDA"_s, u".SH "_s),
                                         uR"(\n\.BR? ([0-9]+\+?)(?: \\fIN\\fR)?\n)"_s);
  QSet<QString> comoNoGuia;
  for (const QString& codigo : doManual)
    comoNoGuia << (codigo.endsWith(u'+') ? codigo + u'N' : codigo);
  EXPECT_EQ(juntos(comoNoGuia), juntos(doGuia));
}

}  // namespace
