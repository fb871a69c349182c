/*
 * Builds the SQLite dialect once, on first call, and hands every caller that same instance.
 */
#include "database/sqlite/Sqlite.h"

using namespace Qt::StringLiterals;

namespace sqlite {

const Dialeto& dialeto() {
  static const Dialeto kSqlite{u'?',        u"rowid"_s,    {},      u"TEXT(%1)"_s,
                               u"NOCASE"_s, u"CURRENCY"_s, u"%1"_s, {}};
  return kSqlite;
}

}  // namespace sqlite
