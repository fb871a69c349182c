#pragma once

#include <QString>

namespace sqlite {

// An advisory lock on the folder of the restore points, held while the object lives: points are
// published and rotated, and the record of runs rewritten, one process at a time. Throws 75
// when the folder cannot be opened.
class TravaDaPasta {
 public:
  explicit TravaDaPasta(const QString& pasta);
  ~TravaDaPasta();
  TravaDaPasta(const TravaDaPasta&) = delete;
  TravaDaPasta& operator=(const TravaDaPasta&) = delete;

 private:
  int fd_;
};

}  // namespace sqlite
