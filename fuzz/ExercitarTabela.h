#pragma once

#include "ArquivoTemporario.h"

#include "base/Erro.h"
#include "import/InterpretarLinha.h"
#include "import/LeitorLinhas.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace fuzz {

// The lines a price list holds, by a second, plain reading of the rules: the whole file
// decoded at once (UTF-8 when it starts with the byte-order mark, or is valid UTF-8 with a byte
// above 0x7F; Windows-1252 otherwise), then split at CR LF, CR and LF; a last line needs no end
// mark. In a file marked UTF-8, the reading stops with error 13 at the first line holding bytes
// that are not UTF-8 (`erro` tells), the lines before it read as usual.
struct LinhasEsperadas {
  QList<QString> linhas;
  bool erro = false;
};

inline QList<QByteArray> dividirLinhas(QByteArrayView bytes) {
  QList<QByteArray> linhas;
  qsizetype inicio = 0;
  qsizetype i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      ++i;
      continue;
    }
    linhas << bytes.sliced(inicio, i - inicio).toByteArray();
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    inicio = ++i;
  }
  if (inicio < bytes.size()) linhas << bytes.sliced(inicio).toByteArray();
  return linhas;
}

inline LinhasEsperadas linhasEsperadas(const uint8_t* dados, size_t tamanho) {
  const QByteArrayView bytes(dados, static_cast<qsizetype>(tamanho));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The conversion runs when its result is taken as a string.
  const QString inteiro = utf8.decode(bytes);
  Q_UNUSED(inteiro);
  LinhasEsperadas esperadas;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    for (const QByteArray& linha : dividirLinhas(bytes.sliced(3))) {
      QStringDecoder daLinha(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                         QStringConverter::Flag::ConvertInitialBom);
      const QString texto = daLinha.decode(linha);
      if (daLinha.hasError()) {
        esperadas.erro = true;
        break;
      }
      esperadas.linhas << texto;
    }
    return esperadas;
  }
  const bool ehUtf8 =
      !utf8.hasError() && std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
  // A byte-order mark past the file's start is a character like any other, wherever it falls.
  QStringDecoder decodificador =
      ehUtf8 ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
             : QStringDecoder("windows-1252");
  for (const QByteArray& linha : dividirLinhas(bytes)) {
    esperadas.linhas << decodificador.decode(linha);
  }
  return esperadas;
}

// One price list through the import's reading path: the file read by LeitorLinhas, every line
// given to fInterpretarLinha with its number, the product record and the column layout carried
// from line to line. A parser Erro ends the file, as it ends the import; any other exception,
// a crash or a broken invariant is a finding.
inline void exercitarTabela(const uint8_t* dados, size_t tamanho) {
  ArquivoTemporario& arquivo = ArquivoTemporario::doProcesso();
  arquivo.escrever(dados, tamanho);
  const LinhasEsperadas esperadas = linhasEsperadas(dados, tamanho);

  // Reading alone never fails for a small regular file: every line must come back as written,
  // whatever the size of the chunks it is read in (1 to 64 bytes, from the input's first byte,
  // so that lines and UTF-8 sequences cross chunks everywhere).
  const size_t bloco = tamanho > 0 ? 1 + dados[0] % 64 : 1;
  LeitorLinhas leitor(QFile::decodeName(arquivo.caminho().c_str()), bloco);
  TARVO_EXIGIR(leitor.tamanho() == static_cast<int64_t>(tamanho));
  QList<QString> lidas;
  QString linha;
  bool recusado = false;
  try {
    while (leitor.proximaLinha(linha)) lidas << linha;
  } catch (const Erro& erro) {
    TARVO_EXIGIR(erro.numero() == 13);
    recusado = true;
  }
  TARVO_EXIGIR(recusado == esperadas.erro);
  TARVO_EXIGIR(lidas == esperadas.linhas);
  TARVO_EXIGIR(recusado || leitor.bytesLidos() == static_cast<int64_t>(tamanho));

  tpProduto produto;
  tpColunas colunas;
  int32_t numero = 0;
  try {
    for (const QString& lida : lidas) {
      if (!fInterpretarLinha(lida, ++numero, produto, colunas)) continue;
      // An entry to write: a positive price, and key fields without apostrophes.
      TARVO_EXIGIR(produto.Preco > Moeda());
      for (const QString* campo : {&produto.Codigo, &produto.Cor, &produto.Embalagem}) {
        TARVO_EXIGIR(!campo->contains(u'\''));
      }
      TARVO_EXIGIR(numero > 13);
    }
  } catch (const Erro& erro) {
    // Only the parser's own numbers: a conversion, an overflow or a bad column layout.
    TARVO_EXIGIR(erro.numero() == 13 || erro.numero() == 6 || erro.numero() == 5);
  }
}

}  // namespace fuzz
