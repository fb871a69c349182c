#pragma once

#include <QString>

// Keeps the runs of this tool on one database from meeting in a way that loses rows: any
// number of imports may run side by side (each row is committed on its own), but a run that
// empties the table needs it to itself from before the clearing until after the compaction,
// or the rows another run writes meanwhile would be deleted by it.
// It is an advisory lock (flock) on the database file, which SQLite's own locks (fcntl) never
// meet: programs other than this tool are not kept out, readers least of all.
class ReservaDeCarga {
 public:
  enum class Modo { Compartilhada, Exclusiva };

  // Takes the reservation of `banco` (a link stands for its target) at once, or throws 3045
  // when a run holding a reservation that conflicts is in progress; what opening the file
  // throws (3024, 3051) otherwise.
  ReservaDeCarga(const QString& banco, Modo modo);
  ~ReservaDeCarga();
  ReservaDeCarga(const ReservaDeCarga&) = delete;
  ReservaDeCarga& operator=(const ReservaDeCarga&) = delete;

 private:
  int fd_ = -1;
};
