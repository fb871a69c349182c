#include "Erro.h"
#include "LeitorLinhas.h"
#include "NumeroDoErro.h"
#include "PastaDeTrabalho.h"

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
      {"a\r\nb", {u"a"_s, u"b"_s}},
      {"a\rb\r\n", {u"a"_s, u"b"_s}},
      {"\r\n\r\n", {u""_s, u""_s}},
      {"a\r\r\nb", {u"a"_s, u""_s, u"b"_s}},
      {"a\nb\r\n", {u"a\nb"_s}},  // a lone LF is part of the line
      {"a\n", {u"a\n"_s}},
      {"\n\r", {u"\n"_s}},
      {QByteArray("a\0b\r\n", 5), {QString::fromUtf16(u"a\0b", 3)}},
  };
  PastaDeTrabalho pasta;
  for (const auto& [bytes, esperadas] : casos) {
    pasta.escrever(u"t.txt"_s, bytes);
    EXPECT_EQ(lerTudo(pasta.caminho(u"t.txt"_s)), esperadas)
        << bytes.toPercentEncoding().constData();
  }
}

TEST(LeitorLinhas, Windows1252) {
  PastaDeTrabalho pasta;
  pasta.escrever(u"t.txt"_s, "Pre\xe7o \x80 CAF\xc9\x81\r\n");
  EXPECT_EQ(lerTudo(pasta.caminho(u"t.txt"_s)), QStringList{u"Preço € CAFÉ\u0081"_s});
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
