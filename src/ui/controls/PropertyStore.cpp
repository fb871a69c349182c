/*
 * Keeps only values that differ from their defaults, in a name-ordered map.
 */
#include "ui/controls/PropertyStore.h"

void PropertyStore::write(const QString& name, const QVariant& value,
                          const QVariant& defaultValue) {
  // A default-equal value leaves an earlier write of that name in place.
  if (value == defaultValue) return;
  values_.insert(name, value);
}

QVariant PropertyStore::read(const QString& name, const QVariant& defaultValue) const {
  return values_.value(name, defaultValue);
}
