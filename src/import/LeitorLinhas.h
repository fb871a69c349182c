#pragma once

#include "base/ArquivoComum.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <vector>

// Reads a price-list file line by line in constant memory (a chunk and the current line).
// CR, CR LF and a lone LF each end a line ("\n\r" is two ends); a last line without an end
// mark is still a line. The encoding is chosen per file before the first line: UTF-8 when the
// file starts with its byte-order mark or is valid UTF-8 holding at least one multi-byte
// sequence, Windows-1252 (the code page the lists are written in) otherwise.
// The file is open for as long as the reader lives.
class LeitorLinhas {
 public:
  // The longest line accepted; a longer one is no price-list line, and holding it would let a
  // binary file without a line end take all the memory.
  static constexpr qsizetype kMaiorLinha = 16 * 1024 * 1024;
  static constexpr size_t kTamanhoDoBloco = 64 * 1024;

  enum class Codificacao { Windows1252, Utf8 };

  // Opens `caminho` for reading; throws 53, 70 or 75 when it cannot, or when it is not a
  // regular file (a named pipe put there after the file was listed is never waited on).
  // `tamanhoDoBloco` is how much is read at a time (4 bytes at least, room for a whole UTF-8
  // sequence); only the fuzzer makes it small, so that
  // every case of a line crossing chunks is reached with small inputs.
  explicit LeitorLinhas(const QString& caminho, size_t tamanhoDoBloco = kTamanhoDoBloco);
  LeitorLinhas(const LeitorLinhas&) = delete;
  LeitorLinhas& operator=(const LeitorLinhas&) = delete;

  // The next line, without its end mark; false at the end of the file. Throws 57 when
  // reading fails or the file ends short of the size it had when opened (it was truncated
  // meanwhile), 7 for a line longer than kMaiorLinha, and 13 for a line of a file marked
  // UTF-8 that holds bytes that are not UTF-8 (the lines before it are read as usual).
  bool proximaLinha(QString& linha);
  // Whether the line proximaLinha gave last ended with the file, without an end mark.
  bool semFimDeLinha() const { return semFimDeLinha_; }

  Codificacao codificacao() const { return codificacao_; }

  // Bytes consumed so far, end marks included (within a chunk of UTF-8, in proportion to the
  // characters), and the file's size when it was opened: how far the reading has come.
  int64_t bytesLidos() const;
  int64_t tamanho() const { return tamanho_; }

 private:
  Codificacao detectarCodificacao();
  bool encher();
  void acrescentar(QStringView parte);
  qsizetype proximoFimDeLinha();
  size_t fimDasSequenciasInteiras(size_t total) const;

  ArquivoComum arquivo_;
  int fd_;
  int64_t tamanho_;
  Codificacao codificacao_ = Codificacao::Windows1252;
  std::vector<char> bytes_;
  QString bloco_;  // the current chunk, decoded
  qsizetype posicao_ = 0;
  // Where the next CR and the next LF lie in the chunk (its size when there is none), each
  // searched again only once passed, so that every character is looked at once.
  qsizetype proximoCr_ = -1;
  qsizetype proximoLf_ = -1;
  int64_t bytesAntesDoBloco_ = 0;
  int64_t bytesDoBloco_ = 0;
  QString pendente_;           // the part of a line that started in an earlier chunk
  size_t retidos_ = 0;         // bytes of a UTF-8 sequence cut by the last chunk, kept at its start
  qsizetype invalidoEm_ = -1;  // where in the chunk the first bytes that are not UTF-8 lie
  bool marcaTratada_ = false;
  bool semFimDeLinha_ = false;
  QStringDecoder decodificador_;
};
