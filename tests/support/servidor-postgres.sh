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
# Exit status 77 when the server's programs are not installed: the tests skip on it.
set -euo pipefail

bin="${TARVO_PG_BIN:-/usr/lib/postgresql/15/bin}"
acao="${1:-}"
dir="${2:-}"
dono="${3:-}"
if [ -z "$dir" ] || [[ "$dir" != /* ]]; then
  echo "uso: $0 start|crash|stop PASTA_ABSOLUTA [PID]" >&2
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
  if [ -f "$dados/postmaster.pid" ] && [ -x "$bin/pg_ctl" ]; then
    "${como[@]}" "$bin/pg_ctl" -D "$dados" -m immediate -s stop >/dev/null 2>&1 || true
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
    if [ -n "$dono" ]; then
      # Stops the cluster of a test program that was killed before it could.
      (
        while kill -0 "$dono" 2>/dev/null; do sleep 1; done
        parar
        rm -rf "$dir"
      ) </dev/null >/dev/null 2>&1 &
    fi
    echo "host=$dir user=tarvo dbname=postgres"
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
    echo "uso: $0 start|crash|stop PASTA_ABSOLUTA [PID]" >&2
    exit 2
    ;;
esac
