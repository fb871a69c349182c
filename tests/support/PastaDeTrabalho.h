#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder that is the process's current directory for the fixture's
// lifetime, because the tool works on "Paletra.mdb" in the current directory.
class PastaDeTrabalho {
 public:
  PastaDeTrabalho();
  ~PastaDeTrabalho();
  PastaDeTrabalho(const PastaDeTrabalho&) = delete;
  PastaDeTrabalho& operator=(const PastaDeTrabalho&) = delete;

  QString caminho(const QString& nome = {}) const;
  // Writes `bytes` to `nome` in this folder, as they are.
  void escrever(const QString& nome, const QByteArray& bytes) const;
  // A database with the product table, as `tarvo-paletra-cli criar-banco` makes it.
  void criarBanco(const QString& nome = QStringLiteral("Paletra.mdb")) const;

 private:
  QTemporaryDir pasta_;
  QString anterior_;
};

// The rows of PRODUTOS in the order of ID_PRODUTO, one "Acabamento|Codigo|Cor|Embalagem|Preco"
// text each, prices in ten-thousandths.
QStringList linhasDeProdutos(const QString& banco = QStringLiteral("Paletra.mdb"));

// A price-list file in the layout the parser reads: 13 heading lines, then `corpo` joined with
// CR LF, in Windows-1252.
QByteArray tabelaDePrecos(const QStringList& corpo);

// A data line for the column layout of colunasPadrao(): code 12, colour 22, package 9 wide,
// then the price, padded so that the line is never taken as a finish title.
QString linhaDeDados(const QString& codigo, const QString& cor, const QString& embalagem,
                     const QString& preco);
// "KEY 1" at column 1, "KEY 2" at 13, "EMBALAGEM" at 35.
QString colunasPadrao();
