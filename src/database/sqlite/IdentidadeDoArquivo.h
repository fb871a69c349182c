#pragma once

#include "base/Erro.h"
#include "database/sqlite/Sqlite.h"

#include <QString>

#include <sys/types.h>

#include <optional>

namespace sqlite {

// Which file an open connection works on, told by device and inode, and which log (-wal) and
// index (-shm) beside it are that connection's own. A file replaced at its path while open (a
// `mv` over it, a restore by hand) is no longer the one the connection writes, yet SQLite
// still finds the log by the path's name: left there, that log would be replayed into the new
// file, and a checkpoint at close would not reach the file at the path either.
class IdentidadeDoArquivo {
 public:
  // Of `arquivo` as `conexao` has it open: taken after its first read, so that its log and
  // index, in WAL mode, are open too. Throws the replaced-file error when the path already
  // leads elsewhere than the file SQLite opened.
  IdentidadeDoArquivo(sqlite3* conexao, QString arquivo);

  // Whether the path still leads to the file opened.
  bool mesmoArquivo() const;
  // The error (3043) saying that the file at the path is no longer the one opened, naming it.
  Erro erroDeSubstituicao() const;
  void exigirMesmoArquivo() const {
    if (!mesmoArquivo()) throw erroDeSubstituicao();
  }

  // Closes `conexao` without touching the file now at the path: what the log holds goes into
  // the file the connection has open (wherever it lies now), then the log and index that are
  // this connection's own are removed from beside the new file, never another's.
  void fecharLongeDoNovo(Conexao& conexao) const;

 private:
  struct Id {
    dev_t dispositivo;
    ino_t inode;
    bool operator==(const Id& outro) const {
      return dispositivo == outro.dispositivo && inode == outro.inode;
    }
  };
  static std::optional<Id> de(const QString& caminho);

  QString arquivo_;
  std::optional<Id> banco_;
  std::optional<Id> log_;
  std::optional<Id> indice_;
};

}  // namespace sqlite
