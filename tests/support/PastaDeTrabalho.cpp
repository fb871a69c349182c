/*
 * Fixtures around a temporary working folder and the product database. The constructor makes the
 * folder the current directory, so relative names such as "Paletra.mdb" land inside it. Free
 * helpers create the database, read its rows back through SQLite, and build price-list files in
 * the layout the parser reads.
 */
#include "PastaDeTrabalho.h"

#include "database/sqlite/Sqlite.h"
#include "database/sqlite/SqliteEngine.h"
#include "produtos/CriarBanco.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <stdexcept>

using namespace Qt::StringLiterals;

// anterior_ is read in the initialiser list, before the current directory changes.
PastaDeTrabalho::PastaDeTrabalho() : anterior_(QDir::currentPath()) {
  if (!pasta_.isValid() || !QDir::setCurrent(pasta_.path())) {
    throw std::runtime_error("no temporary folder");
  }
}

// The directory is restored in the body, before pasta_ is destroyed and removes the folder.
PastaDeTrabalho::~PastaDeTrabalho() { QDir::setCurrent(anterior_); }

QString PastaDeTrabalho::caminho(const QString& nome) const {
  // An empty name gives the folder itself.
  return nome.isEmpty() ? pasta_.path() : pasta_.filePath(nome);
}

void PastaDeTrabalho::escrever(const QString& nome, const QByteArray& bytes) const {
  QFile arquivo(caminho(nome));
  // A short write fails as well as a failed open.
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write fixture");
  }
}

void PastaDeTrabalho::criarBanco(const QString& nome) const {
  // The engine lives only for this call, so the file is closed when it returns.
  sqlite::SqliteEngine motor(caminho(nome));
  criarBancoProdutos(motor);
}

QStringList linhasDeProdutos(const QString& banco) {
  sqlite::Conexao conexao = sqlite::abrir(banco, SQLITE_OPEN_READONLY);
  sqlite::Instrucao consulta =
      sqlite::preparar(conexao.get(),
                       u"SELECT Acabamento, Codigo, Cor, Embalagem, Preco FROM PRODUTOS "
                       u"ORDER BY Acabamento, Codigo, Cor, Embalagem"_s,
                       banco);
  QStringList linhas;
  while (sqlite3_step(consulta.get()) == SQLITE_ROW) {
    QStringList campos;
    // Five columns, in SELECT order; a NULL value gives a null pointer, which becomes an empty
    // string.
    for (int coluna = 0; coluna < 5; ++coluna) {
      campos << QString::fromUtf8(
          reinterpret_cast<const char*>(sqlite3_column_text(consulta.get(), coluna)));
    }
    linhas << campos.join(u'|');
  }
  return linhas;
}

QByteArray tabelaDePrecos(const QStringList& corpo) {
  QStringList linhas;
  for (int i = 1; i <= 13; ++i) linhas << u"CABEÇALHO DO RELATÓRIO, LINHA %1"_s.arg(i);
  linhas << corpo;
  QStringEncoder cp1252("windows-1252");
  // The last line ends in CR LF as well.
  return cp1252.encode(linhas.join(u"\r\n"_s) + u"\r\n"_s);
}

QString linhaDeDados(const QString& codigo, const QString& cor, const QString& embalagem,
                     const QString& preco) {
  // leftJustified never truncates, so a value longer than its width pushes the later columns
  // right; e.g. "A1", "AZUL", "1L", "12,50" gives a 59-character line.
  return codigo.leftJustified(12) + cor.leftJustified(22) + embalagem.leftJustified(9) +
         preco.rightJustified(16);
}

QString colunasPadrao() {
  // "KEY 1" padded to 12 puts "KEY 2" at column 13, and 22 more put "EMBALAGEM" at 35.
  return u"KEY 1"_s.leftJustified(12) + u"KEY 2"_s.leftJustified(22) + u"EMBALAGEM   PREÇO"_s;
}
