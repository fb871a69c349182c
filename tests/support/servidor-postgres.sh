#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the tests, in a folder of its own, reachable only
# through a Unix socket in that folder (never a port another server may hold):
#   servidor-postgres.sh start DIR [PID]  creates the cluster in DIR unless it is there, starts
#                                          it and prints the connection string of its
#                                          superuser "tarvo" on database "postgres"; with PID,
#                                          the cluster is stopped and DIR removed once that
#                                          process is gone, however it ended
#   servidor-postgres.sh crash DIR        stops it at once, as a crash of the server would;
#                                          the data stays for a later start
#   servidor-postgres.sh stop DIR         stops it at once and removes DIR
#   servidor-postgres.sh pooler DIR SERVIDOR MODO [PID]
#                                          starts a pgbouncer in DIR in pool_mode MODO
#                                          (session or transaction) in front of the cluster
#                                          of folder SERVIDOR, on a Unix socket in DIR (port
#                                          6432), the superuser "tarvo" trusted; with PID,
#                                          it is stopped and DIR removed once that process is
#                                          gone. "stop DIR" stops it too.
# Exit status 77 when the server's programs (or pgbouncer) are not installed: the tests skip
# on it.
set -euo pipefail

bin="${TARVO_PG_BIN:-/usr/lib/postgresql/15/bin}"
acao="${1:-}"
dir="${2:-}"
dono="${3:-}"
if [ -z "$dir" ] || [[ "$dir" != /* ]]; then
  echo "uso: $0 start|crash|stop|pooler PASTA_ABSOLUTA [...]" >&2
  exit 2
fi
dados="$dir/dados"

# The server refuses to run as root: as root (as in CI) it runs as the package's system user.
como=()
if [ "$(id -u)" -eq 0 ] && id postgres >/dev/null 2>&1; then como=(runuser -u postgres --); fi

exigirServidor() {
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "servidor PostgreSQL 15 ausente ($bin/initdb não existe): instale o pacote" \
      "postgresql-15" >&2
    exit 77
  fi
  if [ "$(id -u)" -eq 0 ] && [ ${#como[@]} -eq 0 ]; then
    echo "servidor PostgreSQL 15 ausente (não há o usuário de sistema postgres): reinstale" \
      "postgresql-15" >&2
    exit 77
  fi
}

parar() {
  # A pooler of this folder first: it holds connections to a server.
  if [ -f "$dir/pgbouncer.pid" ]; then
    kill "$(cat "$dir/pgbouncer.pid")" 2>/dev/null || true
    rm -f "$dir/pgbouncer.pid"
  fi
  if [ -f "$dados/postmaster.pid" ] && [ -x "$bin/pg_ctl" ]; then
    "${como[@]}" "$bin/pg_ctl" -D "$dados" -m immediate -s stop >/dev/null 2>&1 || true
  fi
}

# Stops what DIR holds and removes it once process $1 (when given) is gone, however it ended.
vigiar() {
  if [ -n "$1" ]; then
    (
      while kill -0 "$1" 2>/dev/null; do sleep 1; done
      parar
      rm -rf "$dir"
    ) </dev/null >/dev/null 2>&1 &
  fi
}

case "$acao" in
  start)
    exigirServidor
    mkdir -p "$dir"
    if [ ! -f "$dados/PG_VERSION" ]; then
      [ ${#como[@]} -eq 0 ] || chown postgres: "$dir"
      if ! "${como[@]}" "$bin/initdb" -D "$dados" -U tarvo --auth=trust -E UTF8 \
        --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
      fi
      # The role with a password must give it; every other role on the socket is trusted.
      # $1 is the inner shell's: the file, written as the server's user.
      # shellcheck disable=SC2016
      "${como[@]}" bash -c 'printf "%s\n" "local all tarvo_senha scram-sha-256" \
        "local all all trust" >"$1"' _ "$dados/pg_hba.conf"
    fi
    # A test server: no fsync (the machine never crashes under it; a server crash is still
    # a crash), little memory, since several test programs run one each.
    if ! "${como[@]}" "$bin/pg_ctl" -D "$dados" -l "$dir/servidor.log" -w -s \
      -o "-c listen_addresses='' -k '$dir' -c fsync=off -c shared_buffers=16MB" \
      start >&2; then
      cat "$dir/servidor.log" >&2
      exit 1
    fi
    vigiar "$dono"
    echo "host=$dir user=tarvo dbname=postgres"
    ;;
  pooler)
    servidor="${3:-}"
    modo="${4:-}"
    dono="${5:-}"
    pgbouncer="${TARVO_PGBOUNCER:-/usr/sbin/pgbouncer}"
    if [ ! -x "$pgbouncer" ]; then
      echo "pgbouncer ausente ($pgbouncer não existe): instale o pacote pgbouncer" >&2
      exit 77
    fi
    mkdir -p "$dir"
    [ ${#como[@]} -eq 0 ] || chown postgres: "$dir"
    # pgbouncer refuses to run as root too: it runs as the server's user, its files its own.
    # $1, $2 and $3 are the inner shell's: the folder, the server and the pool mode.
    # shellcheck disable=SC2016
    "${como[@]}" bash -c 'cat >"$1/pgbouncer.ini" <<FIM
[databases]
* = host=$2 port=5432

[pgbouncer]
listen_addr =
listen_port = 6432
unix_socket_dir = $1
auth_type = trust
auth_file = $1/usuarios.txt
pool_mode = $3
logfile = $1/pgbouncer.log
pidfile = $1/pgbouncer.pid
FIM
printf "\"tarvo\" \"\"\n" >"$1/usuarios.txt"' _ "$dir" "$servidor" "$modo"
    if ! "${como[@]}" "$pgbouncer" -d -q "$dir/pgbouncer.ini" 2>"$dir/inicio.log"; then
      cat "$dir/inicio.log" "$dir/pgbouncer.log" >&2 2>/dev/null || true
      exit 1
    fi
    # Ready once its socket is there.
    for _ in $(seq 100); do
      [ -S "$dir/.s.PGSQL.6432" ] && break
      sleep 0.1
    done
    if [ ! -S "$dir/.s.PGSQL.6432" ]; then
      cat "$dir/pgbouncer.log" >&2 2>/dev/null || true
      exit 1
    fi
    vigiar "$dono"
    echo "host=$dir port=6432 user=tarvo"
    ;;
  crash)
    exigirServidor
    parar
    ;;
  stop)
    parar
    rm -rf "$dir"
    ;;
  *)
    echo "uso: $0 start|crash|stop|pooler PASTA_ABSOLUTA [...]" >&2
    exit 2
    ;;
esac
