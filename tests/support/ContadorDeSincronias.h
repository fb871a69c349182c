#pragma once

#include <QString>

// Counts what SQLite writes and syncs to the files whose names end in a given suffix (a WAL
// log: "-wal"), for as long as it lives: it wraps the default VFS and takes its place as the
// default. Only connections opened while it lives go through it, and none may outlive it. One
// at a time.
class ContadorDeSincronias {
 public:
  explicit ContadorDeSincronias(const QString& sufixo);
  ~ContadorDeSincronias();
  ContadorDeSincronias(const ContadorDeSincronias&) = delete;
  ContadorDeSincronias& operator=(const ContadorDeSincronias&) = delete;

  int escritas() const;
  int sincronias() const;
  // Whether a sync followed the last write: all that was written is on the disk.
  bool sincronizado() const;
};
