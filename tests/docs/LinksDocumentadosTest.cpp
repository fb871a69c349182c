// The documents as a whole: the README stays a short front page, and every relative link of
// the README and of docs/*.md names a file that exists and, with a "#…", a heading that file
// has. A document moved, renamed or a heading reworded without its links fails here.

#include "TextoDoProjeto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The README is what a reader sees first: what the tool is, the two commands, installing, the
// libraries and where to read on. The rest belongs in docs/.
constexpr int kMaisLinhasDoReadme = 150;

// The documents, from the project's root.
QStringList documentos() {
  QStringList nomes{u"README.md"_s};
  const QDir docs(QStringLiteral(TARVO_FONTES "/docs"));
  for (const QString& nome : docs.entryList({u"*.md"_s}, QDir::Files, QDir::Name))
    nomes << u"docs/"_s + nome;
  return nomes;
}

// Markdown text without its fenced code blocks, where "[a](b)" is code, not a link.
QString semBlocosDeCodigo(const QString& texto) {
  static const QRegularExpression bloco(uR"((?ms)^```.*?^```)"_s);
  return QString(texto).remove(bloco);
}

// The anchor a heading gets: lower case, every character but letters, digits, spaces, '-' and
// '_' dropped, spaces made '-' ("Desfazer com Ctrl+Z" is "desfazer-com-ctrlz").
QString ancora(const QString& titulo) {
  static const QRegularExpression sobra(uR"([^\p{L}\p{N} _-])"_s);
  return titulo.toLower().remove(sobra).replace(u' ', u'-');
}

QSet<QString> ancorasDe(const QString& texto) {
  static const QRegularExpression titulo(uR"((?m)^#{1,6} (.+?)\s*$)"_s);
  QSet<QString> ancoras;
  for (const auto& achado : titulo.globalMatch(semBlocosDeCodigo(texto)))
    ancoras << ancora(achado.captured(1));
  return ancoras;
}

TEST(Readme, ECurto) {
  const QString readme = lerTexto(u"README.md"_s);
  ASSERT_FALSE(readme.isEmpty());
  EXPECT_LE(readme.count(u'\n'), kMaisLinhasDoReadme)
      << "the README is the front page: move the detail into docs/guia.md or "
         "docs/desenvolvimento.md";
}

TEST(LinksDocumentados, LevamAArquivosETitulosQueExistem) {
  static const QRegularExpression link(uR"(\]\(([^)\s]+)\))"_s);
  const QStringList nomes = documentos();
  ASSERT_TRUE(nomes.contains(u"docs/guia.md"_s));
  int relativos = 0;
  for (const QString& documento : nomes) {
    SCOPED_TRACE(documento.toStdString());
    const QString texto = lerTexto(documento);
    const QString pasta = QFileInfo(documento).path();
    for (const auto& achado : link.globalMatch(semBlocosDeCodigo(texto))) {
      const QString alvo = achado.captured(1);
      if (alvo.contains(u"://"_s) || alvo.startsWith(u"mailto:"_s)) continue;
      ++relativos;
      const QString caminho = alvo.section(u'#', 0, 0);
      const QString fragmento = alvo.section(u'#', 1);
      const QString arquivo =
          caminho.isEmpty() ? documento : QDir::cleanPath(pasta + u'/' + caminho);
      const QString completo = QStringLiteral(TARVO_FONTES) + u'/' + arquivo;
      if (!QFileInfo::exists(completo)) {
        ADD_FAILURE() << alvo.toStdString() << ": no file " << arquivo.toStdString();
        continue;
      }
      if (!fragmento.isEmpty()) {
        EXPECT_TRUE(ancorasDe(lerTexto(arquivo)).contains(fragmento))
            << alvo.toStdString() << ": no such heading in " << arquivo.toStdString();
      }
    }
  }
  EXPECT_GT(relativos, 0) << "no relative link found: the pattern no longer reads the documents";
}

}  // namespace
