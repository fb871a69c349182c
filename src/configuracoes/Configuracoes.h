#pragma once

#include <QString>

// What the tool keeps in section "Tintas" of the settings file Tarvo.ini, which other modules
// of the shop's system share: every read and write goes through the profile services one key
// at a time, and nothing else of the file is touched.
class Configuracoes {
 public:
  // "Tarvo.ini" in the user's configuration folder (normally ~/.config).
  static QString caminhoPadrao();

  explicit Configuracoes(QString arquivo) : arquivo_(std::move(arquivo)) {}

  const QString& arquivo() const { return arquivo_; }

  // The folder box and the folder list of the window, empty when never stored.
  QString drive() const;
  QString diretorio() const;
  // Stores both; false when the file could not be written (the window ends all the same).
  bool gravarPastas(const QString& drive, const QString& diretorio) const;
  // False when `pasta` has a character the file's encoding lacks: gravarPastas would not keep it
  // (the file stays in the code page the other programs that share it read).
  bool guardaPasta(const QString& pasta) const;

  // How many restore points to keep: a whole number of 0 or more, else kPontosPadrao.
  static constexpr int kPontosPadrao = 10;
  int pontosDeRestauracao() const;

  // Where the product table lives, in order: the command line's `--banco`, the environment's
  // TARVO_BANCO, the key "Banco Paletra", else "Paletra.mdb" in the current folder.
  QString destinoDoBanco(const QString& opcaoDaLinhaDeComando) const;

 private:
  QString ler(const QString& chave) const;

  QString arquivo_;
};
