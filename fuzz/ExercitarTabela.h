#pragma once

#include "ArquivoTemporario.h"

#include "Erro.h"
#include "InterpretarLinha.h"
#include "LeitorLinhas.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

namespace fuzz {

// The lines a price list holds, split by a second, plain reading of the rules (CR or CR LF
// ends a line, a lone LF does not, a last line needs no end mark), to hold the chunked reader
// to.
inline QList<QString> linhasEsperadas(const uint8_t* dados, size_t tamanho) {
  QStringDecoder cp1252("windows-1252");
  QList<QString> linhas;
  size_t inicio = 0;
  size_t i = 0;
  while (i < tamanho) {
    if (dados[i] != '\r') {
      ++i;
      continue;
    }
    linhas << cp1252.decode(QByteArrayView(dados + inicio, static_cast<qsizetype>(i - inicio)));
    ++i;
    if (i < tamanho && dados[i] == '\n') ++i;
    inicio = i;
  }
  if (inicio < tamanho) {
    linhas << cp1252.decode(
        QByteArrayView(dados + inicio, static_cast<qsizetype>(tamanho - inicio)));
  }
  return linhas;
}

// One price list through the import's reading path: the file read by LeitorLinhas, every line
// given to fInterpretarLinha with its number, the product record and the column layout carried
// from line to line. A parser Erro ends the file, as it ends the import; any other exception,
// a crash or a broken invariant is a finding.
inline void exercitarTabela(const uint8_t* dados, size_t tamanho) {
  ArquivoTemporario& arquivo = ArquivoTemporario::doProcesso();
  arquivo.escrever(dados, tamanho);
  const QList<QString> esperadas = linhasEsperadas(dados, tamanho);

  // Reading alone never fails for a small regular file: every line must come back as written.
  LeitorLinhas leitor(QFile::decodeName(arquivo.caminho().c_str()));
  TARVO_EXIGIR(leitor.tamanho() == static_cast<int64_t>(tamanho));
  QList<QString> lidas;
  QString linha;
  while (leitor.proximaLinha(linha)) lidas << linha;
  TARVO_EXIGIR(lidas == esperadas);
  TARVO_EXIGIR(leitor.bytesLidos() == static_cast<int64_t>(tamanho));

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
