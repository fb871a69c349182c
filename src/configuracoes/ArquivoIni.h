#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The text encodings a settings file may be in.
enum class Codificacao { Utf8, Windows1252 };

// The bytes of an INI text file that other programs of the shop's system share, read and edited
// one key at a time. The file is kept as bytes; only names and values are decoded and encoded,
// in the file's own encoding: UTF-8 when the bytes are valid UTF-8 (plain ASCII and an empty
// file included), else Windows-1252, the code page those programs write. So an edit never
// mixes two encodings in one file, and rewriting a value with itself changes no byte. An edit
// touches the bytes of one line, or adds lines, and nothing else: line ends (CR LF, LF, CR),
// comments, blank lines, repeated sections and keys, lines without '=' and a UTF-8 byte order mark
// stay as they were.
//
// Reading: a line "[name]" opens a section; "name=value" is a key of the section above it; a
// line whose first non-blank character is ';' or '#' is a comment. Names match ignoring case,
// spaces and tabs around names and values do not count, and the first section of a name and the
// first key of a name in it are the ones read and written; later ones are left alone.
class ArquivoIni {
 public:
  explicit ArquivoIni(QByteArray bytes = {});

  const QByteArray& bytes() const { return bytes_; }
  Codificacao codificacao() const { return codificacao_; }

  // False for bytes with a NUL or a UTF-16 byte order mark: text in an encoding whose lines this
  // editor cannot see, which it neither reads nor rewrites.
  bool legivel() const;

  // The value of `chave` in `secao`; nothing when the section or the key is missing or the bytes
  // are not legivel().
  std::optional<QString> valor(const QString& secao, const QString& chave) const;

  // Sets `chave` of `secao` to `valor` cut at its first CR, LF or NUL. An existing key keeps
  // its line, spacing and line end, only the value bytes change; a new key goes after the last
  // non-blank line of its section, a new section at the end of the file, each line ended as most
  // lines of the file are. False, bytes unchanged, when they are not legivel() or a name could
  // not be read back from its line (a line break or NUL in either, ']' in the section, '=' in
  // the key, or a key that is empty or starts with '[', ';' or '#'), or when a name or the value
  // has a character the file's encoding lacks (see cabe).
  bool definir(const QString& secao, const QString& chave, const QString& valor);

  // Whether `texto` can be written in the file's encoding: any text in UTF-8; in Windows-1252
  // only one whose every character the code page holds. The file keeps its encoding, which the
  // other programs that share it read: a value it cannot hold is refused, never written as '?'
  // or 0x1A.
  bool cabe(const QString& texto) const { return cabe(texto, codificacao_); }
  // The same for a file in `codificacao`.
  static bool cabe(const QString& texto, Codificacao codificacao);

  // The section and key names of every key line under a section, in the order of the file.
  QList<std::pair<QString, QString>> chaves() const;

 private:
  QByteArray bytes_;
  // Chosen once from the bytes read: what an edit adds cannot change it.
  Codificacao codificacao_;
};
