// Loaded with LD_PRELOAD by the fault run (scripts/reliability): sends the process a signal at
// one exact point of its file work, so that a kill meant for a phase lands in that phase every
// time, however fast or slow the machine. No timing from outside can hit the microseconds
// between two renames, nor the few writes of one transaction.
//
//   TARVO_MORTE_CHAMADA     abrir | escrever | sincronizar | renomear | ligar | apagar
//                           (open*, write/pwrite*, fsync/fdatasync, rename*, link*, unlink*)
//   TARVO_MORTE_SUFIXO      the call counts only on a path ending so (for renomear and ligar:
//                           either path; for escrever and sincronizar: the descriptor's file)
//   TARVO_MORTE_VEZ         the N-th call that counts (1 when unset); with a transaction,
//                           "ultima" is its last write, the page of its commit frame
//   TARVO_MORTE_TRANSACAO   escrever on a WAL log: count only the writes of the K-th
//                           transaction written to the logs (files ending in -wal), told
//                           apart by the commit frames' headers
//   TARVO_MORTE_QUANDO      antes | depois: the signal before the call is made, or after it
//                           has returned (depois when unset)
//   TARVO_MORTE_SINAL       the signal (SIGKILL when unset; 0 only writes the mark); fires once
//   TARVO_MORTE_MARCA       a file written just before the signal: what fired, where, when,
//                           and how many transactions the logs held whole by then
//   TARVO_MORTE_RASTRO      a file that gets one line per call seen on a regular file: no case
//                           sets it; it is there to find by hand the N of a new case
//   TARVO_MORTE_SINCRONIZADOS  a folder that gets, after each sync of a WAL log (a file ending
//                           in -wal), a copy of that log as the sync left it, under its own
//                           name: what a power cut would leave of it
//
// The process's own calls reach these through the dynamic symbols, SQLite's included: its
// unix VFS takes open, pwrite64, fdatasync and friends from libc by name.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

enum Chamada { NENHUMA, ABRIR, ESCREVER, SINCRONIZAR, RENOMEAR, LIGAR, APAGAR };

static const char* const kNomes[] = {"",         "abrir", "escrever", "sincronizar",
                                     "renomear", "ligar", "apagar"};

static pthread_mutex_t trava = PTHREAD_MUTEX_INITIALIZER;
static int configurado;
static enum Chamada alvo;
static const char* sufixo;
static long vez = 1;
static int ultima;
static long transacao;
static int antes;
static int sinal = SIGKILL;
static const char* marca;
static int rastro = -1;
static const char* sincronizados;

static int disparado;
static long contadas;
// Over the WAL logs (files ending in -wal) the process writes: transactions whose commit frame
// is written whole, and whether the last write was a commit frame's header (its page comes next
// and ends the transaction).
static long concluidas;
static int commitPendente;

static void configurar(void) {
  if (configurado) return;
  configurado = 1;
  const char* chamada = getenv("TARVO_MORTE_CHAMADA");
  for (int i = ABRIR; chamada && i <= APAGAR; ++i) {
    if (strcmp(chamada, kNomes[i]) == 0) alvo = (enum Chamada)i;
  }
  sufixo = getenv("TARVO_MORTE_SUFIXO");
  const char* texto = getenv("TARVO_MORTE_VEZ");
  if (texto && strcmp(texto, "ultima") == 0) {
    ultima = 1;
  } else if (texto) {
    vez = atol(texto);
  }
  texto = getenv("TARVO_MORTE_TRANSACAO");
  if (texto) transacao = atol(texto);
  texto = getenv("TARVO_MORTE_QUANDO");
  antes = texto && strcmp(texto, "antes") == 0;
  texto = getenv("TARVO_MORTE_SINAL");
  if (texto) sinal = atoi(texto);
  marca = getenv("TARVO_MORTE_MARCA");
  sincronizados = getenv("TARVO_MORTE_SINCRONIZADOS");
  texto = getenv("TARVO_MORTE_RASTRO");
  // Straight to the kernel: our own open would count itself.
  if (texto)
    rastro =
        (int)syscall(SYS_openat, AT_FDCWD, texto, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static int terminaCom(const char* caminho, const char* fim) {
  if (!caminho || !fim) return 0;
  const size_t a = strlen(caminho), b = strlen(fim);
  return a >= b && memcmp(caminho + a - b, fim, b) == 0;
}

// The file behind a descriptor; empty for pipes, sockets and terminals.
static void caminhoDe(int fd, char* caminho, size_t tamanho) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, caminho, tamanho - 1);
  caminho[n > 0 && caminho[0] == '/' ? n : 0] = '\0';
  if (n <= 0 || caminho[0] != '/') caminho[0] = '\0';
}

static void escreverInteiro(int fd, const char* texto) {
  size_t falta = strlen(texto);
  while (falta > 0) {
    const long n = syscall(SYS_write, fd, texto, falta);
    if (n <= 0) return;
    texto += n;
    falta -= (size_t)n;
  }
}

// Straight to the kernel, as everything here that the process did not ask for.
static void guardarSincronizado(const char* caminho) {
  if (!sincronizados || !terminaCom(caminho, "-wal")) return;
  const char* nome = strrchr(caminho, '/');
  char destino[4200];
  snprintf(destino, sizeof destino, "%s/%s", sincronizados, nome ? nome + 1 : caminho);
  const int de = (int)syscall(SYS_openat, AT_FDCWD, caminho, O_RDONLY | O_CLOEXEC);
  const int para =
      (int)syscall(SYS_openat, AT_FDCWD, destino, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  char bloco[65536];
  long n;
  while (de >= 0 && para >= 0 && (n = syscall(SYS_read, de, bloco, sizeof bloco)) > 0) {
    for (long feito = 0; feito < n;) {
      const long m = syscall(SYS_write, para, bloco + feito, n - feito);
      if (m <= 0) break;
      feito += m;
    }
  }
  if (de >= 0) syscall(SYS_close, de);
  if (para >= 0) syscall(SYS_close, para);
}

static void anotar(enum Chamada chamada, const char* caminho, long bytes, long t) {
  if (rastro < 0 || !caminho || !*caminho) return;
  char linha[4200];
  snprintf(linha, sizeof linha, "%s %ld %ld %s\n", kNomes[chamada], bytes, t, caminho);
  escreverInteiro(rastro, linha);
}

static void disparar(enum Chamada chamada, const char* caminho, const char* destino, long t) {
  disparado = 1;
  if (marca) {
    char texto[8400];
    snprintf(texto, sizeof texto,
             "chamada=%s\nvez=%ld\ntransacao=%ld\nconcluidas=%ld\nquando=%s\nsinal=%d\n"
             "caminho=%s\ndestino=%s\n",
             kNomes[chamada], contadas, t, concluidas, antes ? "antes" : "depois", sinal,
             caminho ? caminho : "", destino ? destino : "");
    const int fd =
        (int)syscall(SYS_openat, AT_FDCWD, marca, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      escreverInteiro(fd, texto);
      syscall(SYS_close, fd);
    }
  }
  if (sinal > 0) kill(getpid(), sinal);
}

// Keeps the transaction count of the WAL logs: `*t` gets the transaction a write to a log
// belongs to (0 for other files), `*fim` whether it is that transaction's last write.
static void acompanharLog(enum Chamada chamada, const char* caminho, const void* dados,
                          size_t bytes, long* t, int* fim) {
  *t = 0;
  *fim = 0;
  if (chamada != ESCREVER || !terminaCom(caminho, "-wal")) return;
  *t = concluidas + 1;
  *fim = commitPendente;
  // A frame header is 24 bytes; bytes 4-7 hold the database size in pages on a commit frame
  // only.
  const unsigned char* d = dados;
  if (*fim) {
    ++concluidas;
    commitPendente = 0;
  } else if (bytes == 24 && (d[4] | d[5] | d[6] | d[7]) != 0) {
    commitPendente = 1;
  }
}

// Decides, under the lock, whether this call is the one. Returns 1 when the signal is due
// (before or after the call, per `antes`).
static int avaliar(enum Chamada chamada, const char* a, const char* b, const void* dados,
                   size_t bytes, long* t) {
  int fim;
  acompanharLog(chamada, a, dados, bytes, t, &fim);
  if (chamada != alvo || disparado) return 0;
  if (sufixo && !terminaCom(a, sufixo) && !terminaCom(b, sufixo)) return 0;
  if (chamada == ESCREVER && transacao > 0) {
    if (*t != transacao) return 0;
    ++contadas;
    return ultima ? fim : contadas == vez;
  }
  return ++contadas == vez;
}

#define REAL(nome)                      \
  static __typeof__(&nome) real_##nome; \
  if (!real_##nome) real_##nome = (__typeof__(&nome))dlsym(RTLD_NEXT, #nome)

// One call through: count, maybe signal before, make it, maybe signal after.
#define ATRAVES(chamada, a, b, dados, bytes, expressao)          \
  do {                                                           \
    pthread_mutex_lock(&trava);                                  \
    configurar();                                                \
    long t;                                                      \
    const int devido = avaliar(chamada, a, b, dados, bytes, &t); \
    anotar(chamada, a, (long)(bytes), t);                        \
    if (devido && antes) disparar(chamada, a, b, t);             \
    pthread_mutex_unlock(&trava);                                \
    expressao;                                                   \
    if (devido && !antes) {                                      \
      const int e = errno;                                       \
      pthread_mutex_lock(&trava);                                \
      disparar(chamada, a, b, t);                                \
      pthread_mutex_unlock(&trava);                              \
      errno = e;                                                 \
    }                                                            \
  } while (0)

// Whether a call on a descriptor needs its file's name: while armed, every write does, so that
// the logs' transaction count is right whatever call the signal waits for.
static int precisaDoCaminho(enum Chamada chamada) {
  pthread_mutex_lock(&trava);
  configurar();
  const int armado = alvo != NENHUMA && !disparado;
  const int sim = (armado && (alvo == chamada || chamada == ESCREVER)) || rastro >= 0 ||
                  (sincronizados && chamada == SINCRONIZAR);
  pthread_mutex_unlock(&trava);
  return sim;
}

static ssize_t escrita(int fd, const void* dados, size_t bytes,
                       ssize_t (*fazer)(int, const void*, size_t, off_t), off_t posicao) {
  char caminho[4096] = "";
  if (precisaDoCaminho(ESCREVER)) caminhoDe(fd, caminho, sizeof caminho);
  if (!*caminho) return fazer(fd, dados, bytes, posicao);
  ssize_t r;
  ATRAVES(ESCREVER, caminho, NULL, dados, bytes, r = fazer(fd, dados, bytes, posicao));
  return r;
}

static ssize_t fazerWrite(int fd, const void* dados, size_t bytes, off_t posicao) {
  (void)posicao;
  REAL(write);
  return real_write(fd, dados, bytes);
}
static ssize_t fazerPwrite(int fd, const void* dados, size_t bytes, off_t posicao) {
  REAL(pwrite);
  return real_pwrite(fd, dados, bytes, posicao);
}
static ssize_t fazerPwrite64(int fd, const void* dados, size_t bytes, off_t posicao) {
  REAL(pwrite64);
  return real_pwrite64(fd, dados, bytes, posicao);
}

ssize_t write(int fd, const void* dados, size_t bytes) {
  return escrita(fd, dados, bytes, fazerWrite, 0);
}
ssize_t pwrite(int fd, const void* dados, size_t bytes, off_t posicao) {
  return escrita(fd, dados, bytes, fazerPwrite, posicao);
}
ssize_t pwrite64(int fd, const void* dados, size_t bytes, off_t posicao) {
  return escrita(fd, dados, bytes, fazerPwrite64, posicao);
}

static int sincronizacao(int fd, const char* nome) {
  typedef int (*Fsync)(int);
  static Fsync reais[2];
  const int i = nome[1] == 's';  // "fsync" or "fdatasync"
  if (!reais[i]) reais[i] = (Fsync)dlsym(RTLD_NEXT, nome);
  char caminho[4096] = "";
  if (precisaDoCaminho(SINCRONIZAR)) caminhoDe(fd, caminho, sizeof caminho);
  if (!*caminho) return reais[i](fd);
  int r;
  ATRAVES(SINCRONIZAR, caminho, NULL, NULL, 0, r = reais[i](fd));
  if (r == 0) {
    const int e = errno;
    guardarSincronizado(caminho);
    errno = e;
  }
  return r;
}

int fsync(int fd) { return sincronizacao(fd, "fsync"); }
int fdatasync(int fd) { return sincronizacao(fd, "fdatasync"); }

static mode_t modoDe(int flags, va_list ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* caminho, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t modo = modoDe(flags, ap);
  va_end(ap);
  REAL(open);
  int r;
  ATRAVES(ABRIR, caminho, NULL, NULL, 0, r = real_open(caminho, flags, modo));
  return r;
}

int open64(const char* caminho, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t modo = modoDe(flags, ap);
  va_end(ap);
  REAL(open64);
  int r;
  ATRAVES(ABRIR, caminho, NULL, NULL, 0, r = real_open64(caminho, flags, modo));
  return r;
}

int openat(int pasta, const char* caminho, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t modo = modoDe(flags, ap);
  va_end(ap);
  REAL(openat);
  int r;
  ATRAVES(ABRIR, caminho, NULL, NULL, 0, r = real_openat(pasta, caminho, flags, modo));
  return r;
}

int openat64(int pasta, const char* caminho, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t modo = modoDe(flags, ap);
  va_end(ap);
  REAL(openat64);
  int r;
  ATRAVES(ABRIR, caminho, NULL, NULL, 0, r = real_openat64(pasta, caminho, flags, modo));
  return r;
}

// The fortified entry points a program built with _FORTIFY_SOURCE calls instead.
int __open_2(const char* caminho, int flags) { return open(caminho, flags); }
int __open64_2(const char* caminho, int flags) { return open64(caminho, flags); }
int __openat_2(int pasta, const char* caminho, int flags) { return openat(pasta, caminho, flags); }
int __openat64_2(int pasta, const char* caminho, int flags) {
  return openat64(pasta, caminho, flags);
}

int rename(const char* origem, const char* destino) {
  REAL(rename);
  int r;
  ATRAVES(RENOMEAR, origem, destino, NULL, 0, r = real_rename(origem, destino));
  return r;
}

int renameat(int de, const char* origem, int para, const char* destino) {
  REAL(renameat);
  int r;
  ATRAVES(RENOMEAR, origem, destino, NULL, 0, r = real_renameat(de, origem, para, destino));
  return r;
}

int renameat2(int de, const char* origem, int para, const char* destino, unsigned int flags) {
  REAL(renameat2);
  int r;
  ATRAVES(RENOMEAR, origem, destino, NULL, 0, r = real_renameat2(de, origem, para, destino, flags));
  return r;
}

int link(const char* origem, const char* destino) {
  REAL(link);
  int r;
  ATRAVES(LIGAR, origem, destino, NULL, 0, r = real_link(origem, destino));
  return r;
}

int linkat(int de, const char* origem, int para, const char* destino, int flags) {
  REAL(linkat);
  int r;
  ATRAVES(LIGAR, origem, destino, NULL, 0, r = real_linkat(de, origem, para, destino, flags));
  return r;
}

int unlink(const char* caminho) {
  REAL(unlink);
  int r;
  ATRAVES(APAGAR, caminho, NULL, NULL, 0, r = real_unlink(caminho));
  return r;
}

int unlinkat(int pasta, const char* caminho, int flags) {
  REAL(unlinkat);
  int r;
  ATRAVES(APAGAR, caminho, NULL, NULL, 0, r = real_unlinkat(pasta, caminho, flags));
  return r;
}

int remove(const char* caminho) {
  REAL(remove);
  int r;
  ATRAVES(APAGAR, caminho, NULL, NULL, 0, r = real_remove(caminho));
  return r;
}
