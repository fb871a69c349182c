// The version has one source, CMake's project version (Versao.h): the package's changelog, the
// AppStream description's newest release and every version the manual pages and the user guide
// name follow it.
// --version and the window's caption print Versao.h itself (tests/app, tests/ui).

#include "Versao.h"

#include "TextoDoProjeto.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

const QString kVersao = QString::fromLatin1(kVersaoTexto);

// The first capture of `padrao` in the project's file `caminho`; empty when nothing matches.
QString primeiro(const QString& caminho, const QString& padrao) {
  return QRegularExpression(padrao).match(lerTexto(caminho)).captured(1);
}

TEST(Versao, OPacoteEAAppStreamTemADoCMake) {
  // "tarvo-paletra (7.05.09-1) …": the upstream part, before the Debian revision.
  EXPECT_EQ(primeiro(u"debian/changelog"_s, uR"(^tarvo-paletra \(([^)-]+)-[^)]+\))"_s), kVersao);
  EXPECT_EQ(
      primeiro(u"packaging/tarvo-paletra.metainfo.xml"_s, uR"x(<release version="([^"]+)")x"_s),
      kVersao);
}

// The manual pages print "tarvo-paletra-cli 7.05.09"; the guide that too, and the window's
// caption "Tarvo - Paletra - v7.05.09".
TEST(Versao, OsManuaisEOGuiaNomeiamADoCMake) {
  for (const QString& pagina :
       {u"packaging/man/pt_BR/tarvo-paletra-cli.1"_s, u"packaging/man/pt_BR/tarvo-paletra.1"_s,
        u"packaging/man/en/tarvo-paletra-cli.1"_s, u"packaging/man/en/tarvo-paletra.1"_s,
        u"docs/guia.md"_s}) {
    int achadas = 0;
    static const QRegularExpression versao(
        uR"((?:tarvo-paletra(?:-cli)? |Tarvo - Paletra - v)([0-9]+\.[0-9]+\.[0-9]+))"_s);
    for (const auto& achada : versao.globalMatch(lerTexto(pagina))) {
      EXPECT_EQ(achada.captured(1), kVersao) << pagina.toStdString();
      ++achadas;
    }
    EXPECT_GT(achadas, 0) << pagina.toStdString() << " names no version";
  }
}

}  // namespace
