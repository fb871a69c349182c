#!/usr/bin/env bash
# End-to-end cases of tarvo-paletra-cli, one per call:
#   cli_test.sh CLI SAMPLES EXPECTED CASE [SERVER_SCRIPT]
# With SERVER_SCRIPT (tests/support/servidor-postgres.sh) the case runs on a throw-away
# PostgreSQL server of its own instead of Paletra.mdb; without the server's programs it exits
# 77, which CTest counts as skipped.
set -uo pipefail
cli="$1" samples="$2" expected="$3" case="$4" server_script="${5:-}"

work="$(mktemp -d)"
server=""
banco=()
cleanup() {
  [ -z "$server" ] || bash "$server_script" stop "$server"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

if [ -n "$server_script" ]; then
  # Not inside $work: the server's own user must reach the folder when we run as root.
  server="$(mktemp -d /tmp/tarvo-pg-XXXXXX)"
  bash "$server_script" start "$server" $$ >/dev/null
  status=$?
  if [ "$status" -ne 0 ]; then
    [ "$status" -eq 77 ] && echo "skip [$case]: no PostgreSQL server here" >&2
    exit "$status"
  fi
  banco=(--banco "host=$server user=tarvo dbname=postgres")
fi
on_file() { [ -z "$server" ]; }

fail() { echo "FAIL [$case]: $*" >&2; exit 1; }
# run EXPECTED_STATUS ARGS...: runs the tool on the case's database, keeping its output in
# out/err.
run() {
  local want="$1"; shift
  "$cli" "${banco[@]}" "$@" >out 2>err
  local got=$?
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want; stderr: $(cat err)"
}
contains() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

case "$case" in
  create)
    run 0 criar-banco
    ! on_file || [ -f Paletra.mdb ] || fail "no database"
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
    if on_file; then
      [ -f Paletra.BAK ] || fail "no backup"
      [ ! -e TempRep.mdb ] || fail "work file left"
    fi
    run 0 exportar
    [ "$(wc -l <out)" -eq 25 ] || fail "expected 24 rows after clearing: $(cat out)"
    ;;
  bad-price)
    run 0 criar-banco
    cp "$samples"/tabela-esmaltes.txt ruim.txt
    sed -i 's/ 29\.40/ 29.4x/' ruim.txt
    run 1 importar ruim.txt
    contains err "tarvo-paletra-cli: ruim.txt:23: Ocorreu o erro 13 - Tipos incompatíveis"
    run 0 exportar
    [ "$(wc -l <out)" -eq 5 ] || fail "the four rows before the bad line must stay: $(cat out)"
    ;;
  no-database)
    run 1 importar "$samples"/tabela-esmaltes.txt
    contains err "O banco de dados Paletra.mdb não foi encontrado!"
    run 1 exportar
    ;;
  arguments-checked-first)
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    mkdir pasta.txt
    touch ilegivel.txt
    chmod 000 ilegivel.txt
    # Every file is checked before the table is touched: with --zerar too, nothing is lost.
    for bad in nao-existe.txt pasta.txt -; do
      run 1 importar --zerar "$samples"/tabela-xtonale.txt "$bad"
      contains err "tarvo-paletra-cli: $bad: Ocorreu o erro"
      run 0 exportar
      [ "$(wc -l <out)" -eq 14 ] || fail "the table changed after '$bad': $(cat out)"
    done
    if [ "$(id -u)" -ne 0 ]; then
      run 1 importar --zerar ilegivel.txt
      contains err "ilegivel.txt: Ocorreu o erro 70"
    fi
    [ ! -e Paletra.pontos ] || [ -z "$(ls Paletra.pontos)" ] || true
    ;;
  line-ends-and-utf8)
    run 0 criar-banco
    # The same list with LF line ends and in UTF-8 gives the same rows as the original.
    tr -d '\r' <"$samples"/tabela-acrilicos.txt >lf.txt
    iconv -f WINDOWS-1252 -t UTF-8 "$samples"/tabela-acrilicos.txt >utf8.txt
    run 0 importar "$samples"/tabela-acrilicos.txt
    run 0 exportar
    mv out original.csv
    for variant in lf.txt utf8.txt; do
      run 0 importar "$variant"
      contains out "$variant: 85 linhas lidas, 0 produtos incluídos, 60 atualizados"
      run 0 exportar
      diff -u original.csv out || fail "$variant gave other rows"
    done
    ;;
  no-entries-warns)
    run 0 criar-banco
    printf 'isto\nnão é\numa tabela\n' >texto.txt
    run 0 importar texto.txt
    contains out "texto.txt: 3 linhas lidas, 0 produtos incluídos, 0 atualizados"
    contains err "tarvo-paletra-cli: aviso: texto.txt: nenhum produto com preço encontrado"
    ;;
  restore-points)
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    run 0 importar --zerar "$samples"/tabela-xtonale.txt
    run 0 pontos
    [ "$(tail -n +2 out | wc -l)" -eq 2 ] || fail "two points expected: $(cat out)"
    # The newest point is the table before the clearing: 13 rows.
    run 0 restaurar
    contains out "restaurado"
    run 0 exportar
    [ "$(wc -l <out)" -eq 14 ] || fail "the restore gave: $(cat out)"
    # The restore made a point of the state it replaced: restoring that undoes it.
    run 0 pontos
    undo="$(sed -n 2p out | cut -d' ' -f1)"
    run 0 restaurar "$undo"
    run 0 exportar
    [ "$(wc -l <out)" -eq 25 ] || fail "the undo gave: $(cat out)"
    run 1 restaurar 1999-01-01_00-00-00
    contains err "Ocorreu o erro 3024"
    run 2 restaurar a b
    # An empty name or a lone "--" is a slip, never "the newest".
    run 2 restaurar ''
    run 2 restaurar --
    ! on_file || [ ! -e Paletra.mdb-restauracao ] || fail "work file left"
    ;;
  compare)
    # comparar changes nothing (not a byte of the file, no log left beside it, no point), and
    # what it predicts is what importar then does and diferencas reads back.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    sed 's/27.40/29.90/; s/98.90/91.00/' "$samples"/tabela-esmaltes.txt >nova.txt
    if on_file; then antes="$(md5sum Paletra.mdb)"; fi
    run 0 pontos
    pontos_antes="$(cat out)"
    run 0 comparar --json nova.txt "$samples"/tabela-xtonale.txt
    python3 -c 'import json,sys; d=json.load(open("out")); r=d["resumo"]; sys.exit(0 if (r["sobe"],r["desce"],r["novo"],r["ausente"],d["erro"]) == (1,1,24,0,None) else 1)' ||
      fail "comparar --json: $(head -c 400 out)"
    run 0 comparar --csv nova.txt
    grep -c '^igual' out >/dev/null && fail "igual listed: $(cat out)"
    sed -n 2p out | tr -d '\r' | grep -qx 'sobe,ESMALTE BRILHANTE,EB0300,BRANCO,1/4 GL,27.4000,29.9000,2.5000,9.12' ||
      fail "comparar --csv: $(cat out)"
    predito="$(tail -n +2 out | sort)"
    run 0 comparar --html pagina.html nova.txt
    grep -q '<svg' pagina.html || fail "no histogram in the page"
    run 0 comparar nova.txt
    contains out "Resumo"
    if on_file; then
      [ "$(md5sum Paletra.mdb)" = "$antes" ] || fail "comparar changed the database file"
      [ ! -e Paletra.mdb-wal ] && [ ! -e Paletra.mdb-shm ] || fail "comparar left a log: $(ls)"
    fi
    run 0 pontos
    [ "$(cat out)" = "$pontos_antes" ] || fail "comparar made a restore point"
    # A line that would stop the import: the report of what it would leave, the error as importar
    # names it, exit 1.
    { cat nova.txt; printf 'EB0399      AZUL                  GL                  1,2,3\r\n'; } >ruim.txt
    run 1 comparar --csv ruim.txt
    contains err "ruim.txt:$(($(wc -l <nova.txt) + 1)): Ocorreu o erro 13"
    run 0 importar nova.txt
    run 0 diferencas --csv
    [ "$(tail -n +2 out | sort)" = "$predito" ] || fail "diferencas: $(cat out) predicted: $predito"
    run 2 comparar --csv --json nova.txt
    run 2 comparar
    ;;
  key-warnings)
    # An entry's key written again with another price: named after the file's summary, with
    # both lines and prices, on standard error; the run still succeeds.
    run 0 criar-banco
    head -n 28 "$samples"/tabela-esmaltes.txt >a.txt
    sed -n 19p "$samples"/tabela-esmaltes.txt | sed 's/27.40/31.00/' | tr -d '\r\n' >>a.txt
    printf '\r\n' >>a.txt
    run 0 importar a.txt
    contains out "a.txt: 29 linhas lidas, 10 produtos incluídos, 1 atualizados, 1 gravados de novo com outro preço"
    contains err "aviso: a.txt:29: a chave (ESMALTE BRILHANTE, EB0300, BRANCO, 1/4 GL) já foi gravada nesta importação em a.txt:19 com o preço 27.4000; fica o preço 31.0000"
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
    [ "$(cat out)" = "tarvo-paletra-cli 7.05.08" ] || fail "version: $(cat out)"
    run 0 importar --help
    contains out "Uso: tarvo-paletra-cli importar [--zerar] ARQUIVO..."
    run 0 restaurar -h
    contains out "restaurar [PONTO]"
    ;;
  *) fail "unknown case" ;;
esac
echo "ok [$case]"
