#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The named values a host keeps for one instance of a control between runs. Every write
// carries the value's default and a value equal to it is left out, so the store holds only what
// differs from a fresh instance; a read of an absent name gives the default the reader passes.
//
// A name may be written more than once in one save. A later value replaces an earlier one,
// but a later value equal to its default leaves the earlier one in place, since leaving out is
// not erasing. Start every save with an empty store, or a value since returned to its default
// would survive from the save before.
class PropertyStore {
 public:
  void write(const QString& name, const QVariant& value, const QVariant& defaultValue);
  QVariant read(const QString& name, const QVariant& defaultValue) const;

  bool contains(const QString& name) const { return values_.contains(name); }
  // The names held, in alphabetical order.
  QStringList names() const { return values_.keys(); }

 private:
  QMap<QString, QVariant> values_;
};
