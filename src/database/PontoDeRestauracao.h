#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// A restore point: a copy of a table taken before a run first changes it (DBEngine keeps
// them; an open Database makes them).
struct PontoDeRestauracao {
  QString nome;  // "2026-12-13_14-05-09", with "_2"... for more in one second
  QDateTime quando;
  std::optional<int64_t> linhas;  // rows of the table in it; none when unreadable
  std::optional<int64_t> bytes;   // room it takes, where the engine knows
};
