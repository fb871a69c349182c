// Loaded with LD_PRELOAD by scripts/reliability: ends the process with SIGKILL right after its
// N-th successful rename (TARVO_MATAR_APOS_RENOMEAR=N). The window between the two renames of
// a compaction lasts microseconds; no timing from outside hits it every time, this does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int renomeados;

static void contar(void) {
  const char* limite = getenv("TARVO_MATAR_APOS_RENOMEAR");
  if (limite && ++renomeados == atoi(limite)) kill(getpid(), SIGKILL);
}

int renameat2(int de, const char* origem, int para, const char* destino, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  if (!real)
    real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  const int r = real(de, origem, para, destino, flags);
  if (r == 0) contar();
  return r;
}

int rename(const char* origem, const char* destino) {
  static int (*real)(const char*, const char*);
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const int r = real(origem, destino);
  if (r == 0) contar();
  return r;
}
