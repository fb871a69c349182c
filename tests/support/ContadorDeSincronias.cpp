/*
 * Wraps SQLite's default VFS in one that forwards every file call to the real VFS while counting
 * writes, and syncs that succeed, on files whose names end with the chosen suffix. The constructor
 * copies the default VFS and changes only its name, its file size and xOpen. It registers the copy
 * as the new default, and the destructor restores the original. Every count lives in one heap
 * Estado reached through a global pointer, so all connections opened in the meantime share it and
 * only one counter can exist at a time.
 */
#include "ContadorDeSincronias.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstring>
#include <stdexcept>

namespace {

// Shared by all wrapped files: `sincronizado` turns false on each counted write and true again
// after each counted sync that returns SQLITE_OK.
struct Estado {
  sqlite3_vfs* original = nullptr;
  // Every other VFS entry (delete, access, randomness, time) is still the original's function,
  // since only four fields of this copy are changed.
  sqlite3_vfs vfs{};
  QByteArray sufixo;
  int escritas = 0;
  int sincronias = 0;
  bool sincronizado = true;
};
// Null while no counter is alive; the constructor tests it to refuse a second one.
Estado* estado = nullptr;

// A file of the wrapping VFS: the real one's structure follows it in the same allocation.
struct Arquivo {
  // Must stay the first member, because de() reinterprets the sqlite3_file pointer SQLite passes
  // as the whole Arquivo.
  sqlite3_file base;
  bool contado;
  // Points just past the wrapper, into the room szOsFile reserved for the original's file.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Arquivo* de(sqlite3_file* arquivo) { return reinterpret_cast<Arquivo*>(arquivo); }
sqlite3_file* real(sqlite3_file* arquivo) { return de(arquivo)->real(); }
const sqlite3_io_methods* metodos(sqlite3_file* arquivo) { return real(arquivo)->pMethods; }

// Each forwarder passes real(a), so the original VFS only ever sees its own structure.
int fechar(sqlite3_file* a) { return metodos(a)->xClose(real(a)); }
int ler(sqlite3_file* a, void* dados, int n, sqlite3_int64 onde) {
  return metodos(a)->xRead(real(a), dados, n, onde);
}
int escrever(sqlite3_file* a, const void* dados, int n, sqlite3_int64 onde) {
  if (de(a)->contado) {
    ++estado->escritas;
    estado->sincronizado = false;
  }
  return metodos(a)->xWrite(real(a), dados, n, onde);
}
int truncar(sqlite3_file* a, sqlite3_int64 tamanho) {
  return metodos(a)->xTruncate(real(a), tamanho);
}
int sincronizar(sqlite3_file* a, int flags) {
  const int rc = metodos(a)->xSync(real(a), flags);
  // A failed sync is not counted and leaves `sincronizado` false.
  if (de(a)->contado && rc == SQLITE_OK) {
    ++estado->sincronias;
    estado->sincronizado = true;
  }
  return rc;
}
int tamanho(sqlite3_file* a, sqlite3_int64* t) { return metodos(a)->xFileSize(real(a), t); }
int travar(sqlite3_file* a, int nivel) { return metodos(a)->xLock(real(a), nivel); }
int destravar(sqlite3_file* a, int nivel) { return metodos(a)->xUnlock(real(a), nivel); }
int reservado(sqlite3_file* a, int* r) { return metodos(a)->xCheckReservedLock(real(a), r); }
int controlar(sqlite3_file* a, int op, void* arg) {
  return metodos(a)->xFileControl(real(a), op, arg);
}
int setor(sqlite3_file* a) { return metodos(a)->xSectorSize(real(a)); }
int caracteristicas(sqlite3_file* a) { return metodos(a)->xDeviceCharacteristics(real(a)); }
int mapear(sqlite3_file* a, int i, int n, int escrever, void volatile** p) {
  return metodos(a)->xShmMap(real(a), i, n, escrever, p);
}
int travarShm(sqlite3_file* a, int i, int n, int flags) {
  return metodos(a)->xShmLock(real(a), i, n, flags);
}
void barreira(sqlite3_file* a) { metodos(a)->xShmBarrier(real(a)); }
int desmapear(sqlite3_file* a, int apagar) { return metodos(a)->xShmUnmap(real(a), apagar); }
int buscar(sqlite3_file* a, sqlite3_int64 onde, int n, void** p) {
  return metodos(a)->xFetch(real(a), onde, n, p);
}
int soltar(sqlite3_file* a, sqlite3_int64 onde, void* p) {
  return metodos(a)->xUnfetch(real(a), onde, p);
}

// Holds every method up to version 3; abrir hands SQLite a copy labelled with the real file's
// version.
const sqlite3_io_methods kMetodos = {
    3,         fechar,    ler,       escrever,  truncar, sincronizar,     tamanho,
    travar,    destravar, reservado, controlar, setor,   caracteristicas, mapear,
    travarShm, barreira,  desmapear, buscar,    soltar};

int abrir(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* arquivo, int flags, int* saida) {
  Arquivo* nosso = de(arquivo);
  // If the real open leaves its pMethods null, the wrapper's stays null too, so SQLite never calls
  // fechar on a file that never opened.
  nosso->base.pMethods = nullptr;
  const int rc = estado->original->xOpen(estado->original, nome, nosso->real(), flags, saida);
  if (nosso->real()->pMethods == nullptr) return rc;
  // A null name counts as an empty path, which never ends in a non-empty suffix.
  const QByteArray caminho(nome ? nome : "");
  // Example: with suffix "-wal", "Paletra.mdb-wal" is counted and "Paletra.mdb" is not.
  nosso->contado = !estado->sufixo.isEmpty() && caminho.endsWith(estado->sufixo);
  // The real file's version: SQLite calls only the methods that version has.
  static sqlite3_io_methods porVersao[4];
  const int versao = nosso->real()->pMethods->iVersion;
  // Example: a real file of version 1 gets porVersao[1], labelled 1, so SQLite never reaches the
  // shm or fetch forwarders that would call methods it lacks.
  porVersao[versao] = kMetodos;
  porVersao[versao].iVersion = versao;
  nosso->base.pMethods = &porVersao[versao];
  return rc;
}

}  // namespace

ContadorDeSincronias::ContadorDeSincronias(const QString& sufixo) {
  if (estado) throw std::logic_error("one ContadorDeSincronias at a time");
  // Initialising first ensures sqlite3_vfs_find finds the default VFS already registered.
  sqlite3_initialize();
  estado = new Estado;
  estado->original = sqlite3_vfs_find(nullptr);
  estado->sufixo = sufixo.toUtf8();
  estado->vfs = *estado->original;
  estado->vfs.zName = "tarvo-contador";
  // Each file's allocation holds the Arquivo header followed by the original's file structure.
  estado->vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + estado->original->szOsFile;
  estado->vfs.pNext = nullptr;
  estado->vfs.xOpen = abrir;
  // The 1 makes this copy the default for connections that name no VFS.
  sqlite3_vfs_register(&estado->vfs, 1);
}

ContadorDeSincronias::~ContadorDeSincronias() {
  sqlite3_vfs_unregister(&estado->vfs);
  // Registers the original as the default again before the copy it replaced is freed.
  sqlite3_vfs_register(estado->original, 1);
  delete estado;
  estado = nullptr;
}

int ContadorDeSincronias::escritas() const { return estado->escritas; }
int ContadorDeSincronias::sincronias() const { return estado->sincronias; }
bool ContadorDeSincronias::sincronizado() const { return estado->sincronizado; }
