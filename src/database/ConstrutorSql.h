#pragma once

#include "database/DefinicaoDeTabela.h"
#include "database/Dialeto.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The statements the engines build from names, written once for every engine in the terms of
// its Dialeto. Every name is quoted here: callers give fields and tables as they are called.
// Parameters are numbered from 1 in the order the statement's text names them.
namespace sql {

// A table as a statement names it: in the schema `esquema` (a file attached as "ponto", the
// connection's "main") or, without one, wherever the connection looks for it.
struct Relacao {
  // Not explicit: a name alone is a table.
  Relacao(QString nomeDado, QString esquemaDado = {})  // NOLINT(google-explicit-constructor)
      : nome(std::move(nomeDado)), esquema(std::move(esquemaDado)) {}
  QString nome;
  QString esquema;
};

// `campos` quoted, separated by ", ".
QString lista(const Dialeto& dialeto, const QStringList& campos);

// "campo = <parameter `numero`>".
QString igual(const Dialeto& dialeto, const QString& campo, qsizetype numero);

// CREATE TABLE for `tabela`: its texts of their sizes in the dialect's collation, its amounts,
// every field NOT NULL with an empty default.
QString criarTabela(const Dialeto& dialeto, const DefinicaoDeTabela& tabela);
// CREATE UNIQUE INDEX of `tabela`'s index over its fields, in their order, each taken as the
// dialect's `chaveDoIndice` takes it.
QString criarIndice(const Dialeto& dialeto, const DefinicaoDeTabela& tabela);

// INSERT of one row giving `campos` (parameters 1 to n); with none, a row of defaults.
QString inserir(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos);

// What an insert does when the unique index holds the row already: it sets `atualizados` to
// the values proposed instead; `retorno`, when given, is what the statement returns for the row
// (an expression of the engine's SQL). The index is named by its columns, `chaves`: the fields,
// or the expressions it is over, as the engine's SQL writes them.
struct AoConflito {
  QStringList chaves;
  QStringList atualizados;
  QString retorno;
};
// The same INSERT, updating the row that holds its keys already: an upsert in one statement.
QString inserir(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                const AoConflito& conflito);

// The same upsert of one row per element of lists given as parameters 1 to n, one list per field
// of `campos`, whose elements are of `tipos` (the fields' types, in the engine's SQL): for an
// engine with arrays. One statement writes a row once: no two rows of the lists may share keys.
QString inserirDeListas(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                        const QStringList& tipos, const AoConflito& conflito);

// UPDATE of one row, found by its row id (`idDaLinha`, the SQL that names it; empty: the
// dialect's), setting `campos` (parameters 1 to n; the row id is parameter n + 1). With no
// field given the row is still written, rewriting the field `semCampos` (by name; empty: the
// row id) with its own value, as the original engine stores a row edited without changes.
QString atualizar(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                  const QString& idDaLinha = {}, const QString& semCampos = {});

// DELETE of every row of `tabela`.
QString apagarTudo(const Dialeto& dialeto, const Relacao& tabela);

// INSERT … SELECT copying the rows of `origem` into `destino` field by field by name (the two
// may hold their fields in other orders), those that satisfy `condicao` (SQL; empty: all).
// `fixos` sets more fields of `destino` to one value each (field name, SQL expression).
QString copiarLinhas(const Dialeto& dialeto, const Relacao& destino, const Relacao& origem,
                     const QStringList& campos,
                     const std::vector<std::pair<QString, QString>>& fixos = {},
                     const QString& condicao = {});

}  // namespace sql
