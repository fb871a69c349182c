#pragma once

#include "database/DBEngine.h"

#include <QString>

namespace sqlite {

// The file engine's reservation: an advisory lock (flock) on the database file, which SQLite's
// own locks (fcntl) never meet: programs other than this tool are not kept out, readers least
// of all.
class ReservaDeCarga final : public DBEngine::Reserva {
 public:
  // What holds it, for the words of a refusal.
  enum class Uso { Importacao, Restauracao };

  // Takes the reservation of `banco` (a link stands for its target) at once, or throws 3045
  // when a run holding a reservation that conflicts is in progress, worded for what that run
  // does; what opening the file throws (3024, 3051) otherwise.
  ReservaDeCarga(const QString& banco, DBEngine::ModoDeReserva modo, Uso uso = Uso::Importacao);
  ~ReservaDeCarga() override;
  ReservaDeCarga(const ReservaDeCarga&) = delete;
  ReservaDeCarga& operator=(const ReservaDeCarga&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace sqlite
