/*
 * Qt Test suite for the profile functions lerPerfil and gravarPerfil and for Configuracoes, which
 * uses them. Before each test, init makes a fresh temporary folder holding a Tarvo.ini path.
 * Reading tests feed raw bytes and check the returned length and value against the default
 * "padrão". Writing tests compare the whole file byte for byte after gravarPerfil and then read
 * the value back. Other tests cover encodings, names and values that are refused, files that are
 * not regular files, symlinks, permissions, and whether a file is replaced or left untouched.
 */
#include "configuracoes/Configuracoes.h"
#include "configuracoes/Perfil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An empty array comes back when the file cannot be opened, so a missing file and an empty file
// compare alike.
QByteArray lerArquivo(const QString& caminho) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// A failed check returns only from this helper. The failure is still recorded for the test.
void escreverArquivo(const QString& caminho, const QByteArray& bytes) {
  QFile arquivo(caminho);
  QVERIFY(arquivo.open(QIODevice::WriteOnly));
  QCOMPARE(arquivo.write(bytes), bytes.size());
}

// The buffer size is 255, so at most 254 characters come back. The count lerPerfil returns is
// handed out only when asked for.
QString lerTintas(const QString& chave, const QString& arquivo, int* quantidade = nullptr) {
  QString valor;
  const int n = lerPerfil(u"Tintas"_s, chave, u"padrão"_s, valor, 255, arquivo);
  if (quantidade) *quantidade = n;
  return valor;
}

// lstat gives the link's own mode for a symlink, not its target's. A missing path gives 0.
mode_t modo(const QString& caminho) {
  struct stat info {};
  return ::lstat(QFile::encodeName(caminho).constData(), &info) == 0 ? info.st_mode : 0;
}

// The writing end of a named pipe, held open for the length of a test.
class Escritor {
 public:
  // The descriptor is opened read-write and non-blocking so the open does not wait for a separate
  // reader. fd_ stays negative on failure, and both escrever and the destructor check for that.
  explicit Escritor(const QString& caminho)
      : fd_(::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
  ~Escritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copies are deleted so a descriptor is never closed twice.
  Escritor(const Escritor&) = delete;
  Escritor& operator=(const Escritor&) = delete;
  // The write counts as done only when the whole buffer goes out in one call.
  bool escrever(const QByteArray& bytes) const {
    return fd_ >= 0 && ::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())) ==
                           static_cast<ssize_t>(bytes.size());
  }

 private:
  int fd_;
};

// "[Tintas]" and a key, then a comment line that brings the file to `tamanho` bytes.
QByteArray arquivoDeTamanho(qsizetype tamanho) {
  const QByteArray inicio = "[Tintas]\nDrive Paletra=C:\n"_ba;
  // The -3 accounts for the "; " and the final newline. For 1 MiB the header is 26 bytes, the x's
  // fill 1048547, and 26 + 2 + 1048547 + 1 = 1048576.
  return inicio + "; " + QByteArray(tamanho - inicio.size() - 3, 'x') + '\n';
}

QByteArray utf16(const QByteArray& ascii, bool bigEndian, bool marca) {
  QByteArray bytes = marca ? (bigEndian ? "\xFE\xFF"_ba : "\xFF\xFE"_ba) : QByteArray();
  // Each ASCII byte gets a zero byte after it in little-endian order or before it in big-endian
  // order. The byte order mark for that order goes first only when marca is set.
  for (char c : ascii) bytes += bigEndian ? QByteArray(1, '\0') + c : c + QByteArray(1, '\0');
  return bytes;
}

}  // namespace

// Slots ending in _data supply rows for the slot of the same name. init runs before each test
// function, and before each of its rows.
class PerfilTest : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void semArquivoDaOPadrao();
  void leituraCortadaEm254();
  void leitura_data();
  void leitura();
  void gravacaoMudaSoALinhaDaChave_data();
  void gravacaoMudaSoALinhaDaChave();
  void gravacaoCriaPastaArquivoESecao();
  void gravacaoMantemORestoDoArquivo();
  void quebraDeLinhaNaoCriaOutraChave_data();
  void quebraDeLinhaNaoCriaOutraChave();
  void nomeQueNaoCabeNumaLinhaERecusado_data();
  void nomeQueNaoCabeNumaLinhaERecusado();
  void textoForaDoAsciiVoltaIgual();
  void cadaArquivoNaSuaCodificacao_data();
  void cadaArquivoNaSuaCodificacao();
  void textoQueACodificacaoNaoTemERecusado_data();
  void textoQueACodificacaoNaoTemERecusado();
  void configuracoesNaoCortamValores();
  void conteudoIlegivelNaoELidoNemGravado_data();
  void conteudoIlegivelNaoELidoNemGravado();
  void oQueNaoEArquivoNaoELidoNemGravado_data();
  void oQueNaoEArquivoNaoELidoNemGravado();
  void gravacaoPeloLinkMantemOLink();
  void gravacaoMantemPermissoesESoSubstituiOQueMuda();

 private:
  // Held by pointer so init can replace the folder, which deletes the previous one and its
  // contents.
  std::unique_ptr<QTemporaryDir> pasta_;
  QString ini_;
};

void PerfilTest::init() {
  pasta_ = std::make_unique<QTemporaryDir>();
  ini_ = pasta_->filePath(u"Tarvo.ini"_s);
}

void PerfilTest::semArquivoDaOPadrao() {
  int n = -1;
  // 6 is the length of the default "padrão". Reading never creates the file.
  QCOMPARE(lerTintas(u"Drive Paletra"_s, ini_, &n), u"padrão"_s);
  QCOMPARE(n, 6);
  QVERIFY(!QFile::exists(ini_));

  // The default goes through the same buffer; an empty default gives 0.
  QString valor = u"antes"_s;
  QCOMPARE(lerPerfil(u"Tintas"_s, u"Drive Paletra"_s, QString(), valor, 255, ini_), 0);
  QCOMPARE(valor, QString());
  // A buffer of 4 holds 3 characters, just as 255 holds 254 in the next test.
  QCOMPARE(lerPerfil(u"Tintas"_s, u"x"_s, u"abcdef"_s, valor, 4, ini_), 3);
  QCOMPARE(valor, u"abc"_s);
}

void PerfilTest::leituraCortadaEm254() {
  // "AB" sits at indexes 253 and 254, so a cut at exactly 254 characters keeps the 'A' and drops
  // the 'B'.
  const QString longo = QString(300, u'x').replace(253, 2, u"AB"_s);
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, longo, ini_));
  int n = 0;
  const QString lido = lerTintas(u"Diretorio Paletra"_s, ini_, &n);
  QCOMPARE(n, 254);
  QCOMPARE(lido, longo.left(254));
  QVERIFY(lido.endsWith(u'A'));
}

void PerfilTest::leitura_data() {
  QTest::addColumn<QByteArray>("arquivo");
  QTest::addColumn<QString>("secao");
  QTest::addColumn<QString>("chave");
  QTest::addColumn<QString>("lido");
  const QString padrao = u"padrão"_s;
  // Only the first matching section is searched, so b under the later [TINTAS] falls back to the
  // default.
  QTest::newRow("first section of a name")
      << "[Tintas]\na=1\n[TINTAS]\nb=2\n"_ba << u"Tintas"_s << u"b"_s << padrao;
  QTest::newRow("first key of a name")
      << "[Tintas]\nA=1\na=2\n"_ba << u"Tintas"_s << u"a"_s << u"1"_s;
  QTest::newRow("spaces and tabs around names and values")
      << " [ Tintas ] \n \t Drive Paletra \t=\t C:\\x y \t\n"_ba << u"Tintas"_s
      << u"Drive Paletra"_s << u"C:\\x y"_s;
  QTest::newRow("case ignored beyond ASCII")
      << "[AÇÃO]\nCHAVE=1\n"_ba << u"ação"_s << u"chave"_s << u"1"_s;
  QTest::newRow("comments hold no keys")
      << "[Tintas]\n;a=1\n#a=2\n  ; a=3\na=4\n"_ba << u"Tintas"_s << u"a"_s << u"4"_s;
  QTest::newRow("line without =") << "[Tintas]\nsolta\na=1\n"_ba << u"Tintas"_s << u"a"_s << u"1"_s;
  QTest::newRow("key above every section")
      << "a=1\n[Tintas]\n"_ba << u"Tintas"_s << u"a"_s << padrao;
  QTest::newRow("key of another section")
      << "[Outra]\na=1\n[Tintas]\nb=2\n"_ba << u"Tintas"_s << u"a"_s << padrao;
  QTest::newRow("comment after the header")
      << "[Tintas] ; preços\na=1\n"_ba << u"Tintas"_s << u"a"_s << u"1"_s;
  // "[Outra" has no closing bracket, so a=1 still belongs to Tintas.
  QTest::newRow("unclosed header opens nothing")
      << "[Tintas]\n[Outra\na=1\n"_ba << u"Tintas"_s << u"a"_s << u"1"_s;
  QTest::newRow("= inside the value")
      << "[Tintas]\na=b=c\n"_ba << u"Tintas"_s << u"a"_s << u"b=c"_s;
  QTest::newRow("empty value is a value")
      << "[Tintas]\na=\n"_ba << u"Tintas"_s << u"a"_s << QString();
  QTest::newRow("CR line ends") << "[Tintas]\ra=1\rb=2\r"_ba << u"Tintas"_s << u"b"_s << u"2"_s;
  QTest::newRow("UTF-8 byte order mark")
      << "\xEF\xBB\xBF[Tintas]\r\na=1\r\n"_ba << u"Tintas"_s << u"a"_s << u"1"_s;
  // Both would read as U+FFFD if names were compared after a lossy decode.
  QTest::newRow("undecodable name matches only itself")
      << "[\xFF]\na=1\n"_ba << u"\uFFFD"_s << u"a"_s << padrao;
}

void PerfilTest::leitura() {
  QFETCH(QByteArray, arquivo);
  QFETCH(QString, secao);
  QFETCH(QString, chave);
  QFETCH(QString, lido);
  escreverArquivo(ini_, arquivo);
  QString valor;
  // The return value is the length of whatever lands in the buffer, whether the value found or the
  // default.
  QCOMPARE(lerPerfil(secao, chave, u"padrão"_s, valor, 255, ini_), static_cast<int>(lido.size()));
  QCOMPARE(valor, lido);
}

void PerfilTest::gravacaoMudaSoALinhaDaChave_data() {
  QTest::addColumn<QByteArray>("antes");
  QTest::addColumn<QString>("secao");
  QTest::addColumn<QString>("chave");
  QTest::addColumn<QString>("valor");
  QTest::addColumn<QByteArray>("depois");
  const QString tintas = u"Tintas"_s;
  // Shared CR LF file with two sections separated by a blank line.
  const QByteArray crlf =
      "[Tintas]\r\nDrive Paletra=C:\r\nDiretorio Paletra=C:\\Tabelas\r\n\r\n[Outra]\r\nchave=valor\r\n"_ba;
  QTest::newRow("CR LF, value replaced")
      << crlf << tintas << u"Diretorio Paletra"_s << u"/novo"_s
      << "[Tintas]\r\nDrive Paletra=C:\r\nDiretorio Paletra=/novo\r\n\r\n[Outra]\r\nchave=valor\r\n"_ba;
  QTest::newRow("CR LF, key added before the blank line")
      << crlf << tintas << u"Nova"_s << u"1"_s
      << "[Tintas]\r\nDrive Paletra=C:\r\nDiretorio Paletra=C:\\Tabelas\r\nNova=1\r\n\r\n[Outra]\r\nchave=valor\r\n"_ba;
  QTest::newRow("LF, key added before blank lines and the next section")
      << "[Tintas]\na=1\n\n\n[Outra]\nb=2\n"_ba << tintas << u"b"_s << u"9"_s
      << "[Tintas]\na=1\nb=9\n\n\n[Outra]\nb=2\n"_ba;
  QTest::newRow("comment closing the section stays above the key")
      << "[Tintas]\na=1\n; depois\n\n[Outra]\n"_ba << tintas << u"b"_s << u"2"_s
      << "[Tintas]\na=1\n; depois\nb=2\n\n[Outra]\n"_ba;
  QTest::newRow("mixed ends, a key keeps its own")
      << "[Tintas]\r\na=1\nb=2\r\n"_ba << tintas << u"a"_s << u"3"_s
      << "[Tintas]\r\na=3\nb=2\r\n"_ba;
  // Two lines end in CR LF and one in LF, so the new key takes CR LF.
  QTest::newRow("mixed ends, a new key takes the commonest")
      << "[Tintas]\r\na=1\nb=2\r\n"_ba << tintas << u"c"_s << u"4"_s
      << "[Tintas]\r\na=1\nb=2\r\nc=4\r\n"_ba;
  QTest::newRow("CR only") << "[Tintas]\ra=1\r"_ba << tintas << u"b"_s << u"2"_s
                           << "[Tintas]\ra=1\rb=2\r"_ba;
  // A lone CR before the blank LF line would join it into one CR LF.
  QTest::newRow("CR file, key added before a blank LF line")
      << "[Tintas]\ra=1\r\n\n[Outra]\rx=1\r"_ba << tintas << u"c"_s << u"3"_s
      << "[Tintas]\ra=1\r\nc=3\r\n\n[Outra]\rx=1\r"_ba;
  QTest::newRow("repeated section, the first is written")
      << "[Tintas]\na=1\n[Outra]\nx=1\n[tintas]\nb=5\n"_ba << tintas << u"b"_s << u"9"_s
      << "[Tintas]\na=1\nb=9\n[Outra]\nx=1\n[tintas]\nb=5\n"_ba;
  QTest::newRow("repeated key, the first is written")
      << "[Tintas]\na=1\nA=2\n"_ba << tintas << u"a"_s << u"3"_s << "[Tintas]\na=3\nA=2\n"_ba;
  QTest::newRow("lines without = stay")
      << "[Tintas]\nsolta\na=1\nsolta no fim\n"_ba << tintas << u"a"_s << u"2"_s
      << "[Tintas]\nsolta\na=2\nsolta no fim\n"_ba;
  QTest::newRow("key added after a line without =")
      << "[Tintas]\na=1\nsolta no fim\n"_ba << tintas << u"b"_s << u"2"_s
      << "[Tintas]\na=1\nsolta no fim\nb=2\n"_ba;
  // A final line end is added before the new section so the comment does not swallow its header.
  QTest::newRow("trailing comment without a final line end")
      << "[Geral]\nx=1\n; fim"_ba << tintas << u"a"_s << u"1"_s
      << "[Geral]\nx=1\n; fim\n[Tintas]\na=1\n"_ba;
  QTest::newRow("section appended with the file's line end")
      << "[Outra]\r\nx=1\r\n"_ba << tintas << u"a"_s << u"1"_s
      << "[Outra]\r\nx=1\r\n[Tintas]\r\na=1\r\n"_ba;
  QTest::newRow("no final line end, key added")
      << "[Tintas]\na=1"_ba << tintas << u"b"_s << u"2"_s << "[Tintas]\na=1\nb=2\n"_ba;
  // A replaced line keeps its lack of a line end; only added lines get one.
  QTest::newRow("no final line end, value replaced")
      << "[Tintas]\na=1"_ba << tintas << u"a"_s << u"2"_s << "[Tintas]\na=2"_ba;
  QTest::newRow("UTF-8 byte order mark kept")
      << "\xEF\xBB\xBF[Tintas]\r\na=1\r\n"_ba << tintas << u"a"_s << u"2"_s
      << "\xEF\xBB\xBF[Tintas]\r\na=2\r\n"_ba;
  QTest::newRow("UTF-8 byte order mark alone")
      << "\xEF\xBB\xBF"_ba << tintas << u"a"_s << u"1"_s << "\xEF\xBB\xBF[Tintas]\na=1\n"_ba;
  QTest::newRow("spaces around = and the value kept")
      << "[ Tintas ]\n\t a \t=  1  \n"_ba << tintas << u"a"_s << u"2"_s
      << "[ Tintas ]\n\t a \t=  2  \n"_ba;
  QTest::newRow("case ignored, the file's spelling kept")
      << "[TINTAS]\nDRIVE PALETRA=C:\n"_ba << tintas << u"Drive Paletra"_s << u"D:"_s
      << "[TINTAS]\nDRIVE PALETRA=D:\n"_ba;
  QTest::newRow("comments holding the key's name")
      << "[Tintas]\n;a=1\n#a=2\n"_ba << tintas << u"a"_s << u"3"_s
      << "[Tintas]\n;a=1\n#a=2\na=3\n"_ba;
  // A key above every section belongs to no section, so the section is appended with its own key.
  QTest::newRow("key above every section is not the section's")
      << "a=1\n"_ba << tintas << u"a"_s << u"2"_s << "a=1\n[Tintas]\na=2\n"_ba;
  QTest::newRow("empty file") << QByteArray() << tintas << u"a"_s << u"1"_s << "[Tintas]\na=1\n"_ba;
  QTest::newRow("same value, same bytes")
      << "[Tintas]\r\n a = 1 \r\n"_ba << tintas << u"a"_s << u"1"_s << "[Tintas]\r\n a = 1 \r\n"_ba;
}

// After writing, the value is read back to show that the written bytes round-trip.
void PerfilTest::gravacaoMudaSoALinhaDaChave() {
  QFETCH(QByteArray, antes);
  QFETCH(QString, secao);
  QFETCH(QString, chave);
  QFETCH(QString, valor);
  QFETCH(QByteArray, depois);
  escreverArquivo(ini_, antes);
  QVERIFY(gravarPerfil(secao, chave, valor, ini_));
  QCOMPARE(lerArquivo(ini_), depois);
  QString lido;
  lerPerfil(secao, chave, QString(), lido, 255, ini_);
  QCOMPARE(lido, valor);
}

void PerfilTest::gravacaoCriaPastaArquivoESecao() {
  const QString emSubpasta = pasta_->filePath(u"config/novo/Tarvo.ini"_s);
  // An empty value is written as "key=". It reads back as empty with count 0, not as the default.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, QString(), emSubpasta));
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, u"/dados/preços"_s, emSubpasta));
  QCOMPARE(lerArquivo(emSubpasta),
           "[Tintas]\nDrive Paletra=\nDiretorio Paletra=/dados/preços\n"_ba);
  int n = -1;
  QCOMPARE(lerTintas(u"Drive Paletra"_s, emSubpasta, &n), QString());
  QCOMPARE(n, 0);
}

void PerfilTest::gravacaoMantemORestoDoArquivo() {
  const QByteArray inicio =
      "; folders of the Tarvo tools\n"
      "[Geral]\n"
      "Usuario=ana\n"
      "\n"
      "; price lists\n"
      "[TINTAS]\n"_ba;
  const QByteArray fim =
      "[Vernizes]\n"
      "Drive Paletra=/vernizes\n"_ba;
  // The key is stored in lower case under [TINTAS], and [Vernizes] holds the same key name, which
  // must stay untouched.
  escreverArquivo(ini_, inicio + "drive paletra=/antigo\nOutra Chave=fica\n" + fim);
  // Section and key match ignoring case: the existing key changes in place.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"/novo"_s, ini_));
  QVERIFY(gravarPerfil(u"tintas"_s, u"Diretorio Paletra"_s, u"/pasta"_s, ini_));

  // The new key goes at the end of the matched section, before [Vernizes], and the existing key
  // keeps its lower-case spelling.
  QCOMPARE(lerArquivo(ini_), inicio +
                                 "drive paletra=/novo\nOutra Chave=fica\n"
                                 "Diretorio Paletra=/pasta\n" +
                                 fim);
  QCOMPARE(lerTintas(u"DRIVE PALETRA"_s, ini_), u"/novo"_s);
  QCOMPARE(lerTintas(u"Diretorio Paletra"_s, ini_), u"/pasta"_s);
}

void PerfilTest::quebraDeLinhaNaoCriaOutraChave_data() {
  QTest::addColumn<QString>("valor");
  QTest::addColumn<QString>("lido");
  QTest::newRow("LF and a section") << u"/a\n[Geral]\nUsuario=intruso"_s << u"/a"_s;
  QTest::newRow("CR LF and a key") << u"/b\r\nDiretorio Paletra=/intruso"_s << u"/b"_s;
  QTest::newRow("lone CR") << u"/c\rDiretorio Paletra=/intruso"_s << u"/c"_s;
  // A value starting with a break reads back empty.
  QTest::newRow("break first") << u"\n[Geral]"_s << QString();
  // A NUL in the file would make it unreadable for every later read.
  QTest::newRow("NUL") << u"/e\0Diretorio Paletra=/intruso"_s << u"/e"_s;
}

// Whatever follows the break must not become a key or a section, and the other keys must keep
// their values.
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
  // Two '[' means the only headers are [Geral] and [Tintas].
  QCOMPARE(depois.count('['), 2);
  QVERIFY2(!depois.contains("intruso"), depois);
}

void PerfilTest::nomeQueNaoCabeNumaLinhaERecusado_data() {
  QTest::addColumn<QString>("secao");
  QTest::addColumn<QString>("chave");
  QTest::newRow("] in the section") << u"Geral]x"_s << u"Usuario"_s;
  QTest::newRow("line break in the section") << u"Tintas]\n[Geral"_s << u"Usuario"_s;
  QTest::newRow("NUL in the section") << u"Tin\0tas"_s << u"a"_s;
  QTest::newRow("= in the key") << u"Geral"_s << u"Usuario=intruso"_s;
  QTest::newRow("line break in the key") << u"Tintas"_s << u"a\r\n[Geral"_s;
  QTest::newRow("key that reads as a section") << u"Tintas"_s << u"[Geral]"_s;
  QTest::newRow("key that reads as a comment") << u"Tintas"_s << u"; a"_s;
  QTest::newRow("key that reads as a # comment") << u"Tintas"_s << u"#a"_s;
  QTest::newRow("empty key") << u"Tintas"_s << u" \t"_s;
}

// Each refused name returns false and leaves the file byte for byte as it was.
void PerfilTest::nomeQueNaoCabeNumaLinhaERecusado() {
  QFETCH(QString, secao);
  QFETCH(QString, chave);
  const QByteArray antes = "[Geral]\nUsuario=ana\n"_ba;
  escreverArquivo(ini_, antes);
  QVERIFY(!gravarPerfil(secao, chave, u"valor"_s, ini_));
  QCOMPARE(lerArquivo(ini_), antes);
}

void PerfilTest::textoForaDoAsciiVoltaIgual() {
  const QString pasta = u"/home/josé/Tabelas de preço/Ação"_s;
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, pasta, ini_));
  QCOMPARE(lerTintas(u"Diretorio Paletra"_s, ini_), pasta);
  // A new file is UTF-8.
  QVERIFY(lerArquivo(ini_).contains(pasta.toUtf8()));
}

void PerfilTest::cadaArquivoNaSuaCodificacao_data() {
  QTest::addColumn<QByteArray>("arquivo");
  QTest::addColumn<QByteArray>("novaPasta");  // the bytes "/Ações" takes in the file
  // Written by another program of the system, in its code page: "/Preços" in Windows-1252.
  QTest::newRow("Windows-1252") << "[Tintas]\r\nDrive Paletra=/Pre\xE7os\r\n"
                                   "Diretorio Paletra=/Pre\xE7os\r\n"_ba
                                << "/A\xE7\xF5"
                                   "es"_ba;
  QTest::newRow("UTF-8") << "[Tintas]\nDrive Paletra=/Pre\xC3\xA7os\n"
                            "Diretorio Paletra=/Pre\xC3\xA7os\n"_ba
                         << "/A\xC3\xA7\xC3\xB5"
                            "es"_ba;
}

void PerfilTest::cadaArquivoNaSuaCodificacao() {
  QFETCH(QByteArray, arquivo);
  QFETCH(QByteArray, novaPasta);
  escreverArquivo(ini_, arquivo);
  // Configuracoes reads both folders through the profile functions, decoding each file in its own
  // encoding.
  const Configuracoes configuracoes(ini_);

  QCOMPARE(configuracoes.drive(), u"/Preços"_s);
  QCOMPARE(configuracoes.diretorio(), u"/Preços"_s);

  // A close that changes nothing leaves every byte; a new folder goes in the file's encoding.
  QVERIFY(configuracoes.gravarPastas(configuracoes.drive(), configuracoes.diretorio()));
  QCOMPARE(lerArquivo(ini_), arquivo);
  QVERIFY(configuracoes.gravarPastas(u"/Preços"_s, u"/Ações"_s));
  QByteArray esperado = arquivo;
  // Worked: the last "/Pre" starts the Diretorio value. The replaced length runs from there to the
  // end, minus 2 for CR LF or 1 for LF, so only the value changes and the line end stays.
  esperado.replace(
      esperado.lastIndexOf("/Pre"),
      arquivo.size() - arquivo.lastIndexOf("/Pre") - (arquivo.endsWith("\r\n") ? 2 : 1), novaPasta);
  QCOMPARE(lerArquivo(ini_), esperado);
  QCOMPARE(configuracoes.diretorio(), u"/Ações"_s);
}

// A file in Windows-1252 stays so (the other programs of the system read it so): a value with a
// letter the code page lacks is refused, the file untouched, never written as '?' or 0x1A.
void PerfilTest::textoQueACodificacaoNaoTemERecusado_data() {
  QTest::addColumn<QByteArray>("arquivo");
  QTest::addColumn<bool>("guarda");
  QTest::newRow("Windows-1252") << "[Tintas]\r\nDiretorio Paletra=/Pre\xE7os\r\n"_ba << false;
  QTest::newRow("UTF-8") << "[Tintas]\r\nDiretorio Paletra=/Pre\xC3\xA7os\r\n"_ba << true;
  QTest::newRow("no file yet") << QByteArray() << true;
}

void PerfilTest::textoQueACodificacaoNaoTemERecusado() {
  QFETCH(QByteArray, arquivo);
  QFETCH(bool, guarda);
  // The "no file yet" row writes nothing, so the file does not exist.
  if (!arquivo.isEmpty()) escreverArquivo(ini_, arquivo);
  const QString pasta = u"/Łódź"_s;  // Ł and ź are not in Windows-1252
  const Configuracoes configuracoes(ini_);

  QCOMPARE(configuracoes.guardaPasta(pasta), guarda);
  // What the code page holds is kept, whatever the file.
  QVERIFY(configuracoes.guardaPasta(u"/Ações"_s));
  // The value and the key name are both refused in a Windows-1252 file, and both are written in
  // the others.
  QCOMPARE(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, pasta, ini_), guarda);
  QCOMPARE(gravarPerfil(u"Tintas"_s, u"Pasta Łódź"_s, u"x"_s, ini_), guarda);

  if (guarda) {
    QCOMPARE(configuracoes.diretorio(), pasta);
  } else {
    QCOMPARE(lerArquivo(ini_), arquivo);
    // Nothing was written, so the folder read back is the one the file held.
    QCOMPARE(configuracoes.diretorio(), u"/Preços"_s);
  }
}

void PerfilTest::configuracoesNaoCortamValores() {
  // A server's address or a folder past 254 characters, cut, would name another one.
  const QString banco = u"host=servidor dbname=precos options='"_s + QString(300, u'x') + u"'"_s;
  const QString pasta = u"/"_s + QString(400, u'p');
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Banco Paletra"_s, banco, ini_));
  const Configuracoes configuracoes(ini_);
  QVERIFY(configuracoes.gravarPastas(pasta, pasta));
  // TARVO_BANCO is cleared so it cannot affect what destinoDoBanco returns.
  qunsetenv("TARVO_BANCO");

  // The value is over 300 characters, so it can only come back whole if Configuracoes reads past
  // the 254-character limit of lerTintas.
  QCOMPARE(configuracoes.destinoDoBanco(QString()), banco);
  QCOMPARE(configuracoes.diretorio(), pasta);
  QCOMPARE(configuracoes.drive(), pasta);
}

void PerfilTest::conteudoIlegivelNaoELidoNemGravado_data() {
  QTest::addColumn<QByteArray>("arquivo");
  QTest::addColumn<bool>("legivel");
  const QByteArray texto = "[Tintas]\r\nDrive Paletra=C:\r\n"_ba;
  constexpr qsizetype kMiB = 1024 * 1024;
  // A NUL anywhere makes the whole file unreadable, including the key before it.
  QTest::newRow("NUL byte") << texto + '\0' + "[Outra]\r\nx=1\r\n" << false;
  QTest::newRow("megabyte after a NUL") << texto + '\0' + QByteArray(1000000, 'x') << false;
  QTest::newRow("UTF-16 LE with its mark") << utf16(texto, false, true) << false;
  QTest::newRow("UTF-16 BE with its mark") << utf16(texto, true, true) << false;
  QTest::newRow("UTF-16 LE without a mark") << utf16(texto, false, false) << false;
  // Exactly 1 MiB is the largest size read. One byte more is refused.
  QTest::newRow("1 MiB") << arquivoDeTamanho(kMiB) << true;
  QTest::newRow("1 MiB and a byte") << arquivoDeTamanho(kMiB + 1) << false;
}

// An unreadable file gives the default, refuses the write and keeps its bytes.
void PerfilTest::conteudoIlegivelNaoELidoNemGravado() {
  QFETCH(QByteArray, arquivo);
  QFETCH(bool, legivel);
  escreverArquivo(ini_, arquivo);
  QCOMPARE(lerTintas(u"Drive Paletra"_s, ini_), legivel ? u"C:"_s : u"padrão"_s);
  QCOMPARE(gravarPerfil(u"Tintas"_s, u"Diretorio Paletra"_s, u"/d"_s, ini_), legivel);
  if (!legivel) QVERIFY(lerArquivo(ini_) == arquivo);
}

void PerfilTest::oQueNaoEArquivoNaoELidoNemGravado_data() {
  QTest::addColumn<QString>("tipo");
  QTest::newRow("named pipe") << u"fifo"_s;
  QTest::newRow("named pipe with a writer holding text") << u"fifo com escritor"_s;
  QTest::newRow("link to /dev/zero") << u"zero"_s;
  QTest::newRow("folder") << u"pasta"_s;
}

void PerfilTest::oQueNaoEArquivoNaoELidoNemGravado() {
  QFETCH(QString, tipo);
  const QByteArray caminho = QFile::encodeName(ini_);
  std::unique_ptr<Escritor> escritor;
  // The path is made into a FIFO, a FIFO with data waiting, a link to a device, or a folder.
  if (tipo.startsWith(u"fifo"_s)) {
    QCOMPARE(::mkfifo(caminho.constData(), 0600), 0);
    if (tipo != u"fifo"_s) {
      // The writer stays open through the test so the pipe holds text; it must still be refused.
      escritor = std::make_unique<Escritor>(ini_);
      QVERIFY(escritor->escrever("[Tintas]\nDrive Paletra=C:\n"_ba));
    }
  } else if (tipo == u"zero"_s) {
    QCOMPARE(::symlink("/dev/zero", caminho.constData()), 0);
  } else {
    QVERIFY(QDir().mkpath(ini_));
  }
  // The mode before is compared after to show that the path was neither replaced nor turned into a
  // file.
  const mode_t antes = modo(ini_);

  // Returns at once: a pipe without a writer is not waited on, nor a device read to its end.
  QCOMPARE(lerTintas(u"Drive Paletra"_s, ini_), u"padrão"_s);
  QVERIFY(!gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"/d"_s, ini_));
  QCOMPARE(modo(ini_), antes);
  if (tipo == u"zero"_s) QCOMPARE(QFileInfo(ini_).symLinkTarget(), u"/dev/zero"_s);
}

void PerfilTest::gravacaoPeloLinkMantemOLink() {
  QVERIFY(QDir(pasta_->path()).mkpath(u"comum"_s));
  const QString alvo = pasta_->filePath(u"comum/Tarvo.ini"_s);
  escreverArquivo(alvo, "; shared\r\n[Tintas]\r\nDrive Paletra=C:\r\n"_ba);
  // Owner read and write plus group read is mode 0640.
  QVERIFY(QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  QCOMPARE(::symlink("comum/Tarvo.ini", QFile::encodeName(ini_).constData()), 0);

  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"D:"_s, ini_));
  QVERIFY(QFileInfo(ini_).isSymLink());
  QCOMPARE(QFile::symLinkTarget(ini_), alvo);
  QCOMPARE(lerArquivo(alvo), "; shared\r\n[Tintas]\r\nDrive Paletra=D:\r\n"_ba);
  // The target keeps its 0640 mode after the write.
  QCOMPARE(modo(alvo) & 0777, 0640u);

  // A link to a file not made yet: the file is made where the link points.
  const QString outroLink = pasta_->filePath(u"Outro.ini"_s);
  // The relative target is resolved from the link's folder, and the missing "nova" folder is
  // created there.
  QCOMPARE(::symlink("nova/Outro.ini", QFile::encodeName(outroLink).constData()), 0);
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"E:"_s, outroLink));
  QVERIFY(QFileInfo(outroLink).isSymLink());
  QCOMPARE(lerArquivo(pasta_->filePath(u"nova/Outro.ini"_s)), "[Tintas]\nDrive Paletra=E:\n"_ba);
}

void PerfilTest::gravacaoMantemPermissoesESoSubstituiOQueMuda() {
  escreverArquivo(ini_, "[Tintas]\nDrive Paletra=C:\n"_ba);
  // Owner read and write plus other read is mode 0604.
  QVERIFY(QFile::setPermissions(ini_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  struct stat antes {};
  QCOMPARE(::stat(QFile::encodeName(ini_).constData(), &antes), 0);

  // The same value: another program watching the file sees it untouched.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"drive paletra"_s, u"C:"_s, ini_));
  struct stat igual {};
  QCOMPARE(::stat(QFile::encodeName(ini_).constData(), &igual), 0);
  // The same inode shows the file was not replaced when the value did not change.
  QCOMPARE(igual.st_ino, antes.st_ino);

  // Another value: a whole new file renamed over, nothing left beside it.
  QVERIFY(gravarPerfil(u"Tintas"_s, u"Drive Paletra"_s, u"D:"_s, ini_));
  QCOMPARE(lerArquivo(ini_), "[Tintas]\nDrive Paletra=D:\n"_ba);
  // The replacement file keeps the old mode, and the listing shows no temporary file left beside
  // it.
  QCOMPARE(modo(ini_) & 0777, 0604u);
  QCOMPARE(QDir(pasta_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList({u"Tarvo.ini"_s}));
}

// No application object is made, since the tests need no event loop.
QTEST_APPLESS_MAIN(PerfilTest)
#include "PerfilTest.moc"
