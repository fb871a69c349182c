// The error numbers that the user guide and the command line's manual page explain, held against
// the catalogue: every number that Erros.h declares is there with the text the tool shows,
// and no number is there that the tool never raises.

#include "base/Erros.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <map>
#include <ostream>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Tabela = std::map<int, QString>;

// What the documents print where a message names its file, table, field or index.
const QString kObjeto = u"…"_s;

QString lerTexto(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << caminho.toStdString();
    return {};
  }
  return QString::fromUtf8(arquivo.readAll());
}

std::set<int> numerosDoCatalogo() {
  static const QRegularExpression declaracao(uR"(inline constexpr int k\w+ = (\d+);)"_s);
  std::set<int> numeros;
  for (const auto& achado :
       declaracao.globalMatch(lerTexto(QStringLiteral(TARVO_FONTES "/src/base/Erros.h")))) {
    numeros.insert(achado.captured(1).toInt());
  }
  return numeros;
}

// The part of `texto` from the line `titulo` to the next line starting with `proximo`.
QString secao(const QString& texto, const QString& titulo, const QString& proximo) {
  const qsizetype inicio = texto.indexOf(u'\n' + titulo + u'\n');
  if (inicio < 0) return {};
  const qsizetype fim = texto.indexOf(u'\n' + proximo, inicio + titulo.size() + 2);
  return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

Tabela tabelaComo(const QString& texto, const QRegularExpression& linha) {
  Tabela tabela;
  for (const auto& achado : linha.globalMatch(texto)) {
    const int numero = achado.captured(1).toInt();
    EXPECT_FALSE(tabela.contains(numero)) << numero << " is listed twice";
    tabela[numero] = achado.captured(2);
  }
  return tabela;
}

// User guide: the rows "| 3024 | text | what to do |" of its error table; the text is the
// second cell.
Tabela tabelaDoGuia() {
  static const QRegularExpression linha(uR"(^\| (\d+) \| ([^|]*?) \|)"_s,
                                        QRegularExpression::MultilineOption);
  return tabelaComo(secao(lerTexto(QStringLiteral(TARVO_FONTES "/docs/guia.md")),
                          u"### Números de erro"_s, u"#"_s),
                    linha);
}

// Manual page: ".TP", ".B 3024", then the text on one line, in its ERROS section; the text's
// troff escapes undone.
Tabela tabelaDoManual() {
  static const QRegularExpression linha(uR"(^\.TP\n\.B (\d+)\n(.*)$)"_s,
                                        QRegularExpression::MultilineOption);
  Tabela tabela = tabelaComo(
      secao(lerTexto(QStringLiteral(TARVO_FONTES "/packaging/man/pt_BR/tarvo-paletra-cli.1")),
            u".SH ERROS"_s, u".SH "_s),
      linha);
  for (auto& [numero, texto] : tabela) texto.remove(u"\\&"_s).replace(u"\\-"_s, u"-"_s);
  return tabela;
}

struct Documento {
  const char* nome;
  Tabela (*ler)();
};

void PrintTo(const Documento& documento, std::ostream* saida) { *saida << documento.nome; }

class ErrosDocumentados : public testing::TestWithParam<Documento> {};

TEST_P(ErrosDocumentados, TrazemCadaNumeroDoCatalogoComOTextoDaFerramenta) {
  const std::set<int> catalogo = numerosDoCatalogo();
  ASSERT_TRUE(catalogo.contains(erros::kArquivoBancoNaoEncontrado)) << "Erros.h not parsed";
  const Tabela documentada = GetParam().ler();
  for (const int numero : catalogo) {
    const auto linha = documentada.find(numero);
    if (linha == documentada.end()) {
      ADD_FAILURE() << numero << " is missing";
      continue;
    }
    EXPECT_EQ(linha->second.toStdString(), erros::descricao(numero, kObjeto).toStdString())
        << "error " << numero;
  }
  for (const auto& [numero, texto] : documentada) {
    EXPECT_TRUE(catalogo.contains(numero)) << numero << " is not in the catalogue";
  }
}

INSTANTIATE_TEST_SUITE_P(Documentos, ErrosDocumentados,
                         testing::Values(Documento{"guia", tabelaDoGuia},
                                         Documento{"manual", tabelaDoManual}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace
