#pragma once

#include "database/CamposDaTabela.h"

#include <QChar>
#include <QString>

// How one engine's SQL differs from another's, for the statements the tool builds itself
// (ConstrutorSql.h): each engine describes itself once here, so that no statement is written
// twice in two spellings.
struct Dialeto {
  // Numbered parameters: "?1" (SQLite), "$1" (PostgreSQL).
  QChar marca;
  // How a statement names a row of a table without naming its fields ("rowid", "ctid"), and
  // what a parameter holding one needs after it to be taken as one ("::tid").
  QString idDaLinha;
  QString conversaoDoIdDaLinha;
  // The types of the fields of a table the tool creates: a text of at most %1 characters
  // compared with `colacaoDoTexto` (ignoring the case of every letter, accents significant),
  // and an amount exact to four decimals.
  QString tipoDoTexto;
  QString colacaoDoTexto;
  QString tipoDoValor;
  // How the unique index of a table the tool creates takes each key field (%1, quoted): as it
  // is, when the collation compares as the tool does, or folded by a function that does.
  QString chaveDoIndice;
  // Said after the fields of a table the tool creates: on the server, room left in each page,
  // so that an import, which gives most rows a new price, writes each row's new version beside
  // the old one and leaves the index as it is.
  QString opcoesDaTabela;

  QString parametro(qsizetype numero) const { return marca + QString::number(numero); }
  // Both engines quote names the SQL standard's way, doubling a quote inside.
  QString citar(const QString& nome) const { return identificador(nome); }
};
