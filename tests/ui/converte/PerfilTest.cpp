/*
 * Tests lerPerfil and gravarPerfil, which read and write keys in sections of an INI-style text
 * file. init runs before each test slot and gives it a new temporary folder and a path to a file
 * not yet made, so no test sees what another wrote. The tests cover the default used when the key
 * or file is missing, cutting results to the buffer size, creating folders and sections, keeping
 * the rest of an existing file, line breaks inside values, and non-ASCII text round trips.
 */
#include "Perfil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array if the file can't be opened, so a missing file compares as empty and does
// not fail the test here.
QByteArray lerArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// The file's lines without the blank ones, which the writer may lay out anew.
QByteArrayList linhasCheias(const QString& caminho) {
  // The trailing newline also leaves an empty last element, which removeAll drops too.
  QByteArrayList linhas = lerArquivo(caminho).split('\n');
  linhas.removeAll(QByteArray());
  return linhas;
}

// A failing QVERIFY here marks the test failed but only returns from this helper, so the caller
// keeps running.
void escreverArquivo(const QString& caminho, const QByteArray& bytes) {
  QFile arquivo(caminho);
  QVERIFY(arquivo.open(QIODevice::WriteOnly));
  arquivo.write(bytes);
}

// Always reads section "Tintas" with default "padrão" and size 255; the count lerPerfil returns
// goes to quantidade only when a pointer is given.
QString lerTintas(const QString& chave, const QString& arquivo, int* quantidade = nullptr) {
  QString valor;
  const int n = lerPerfil(u"Tintas"_s, chave, u"padrão"_s, valor, 255, arquivo);
  if (quantidade) *quantidade = n;
  return valor;
}

}  // namespace

class PerfilTest : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void semArquivoDaOPadrao();
  void leituraCortadaEm254();
  void gravacaoCriaPastaArquivoESecao();
  void gravacaoMantemORestoDoArquivo();
  void quebraDeLinhaNaoCriaOutraChave_data();
  void quebraDeLinhaNaoCriaOutraChave();
  void textoForaDoAsciiVoltaIgual();

 private:
  // Held by pointer so init can swap in a new folder; the old QTemporaryDir removes its folder
  // when destroyed.
  std::unique_ptr<QTemporaryDir> pasta_;
  QString ini_;
};

void PerfilTest::init() {
  pasta_ = std::make_unique<QTemporaryDir>();
  ini_ = pasta_->filePath(u"Tarvo.ini"_s);
}

void PerfilTest::semArquivoDaOPadrao() {
  int n = -1;
  QCOMPARE(lerTintas(u"Drive Paletra"_s, ini_, &n), u"padrão"_s);
  // The count is in characters: "padrão" is 6 characters, though it is 7 bytes in UTF-8.
  QCOMPARE(n, 6);
  // Reading must never create the file.
  QVERIFY(!QFile::exists(ini_));

  // The default goes through the same buffer; an empty default gives 0.
  QString valor = u"antes"_s;
  QCOMPARE(lerPerfil(u"Tintas"_s, u"Drive Paletra"_s, QString(), valor, 255, ini_), 0);
  QCOMPARE(valor, QString());
  // Size 4 leaves room for 3 characters, so "abcdef" becomes "abc" and 3 is returned.
  QCOMPARE(lerPerfil(u"Tintas"_s, u"x"_s, u"abcdef"_s, valor, 4, ini_), 3);
  QCOMPARE(valor, u"abc"_s);
}

void PerfilTest::leituraCortadaEm254() {
  // The x's sit at indexes 0 to 252, 'A' at 253 and 'B' at 254, so a cut at 254 characters must
  // end in 'A' with no 'B'.
  const QString longo = QString(300, u'x').replace(253, 2, u"AB"_s);
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, longo, ini_));
  int n = 0;
  const QString lido = lerTintas(u"Diretorio Paletra"_s, ini_, &n);
  QCOMPARE(n, 254);
  QCOMPARE(lido, longo.left(254));
  QVERIFY(lido.endsWith(u'A'));
}

void PerfilTest::gravacaoCriaPastaArquivoESecao() {
  const QString emSubpasta = pasta_->filePath(u"config/novo/Tarvo.ini"_s);
  // An empty value is still written as "Drive Paletra=", so a later read gets empty text and 0,
  // not the default.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, QString(), emSubpasta));
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, u"/dados/preços"_s, emSubpasta));
  QCOMPARE(lerArquivo(emSubpasta),
           "[Tintas]\nDrive Paletra=\nDiretorio Paletra=/dados/preços\n"_ba);
  int n = -1;
  QCOMPARE(lerTintas(u"Drive Paletra"_s, emSubpasta, &n), QString());
  QCOMPARE(n, 0);
}

void PerfilTest::gravacaoMantemORestoDoArquivo() {
  escreverArquivo(ini_,
                  "; folders of the Tarvo tools\n"
                  "[Geral]\n"
                  "Usuario=ana\n"
                  "\n"
                  "; price lists\n"
                  "[TINTAS]\n"
                  "drive paletra=/antigo\n"
                  "Outra Chave=fica\n"
                  "[Vernizes]\n"
                  "Drive Paletra=/vernizes\n");
  // Section and key match ignoring case: the existing key changes in place.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"/novo"_s, ini_));
  // The lowercase name finds the existing [TINTAS] section, so the new key goes at its end, before
  // [Vernizes], and the header keeps its case.
  QVERIFY(gravarPerfil(u"tintas"_s, u"Diretorio Paletra"_s, u"/pasta"_s, ini_));

  QCOMPARE(linhasCheias(ini_),
           QByteArrayList({"; folders of the Tarvo tools", "[Geral]", "Usuario=ana",
                           "; price lists", "[TINTAS]", "drive paletra=/novo", "Outra Chave=fica",
                           "Diretorio Paletra=/pasta", "[Vernizes]", "Drive Paletra=/vernizes"}));
  QCOMPARE(lerTintas(u"DRIVE PALETRA"_s, ini_), u"/novo"_s);
  QCOMPARE(lerTintas(u"Diretorio Paletra"_s, ini_), u"/pasta"_s);
}

void PerfilTest::quebraDeLinhaNaoCriaOutraChave_data() {
  QTest::addColumn<QString>("valor");
  QTest::addColumn<QString>("lido");
  // Each row's value holds a line break; only the text before the first break must come back, and
  // nothing after it may land in the file.
  QTest::newRow("LF and a section") << u"/a\n[Geral]\nUsuario=intruso"_s << u"/a"_s;
  QTest::newRow("CR LF and a key") << u"/b\r\nDiretorio Paletra=/intruso"_s << u"/b"_s;
  QTest::newRow("lone CR") << u"/c\rDiretorio Paletra=/intruso"_s << u"/c"_s;
  QTest::newRow("break first") << u"\n[Geral]"_s << QString();
}

void PerfilTest::quebraDeLinhaNaoCriaOutraChave() {
  QFETCH(QString, valor);
  QFETCH(QString, lido);
  escreverArquivo(ini_, "[Geral]\nUsuario=ana\n[Tintas]\nDiretorio Paletra=/d\n");
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, valor, ini_));

  QCOMPARE(lerTintas(u"Drive Paletra"_s, ini_), lido);
  QCOMPARE(lerTintas(u"Diretorio Paletra"_s, ini_), u"/d"_s);
  QString usuario;
  lerPerfil(u"Geral"_s, u"Usuario"_s, QString(), usuario, 255, ini_);
  QCOMPARE(usuario, u"ana"_s);
  const QByteArray depois = lerArquivo(ini_);
  // Only the original [Geral] and [Tintas] headers; an injected section would raise this count.
  QCOMPARE(depois.count('['), 2);
  QVERIFY2(!depois.contains("intruso"), depois);
}

void PerfilTest::textoForaDoAsciiVoltaIgual() {
  const QString pasta = u"/home/josé/Tabelas de preço/Ação"_s;
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, pasta, ini_));
  QCOMPARE(lerTintas(u"Diretorio Paletra"_s, ini_), pasta);
  // Stored in the locale's encoding, as other programs of the system read it.
  QVERIFY(lerArquivo(ini_).contains(pasta.toLocal8Bit()));
}

// Runs the test slots without creating an application object.
QTEST_APPLESS_MAIN(PerfilTest)
#include "PerfilTest.moc"
