#include "database/motores/Motores.h"

#include "database/postgres/PostgresEngine.h"
#include "database/sqlite/SqliteEngine.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool ehServidor(const QString& destino) {
  // The keywords libpq reads at the start of a connection string; a file name that merely
  // holds "=" is still a file.
  static const QRegularExpression kPalavraChave(
      u"^\\s*(host|hostaddr|port|dbname|user|password|passfile|service|sslmode|"
      u"connect_timeout|application_name|options|target_session_attrs)\\s*="_s);
  return destino.startsWith(u"postgresql://"_s) || destino.startsWith(u"postgres://"_s) ||
         kPalavraChave.match(destino).hasMatch();
}

std::unique_ptr<DBEngine> motorPara(const QString& destino) {
  if (ehServidor(destino)) return std::make_unique<postgres::PostgresEngine>(destino);
  return std::make_unique<sqlite::SqliteEngine>(destino);
}
