#include "NumeroDoErro.h"
#include "PastaDeTrabalho.h"
#include "base/Erro.h"
#include "import/LeitorLinhas.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList lerTudo(const QString& caminho) {
  LeitorLinhas leitor(caminho);
  QStringList linhas;
  QString linha;
  while (leitor.proximaLinha(linha)) linhas << linha;
  EXPECT_EQ(leitor.bytesLidos(), leitor.tamanho());
  return linhas;
}

TEST(LeitorLinhas, FinsDeLinha) {
  const std::pair<QByteArray, QStringList> casos[] = {
      {"", {}},
      {"a", {u"a"_s}},
      {"a\r\n", {u"a"_s}},
      {"a\r", {u"a"_s}},
      {"a\n", {u"a"_s}},
      {"a\r\nb", {u"a"_s, u"b"_s}},
      {"a\rb\r\n", {u"a"_s, u"b"_s}},
      {"a\nb\nc", {u"a"_s, u"b"_s, u"c"_s}},
      {"\r\n\r\n", {u""_s, u""_s}},
      {"\n\n", {u""_s, u""_s}},
      {"a\r\r\nb", {u"a"_s, u""_s, u"b"_s}},
      {"a\n\rb", {u"a"_s, u""_s, u"b"_s}},  // LF CR is two ends, not one
      {"\n\r", {u""_s, u""_s}},
      {"a\r\n\nb\r", {u"a"_s, u""_s, u"b"_s}},
      {QByteArray("a\0b\r\n", 5), {QString::fromUtf16(u"a\0b", 3)}},
  };
  PastaDeTrabalho pasta;
  for (const auto& [bytes, esperadas] : casos) {
    pasta.escrever(u"t.txt"_s, bytes);
    EXPECT_EQ(lerTudo(pasta.caminho(u"t.txt"_s)), esperadas)
        << bytes.toPercentEncoding().constData();
  }
}

// Only a last line that the file ends in the middle of has no end mark, whichever mark the
// others use and wherever the chunks fall: what tells a list cut short from a whole one.
TEST(LeitorLinhas, SoAUltimaLinhaCortadaNaoTemFim) {
  const std::pair<QByteArray, QList<bool>> casos[] = {
      {"a", {true}},
      {"a\r\n", {false}},
      {"a\r", {false}},
      {"a\n", {false}},
      {"a\r\nbcdefgh", {false, true}},
      {"abcdefgh\r\n\r\n", {false, false}},
      {"a\nb\r\nc\rdefgh", {false, false, false, true}},
  };
  PastaDeTrabalho pasta;
  for (const auto& [bytes, esperados] : casos) {
    pasta.escrever(u"t.txt"_s, bytes);
    for (const size_t bloco : {size_t{4}, LeitorLinhas::kTamanhoDoBloco}) {
      LeitorLinhas leitor(pasta.caminho(u"t.txt"_s), bloco);
      QList<bool> semFim;
      QString linha;
      while (leitor.proximaLinha(linha)) semFim << leitor.semFimDeLinha();
      EXPECT_EQ(semFim, esperados) << bytes.toPercentEncoding().constData() << " " << bloco;
    }
  }
}

TEST(LeitorLinhas, CodificacaoEscolhidaPorArquivo) {
  using C = LeitorLinhas::Codificacao;
  struct Caso {
    QByteArray bytes;
    C codificacao;
    QStringList linhas;
  };
  const Caso casos[] = {
      {"Pre\xe7o \x80 CAF\xc9\x81\r\n", C::Windows1252, {u"Preço € CAFÉ\u0081"_s}},
      {"FRAN\xc3\x87"
       "A\r\nA\xc3\x87"
       "AFR\xc3\x83O",
       C::Utf8,
       {u"FRANÇA"_s, u"AÇAFRÃO"_s}},
      {"\xef\xbb\xbf"
       "ABC\n",
       C::Utf8,
       {u"ABC"_s}},  // the mark alone decides, and is dropped
      {"\xef\xbb\xbf", C::Utf8, {}},
      {"ASCII\r\n", C::Windows1252, {u"ASCII"_s}},
      // One byte that is no UTF-8, far from the valid sequences before it: the whole file is
      // the code page's.
      {"FRAN\xc3\x87"
       "A\r\n" +
           QByteArray(100000, 'x') + "\xc7\r\n",
       C::Windows1252,
       {u"FRANÃ‡A"_s, QString(100000, u'x') + u"Ç"_s}},
      // A sequence cut by the end of the file is no UTF-8.
      {"FRAN\xc3\x87"
       "A \xc3",
       C::Windows1252,
       {u"FRANÃ‡A Ã"_s}},
      // Encoded surrogates and overlong forms are no UTF-8 either.
      {"\xed\xa0\x80", C::Windows1252, {u"í\u00a0€"_s}},
      {"\xc0\xaf", C::Windows1252, {u"À¯"_s}},
  };
  PastaDeTrabalho pasta;
  for (const Caso& caso : casos) {
    pasta.escrever(u"t.txt"_s, caso.bytes);
    LeitorLinhas leitor(pasta.caminho(u"t.txt"_s));
    EXPECT_EQ(leitor.codificacao(), caso.codificacao)
        << caso.bytes.left(40).toPercentEncoding().constData();
    EXPECT_EQ(lerTudo(pasta.caminho(u"t.txt"_s)), caso.linhas)
        << caso.bytes.left(40).toPercentEncoding().constData();
  }
}

TEST(LeitorLinhas, BlocosPequenosCortamSequenciasEFins) {
  // Every chunk size from one byte up: UTF-8 sequences, valid or not, and CR LF split at every
  // place give what the whole file gives.
  const struct {
    QByteArray bytes;
    QStringList esperadas;
    bool erro;  // 13 after the lines expected
  } casos[] = {
      {"A\xc3\x87\r\n\xe2\x82\xac\n\rZ\xf0\x9f\x8e\xa8\r\n",
       {u"AÇ"_s, u"€"_s, u""_s, u"Z🎨"_s},
       false},
      // The mark decides for UTF-8: bytes of the code page after it are no UTF-8, and the line
      // holding them stops the reading, wherever the chunks end; a replacement character
      // written as UTF-8 is a character like any other.
      {"\xef\xbb\xbfOK \xef\xbf\xbd\r\nPRE\xc7O\r\nFIM\r\n", {u"OK \ufffd"_s}, true},
      {"\xef\xbb\xbfOK\r\nCORTADO \xe2\x82", {u"OK"_s}, true},
  };
  PastaDeTrabalho pasta;
  for (const auto& caso : casos) {
    pasta.escrever(u"t.txt"_s, caso.bytes);
    for (size_t bloco = 1; bloco <= static_cast<size_t>(caso.bytes.size()) + 1; ++bloco) {
      LeitorLinhas leitor(pasta.caminho(u"t.txt"_s), bloco);
      QStringList linhas;
      QString linha;
      int erro = 0;
      try {
        while (leitor.proximaLinha(linha)) {
          linhas << linha;
          EXPECT_LE(leitor.bytesLidos(), leitor.tamanho());
        }
      } catch (const Erro& e) {
        erro = e.numero();
      }
      EXPECT_EQ(linhas, caso.esperadas) << "bloco de " << bloco;
      EXPECT_EQ(erro, caso.erro ? 13 : 0) << "bloco de " << bloco;
      if (!caso.erro) {
        EXPECT_EQ(leitor.bytesLidos(), leitor.tamanho()) << "bloco de " << bloco;
      }
    }
  }
}

TEST(LeitorLinhas, LinhasQueAtravessamBlocos) {
  // CR LF split across the 64 KiB chunk boundary, and lines longer than a chunk.
  PastaDeTrabalho pasta;
  const qsizetype bloco = 64 * 1024;
  QByteArray bytes(bloco - 1, 'x');
  bytes += "\r\n";
  bytes += QByteArray(3 * bloco, 'y');
  bytes += "\rz";
  pasta.escrever(u"t.txt"_s, bytes);
  const QStringList linhas = lerTudo(pasta.caminho(u"t.txt"_s));
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(linhas[0], QString(bloco - 1, u'x'));
  EXPECT_EQ(linhas[1], QString(3 * bloco, u'y'));
  EXPECT_EQ(linhas[2], u"z");
}

TEST(LeitorLinhas, LinhaLongaDemaisEhErroClaro) {
  PastaDeTrabalho pasta;
  pasta.escrever(u"t.txt"_s, QByteArray(LeitorLinhas::kMaiorLinha + 1, 'x'));
  LeitorLinhas leitor(pasta.caminho(u"t.txt"_s));
  QString linha;
  EXPECT_EQ(numeroDoErro([&] { leitor.proximaLinha(linha); }), 7);
}

TEST(LeitorLinhas, AbrirFalha) {
  PastaDeTrabalho pasta;
  QDir(pasta.caminho()).mkdir(u"pasta.txt"_s);
  const std::pair<QString, int> casos[] = {
      {pasta.caminho(u"nao-existe.txt"_s), 53},
      {pasta.caminho(u"pasta.txt"_s), 75},
  };
  for (const auto& [caminho, numero] : casos) {
    EXPECT_EQ(numeroDoErro([&] { LeitorLinhas leitor(caminho); }), numero) << caminho.toStdString();
  }
}

}  // namespace
