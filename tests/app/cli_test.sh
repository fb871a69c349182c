#!/usr/bin/env bash
# End-to-end cases of tarvo-paletra-cli, one per call: cli_test.sh CLI SAMPLES EXPECTED CASE
set -uo pipefail
cli="$1" samples="$2" expected="$3" case="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL [$case]: $*" >&2; exit 1; }
# run EXPECTED_STATUS ARGS...: runs the tool, keeping its output in out/err.
run() {
  local want="$1"; shift
  "$cli" "$@" >out 2>err
  local got=$?
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want; stderr: $(cat err)"
}
contains() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

case "$case" in
  create)
    run 0 criar-banco
    [ -f Paletra.mdb ] || fail "no database"
    run 1 criar-banco
    contains err "já existe"
    ;;
  import-export)
    run 0 criar-banco
    run 0 importar "$samples"/*.txt
    contains out "Importação realizada com sucesso."
    contains out "tabela-acrilicos.txt: 85 linhas lidas, 60 produtos incluídos, 0 atualizados"
    run 0 exportar
    diff -u "$expected" out || fail "export differs"
    # The same lists again: every entry is an update, nothing is added.
    run 0 importar "$samples"/*.txt
    contains out "tabela-acrilicos.txt: 85 linhas lidas, 0 produtos incluídos, 60 atualizados"
    run 0 exportar
    diff -u "$expected" out || fail "export differs after the second import"
    ;;
  clear-compacts)
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    run 0 importar --zerar "$samples"/tabela-xtonale.txt
    [ -f Paletra.BAK ] || fail "no backup"
    [ ! -e TempRep.mdb ] || fail "work file left"
    run 0 exportar
    [ "$(wc -l <out)" -eq 25 ] || fail "expected 24 rows after clearing: $(cat out)"
    ;;
  bad-price)
    run 0 criar-banco
    cp "$samples"/tabela-esmaltes.txt ruim.txt
    sed -i 's/ 29\.40/ 29.4x/' ruim.txt
    run 1 importar ruim.txt
    contains err "Ocorreu o erro 13 - Tipos incompatíveis"
    contains err "ruim.txt, linha 23"
    run 0 exportar
    [ "$(wc -l <out)" -eq 5 ] || fail "the four rows before the bad line must stay: $(cat out)"
    ;;
  no-database)
    run 1 importar "$samples"/tabela-esmaltes.txt
    contains err "O banco de dados Paletra.mdb não foi encontrado!"
    run 1 exportar
    ;;
  skipped-files)
    run 0 criar-banco
    mkdir pasta.txt
    run 0 importar nao-existe.txt pasta.txt "$samples"/tabela-esmaltes.txt
    contains err "nao-existe.txt: ignorado"
    contains err "pasta.txt: ignorado"
    contains out "Importação realizada com sucesso."
    ;;
  usage)
    run 2
    run 2 importar
    run 2 importar --nao-existe x.txt
    run 2 desconhecido
    run 2 criar-banco demais
    run 0 --help
    contains out "importar [--zerar] ARQUIVO..."
    run 0 --version
    [ "$(cat out)" = "7.05.08" ] || fail "version: $(cat out)"
    ;;
  *) fail "unknown case" ;;
esac
echo "ok [$case]"
