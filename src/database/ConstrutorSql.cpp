/*
 * Builds SQL statement text from field and table names, quoting each name and writing parameter
 * marks through the Dialeto, so one body of code serves every engine. Small fragment builders
 * (qualified names, field lists, marks, conflict clauses) are joined by the public functions.
 * Parameter numbers follow the order the text names them, so callers bind values in that same
 * order.
 */
#include "database/ConstrutorSql.h"

using namespace Qt::StringLiterals;

namespace sql {

namespace {

// Schema and name are quoted each on its own and joined by a dot; an empty schema leaves the name
// unqualified.
QString nomeDe(const Dialeto& dialeto, const Relacao& tabela) {
  const QString nome = dialeto.citar(tabela.nome);
  return tabela.esquema.isEmpty() ? nome : dialeto.citar(tabela.esquema) + u'.' + nome;
}

// Marks 1 to quantos in order: quantos 3 gives the dialect's marks 1, 2 and 3 joined by ", "; zero
// gives an empty string.
QString parametros(const Dialeto& dialeto, qsizetype quantos) {
  QStringList marcas;
  for (qsizetype i = 1; i <= quantos; ++i) marcas << dialeto.parametro(i);
  return marcas.join(u", "_s);
}

}  // namespace

QString lista(const Dialeto& dialeto, const QStringList& campos) {
  QStringList citados;
  for (const QString& campo : campos) citados << dialeto.citar(campo);
  return citados.join(u", "_s);
}

QString igual(const Dialeto& dialeto, const QString& campo, qsizetype numero) {
  return dialeto.citar(campo) + u" = "_s + dialeto.parametro(numero);
}

QString criarTabela(const Dialeto& dialeto, const DefinicaoDeTabela& tabela) {
  QStringList campos;
  // A field with a size becomes text of that size with an empty-text default; one without becomes
  // the dialect's amount type with default 0.
  for (const DefinicaoDeTabela::Campo& campo : tabela.campos) {
    // COLLATE right after the type: the one place both engines take it.
    campos << dialeto.citar(campo.nome) + u' ' +
                  (campo.tamanho ? dialeto.tipoDoTexto.arg(*campo.tamanho) + u" COLLATE "_s +
                                       dialeto.colacaoDoTexto + u" NOT NULL DEFAULT ''"_s
                                 : dialeto.tipoDoValor + u" NOT NULL DEFAULT 0"_s);
  }
  return u"CREATE TABLE "_s + dialeto.citar(tabela.nome) + u" ("_s + campos.join(u", "_s) + u')' +
         dialeto.opcoesDaTabela;
}

QString criarIndice(const Dialeto& dialeto, const DefinicaoDeTabela& tabela) {
  QStringList chaves;
  // chaveDoIndice is a template whose %1 receives the quoted field, so a dialect can wrap each
  // key.
  for (const QString& campo : tabela.camposDoIndice) {
    chaves << dialeto.chaveDoIndice.arg(dialeto.citar(campo));
  }
  return u"CREATE UNIQUE INDEX "_s + dialeto.citar(tabela.indice) + u" ON "_s +
         dialeto.citar(tabela.nome) + u" ("_s + chaves.join(u", "_s) + u')';
}

QString inserir(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos) {
  // No fields means no parameters: the row takes every column's default.
  if (campos.isEmpty()) return u"INSERT INTO "_s + nomeDe(dialeto, tabela) + u" DEFAULT VALUES"_s;
  return u"INSERT INTO "_s + nomeDe(dialeto, tabela) + u" ("_s + lista(dialeto, campos) +
         u") VALUES ("_s + parametros(dialeto, campos.size()) + u')';
}

namespace {

QString aoConflito(const Dialeto& dialeto, const AoConflito& conflito) {
  QStringList atribuicoes;
  // EXCLUDED names the row the insert proposed, so each listed field takes the new value.
  for (const QString& campo : conflito.atualizados) {
    atribuicoes << dialeto.citar(campo) + u" = EXCLUDED."_s + dialeto.citar(campo);
  }
  // The keys go in unquoted because they may be expressions; with no field to update, a
  // conflicting row is left as it is.
  QString sql =
      u" ON CONFLICT ("_s + conflito.chaves.join(u", "_s) + u") DO "_s +
      (atribuicoes.isEmpty() ? u"NOTHING"_s : u"UPDATE SET "_s + atribuicoes.join(u", "_s));
  if (!conflito.retorno.isEmpty()) sql += u" RETURNING "_s + conflito.retorno;
  return sql;
}

}  // namespace

QString inserir(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                const AoConflito& conflito) {
  return inserir(dialeto, tabela, campos) + aoConflito(dialeto, conflito);
}

QString inserirDeListas(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                        const QStringList& tipos, const AoConflito& conflito) {
  QStringList listas;
  for (qsizetype i = 0; i < campos.size(); ++i) {
    // Parameter i + 1 is cast to an array of tipos[i]; unnest turns the parallel arrays into rows,
    // element k of each list forming row k.
    listas << dialeto.parametro(i + 1) + u"::"_s + tipos[i] + u"[]"_s;
  }
  return u"INSERT INTO "_s + nomeDe(dialeto, tabela) + u" ("_s + lista(dialeto, campos) +
         u") SELECT * FROM unnest("_s + listas.join(u", "_s) + u')' + aoConflito(dialeto, conflito);
}

QString atualizar(const Dialeto& dialeto, const Relacao& tabela, const QStringList& campos,
                  const QString& idDaLinha, const QString& semCampos) {
  // An empty idDaLinha falls back to the dialect's row id SQL.
  const QString id = idDaLinha.isEmpty() ? dialeto.idDaLinha : idDaLinha;
  QStringList atribuicoes;
  for (qsizetype i = 0; i < campos.size(); ++i) atribuicoes << igual(dialeto, campos[i], i + 1);
  // A self-assignment keeps the statement valid with no fields and still writes the row.
  if (atribuicoes.isEmpty()) {
    const QString reescrito = semCampos.isEmpty() ? id : dialeto.citar(semCampos);
    atribuicoes << reescrito + u" = "_s + reescrito;
  }
  // The row id mark follows the field marks: two fields take 1 and 2, the id 3.
  return u"UPDATE "_s + nomeDe(dialeto, tabela) + u" SET "_s + atribuicoes.join(u", "_s) +
         u" WHERE "_s + id + u" = "_s + dialeto.parametro(campos.size() + 1) +
         dialeto.conversaoDoIdDaLinha;
}

QString apagarTudo(const Dialeto& dialeto, const Relacao& tabela) {
  return u"DELETE FROM "_s + nomeDe(dialeto, tabela);
}

QString copiarLinhas(const Dialeto& dialeto, const Relacao& destino, const Relacao& origem,
                     const QStringList& campos,
                     const std::vector<std::pair<QString, QString>>& fixos,
                     const QString& condicao) {
  QStringList nomesFixos;
  QStringList valoresFixos;
  // Each fixed pair adds its name and its expression, each with a trailing ", ", ahead of the
  // copied fields, so columns and values stay at matching positions.
  for (const auto& [campo, valor] : fixos) {
    nomesFixos << dialeto.citar(campo) + u", "_s;
    valoresFixos << valor + u", "_s;
  }
  const QString copiados = lista(dialeto, campos);
  QString sql = u"INSERT INTO "_s + nomeDe(dialeto, destino) + u" ("_s +
                nomesFixos.join(QString()) + copiados + u") SELECT "_s +
                valoresFixos.join(QString()) + copiados + u" FROM "_s + nomeDe(dialeto, origem);
  // The condition is appended as given, unquoted.
  if (!condicao.isEmpty()) sql += u" WHERE "_s + condicao;
  return sql;
}

}  // namespace sql
