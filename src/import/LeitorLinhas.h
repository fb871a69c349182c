#pragma once

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <vector>

// Reads a price-list file line by line in constant memory (a chunk and the current line).
// Lines end at CR or CR LF; a lone LF is an ordinary character; a last line without an end
// mark is still a line. Bytes are Windows-1252, the code page the files are written in.
// The file is open for as long as the reader lives.
class LeitorLinhas {
 public:
  // The longest line accepted; a longer one is no price-list line, and holding it would let a
  // binary file without a CR take all the memory.
  static constexpr qsizetype kMaiorLinha = 16 * 1024 * 1024;

  // Opens `caminho` for reading; throws 53, 70 or 75 when it cannot, or when it is not a
  // regular file (a named pipe put there after the file was listed is never waited on).
  explicit LeitorLinhas(const QString& caminho);
  ~LeitorLinhas();
  LeitorLinhas(const LeitorLinhas&) = delete;
  LeitorLinhas& operator=(const LeitorLinhas&) = delete;

  // The next line, without its end mark; false at the end of the file. Throws 57 when
  // reading fails or the file ends short of the size it had when opened (it was truncated
  // meanwhile), and 7 for a line longer than kMaiorLinha.
  bool proximaLinha(QString& linha);

  // Bytes consumed so far, end marks included, and the file's size when it was opened: how
  // far the reading has come.
  int64_t bytesLidos() const { return inicioDoBloco_ + posicao_; }
  int64_t tamanho() const { return tamanho_; }

 private:
  bool encher();
  void acrescentar(QStringView parte);

  int fd_ = -1;
  int64_t tamanho_ = 0;
  std::vector<char> bytes_;
  // The chunk decoded at once: the code page maps every byte to one UTF-16 unit, so a
  // position in it is also a byte offset in the chunk.
  QString bloco_;
  qsizetype posicao_ = 0;
  int64_t inicioDoBloco_ = 0;
  QString pendente_;  // the part of a line that started in an earlier chunk
  QStringDecoder decodificador_;
};
