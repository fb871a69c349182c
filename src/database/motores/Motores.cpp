/*
 * Chooses a PostgreSQL or SQLite engine by the form of the destination, and renders a destination
 * for suggested commands with its passwords masked.
 */
#include "database/motores/Motores.h"

#include "database/postgres/PostgresEngine.h"
#include "database/sqlite/SqliteEngine.h"

#include "database/postgres/Postgres.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool ehServidor(const QString& destino) { return postgres::ehConexao(destino); }

std::unique_ptr<DBEngine> motorPara(const QString& destino) {
  if (ehServidor(destino)) return std::make_unique<postgres::PostgresEngine>(destino);
  return std::make_unique<sqlite::SqliteEngine>(destino);
}

std::vector<std::pair<qsizetype, qsizetype>> trechosDasSenhas(const QString& destino) {
  if (!ehServidor(destino)) return {};
  return postgres::trechosDasSenhas(destino);
}

QString destinoNoComando(const QString& destino) {
  const QString mascarado = ehServidor(destino) ? postgres::mascararSenhas(destino) : destino;
  // Text made only of these characters is returned as it is, without quotes.
  static const QRegularExpression simples(u"^[A-Za-z0-9_./:@%+=,-]+$"_s);
  if (simples.match(mascarado).hasMatch()) return mascarado;
  // Wraps the text in single quotes and turns each ' into '\'' (close, escaped quote, reopen):
  // it's becomes 'it'\''s'.
  return u'\'' + QString(mascarado).replace(u"'"_s, u"'\\''"_s) + u'\'';
}
