#!/usr/bin/env bash
# End-to-end cases of tarvo-paletra-cli, one per call:
#   cli_test.sh CLI SAMPLES EXPECTED CASE [SERVER_SCRIPT]
# With SERVER_SCRIPT (tests/support/servidor-postgres.sh) the case runs on a throw-away
# PostgreSQL server of its own instead of Paletra.mdb; without the server's programs it exits
# 77, which CTest counts as skipped. TARVO_VERSAO is the project's version, as --version prints it.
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
# Fails the case, saying after what, when a log file of SQLite is left beside the database.
sem_diario() {
  if [ -e Paletra.mdb-wal ] || [ -e Paletra.mdb-shm ]; then fail "$1 left a log: $(ls)"; fi
}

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
    contains err 'tarvo-paletra-cli: ruim.txt:23: Ocorreu o erro 13 - Tipos incompatíveis: Preco "29.4x"' 
    run 0 exportar
    [ "$(wc -l <out)" -eq 5 ] || fail "the four rows before the bad line must stay: $(cat out)"
    ;;
  no-database)
    run 1 importar "$samples"/tabela-esmaltes.txt
    contains err "O banco de dados Paletra.mdb não foi encontrado!"
    contains err "use: tarvo-paletra-cli criar-banco"
    run 1 exportar
    # The command the hint gives creates the database that was asked for, quoted for the shell.
    for comando in importar exportar pontos; do
      args=("$samples"/tabela-esmaltes.txt)
      [ "$comando" = importar ] || args=()
      run 1 --banco "outro banco.mdb" "$comando" "${args[@]}"
      contains err "use: tarvo-paletra-cli --banco 'outro banco.mdb' criar-banco"
    done
    # A folder that is not there is a wrong path, not a permission.
    run 1 --banco nao-ha/Paletra.mdb criar-banco
    contains err "Ocorreu o erro 76 - Caminho não encontrado"
    [ ! -e nao-ha ] || fail "the folder was created"
    # The other commands say so too, with the number and a full stop, and without giving a
    # criar-banco that would fail the same way.
    run 1 --banco nao-ha/Paletra.mdb exportar
    contains err "O banco de dados nao-ha/Paletra.mdb não foi encontrado! Ocorreu o erro 76"
    grep -q '\.$' err || fail "no full stop: $(cat err)"
    if grep -q criar-banco err; then fail "criar-banco suggested: $(cat err)"; fi
    # In a folder that is there, the hint's sentences end in full stops on one line.
    run 1 --banco outro.mdb exportar
    contains err "Pasta procurada: $PWD. Para criar"
    ;;
  arguments-checked-first)
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    mkdir pasta.txt
    touch ilegivel.txt
    chmod 000 ilegivel.txt
    # Every file is checked before the table is touched: with --zerar too, nothing is lost.
    for bad in nao-existe.txt pasta.txt; do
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
    # The spreadsheet holds the CSV's rows as typed cells: texts, amounts, a percentage.
    run 0 comparar --csv nova.txt
    mv out mudancas.csv
    run 0 comparar --xlsx comparacao.xlsx nova.txt
    python3 - mudancas.csv comparacao.xlsx <<'PY' || fail "comparar --xlsx"
import csv, re, sys, zipfile
from decimal import Decimal
esperadas = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))[1:]
livro = zipfile.ZipFile(sys.argv[2])
nomes = re.findall(r'<sheet name="([^"]+)"', livro.read("xl/workbook.xml").decode("utf-8"))
assert nomes == ["Resumo", "Por acabamento", "Mudanças"], nomes
def celulas(folha):
    xml = livro.read(f"xl/worksheets/{folha}.xml").decode("utf-8")
    assert "<f>" not in xml
    for linha in re.findall(r"<row [^>]*>(.*?)</row>", xml):
        yield {c: (t, v) for c, t, v in re.findall(
            r'<c r="([A-Z]+)\d+" s="\d+"(?: t="(\w+)")?>(?:<is><t>(.*?)</t></is>|<v>(?:.*?)</v>)?', linha)}
resumo = {l["A"][1]: l for l in list(celulas("sheet1"))[1:] if "A" in l}
assert resumo["Sobem"]["B"][0] == "" and resumo["Descem"]["B"][0] == "", resumo
mudancas = list(celulas("sheet3"))[1:]
assert len(mudancas) == len(esperadas), (len(mudancas), len(esperadas))
xml = livro.read("xl/worksheets/sheet3.xml").decode("utf-8")
linha = re.findall(r"<row [^>]*>(.*?)</row>", xml)[1]
valores = re.findall(r'<c r="([A-Z]+)2" s="\d+"(?: t="(\w+)")?>(?:<is><t>(.*?)</t></is>|<v>(.*?)</v>)', linha)
esperada = esperadas[0]
assert [v[2] for v in valores[:5]] == esperada[:5], (valores, esperada)
for (coluna, tipo, _, numero), texto in zip(valores[5:8], esperada[5:8]):
    assert tipo == "" and round(Decimal(numero), 4) == Decimal(texto), (coluna, numero, texto)
assert round(Decimal(valores[8][3]) * 100, 2) == Decimal(esperada[8]), (valores[8], esperada[8])
PY
    run 0 comparar nova.txt
    contains out "Resumo"
    if on_file; then
      [ "$(md5sum Paletra.mdb)" = "$antes" ] || fail "comparar changed the database file"
      sem_diario comparar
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
    # An import that changes nothing makes no point: diferencas says so, and which point, of
    # which lists, it compares with instead.
    printf 'nada a importar\r\n' >vazia.txt
    run 0 importar vazia.txt
    run 0 diferencas
    contains out "Feito antes da: importação da lista nova.txt"
    tr '\n' ' ' <out | grep -qE "A última importação \([0-9/: ]+, lista vazia.txt\) não mudou nada; comparando com o ponto de [0-9/: ]+, feito antes da importação da lista nova.txt" ||
      fail "diferencas after an import that changed nothing: $(cat out)"
    run 0 diferencas --csv
    [ "$(tail -n +2 out | sort)" = "$predito" ] || fail "diferencas after vazia.txt: $(cat out)"
    run 2 comparar --csv --json nova.txt
    run 2 comparar
    ;;
  compare-between)
    # diferencas between two points is what diferencas said right after the later point's run;
    # the other way round, the reverse. comparar --entre reads no database and says what a table
    # holding only the old list would see comparing the new one with --zerar.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    esmaltes="$(sed -n 's/.*: [0-9]* linhas lidas, \([0-9]*\) produtos incluídos.*/\1/p' out)"
    sed 's/27.40/29.90/; s/98.90/91.00/' "$samples"/tabela-esmaltes.txt >nova.txt
    run 0 importar nova.txt
    run 0 diferencas --csv
    logo_depois="$(tail -n +2 out | sort)"
    [ "$(wc -l <<<"$logo_depois")" -eq 2 ] || fail "diferencas: $(cat out)"
    run 0 importar "$samples"/tabela-xtonale.txt
    run 0 pontos --json
    mapfile -t pontos < <(sed -n 's/^{"nome": "\([^"]*\)".*/\1/p' out)
    # Newest first: the point before xtonale (after nova.txt), then the one before nova.txt.
    depois="${pontos[0]}" antes="${pontos[1]}"
    run 0 diferencas --csv "$antes" "$depois"
    [ "$(tail -n +2 out | sort)" = "$logo_depois" ] || fail "between points: $(cat out) after: $logo_depois"
    # Swapped: every rise a fall, the prices the other way.
    run 0 diferencas --csv "$depois" "$antes"
    printf '%s\n' "$logo_depois" >logo_depois.csv
    python3 - out logo_depois.csv <<'PY' || fail "swapped points: $(cat out)"
import csv, sys
oposto = {"sobe": "desce", "desce": "sobe", "novo": "removido", "removido": "novo"}
def linhas(nome, pular):
    return list(csv.reader(open(nome, encoding="utf-8", newline="")))[pular:]
trocadas = sorted([oposto[t], *chave, depois, antes] for t, *chave, antes, depois, _, _ in linhas(sys.argv[1], 1))
esperadas = sorted(l[:7] for l in linhas(sys.argv[2], 0))
assert trocadas == esperadas, (trocadas, esperadas)
PY
    run 0 diferencas "$antes" "$depois"
    contains out "Diferenças entre pontos de restauração"
    contains out "Ponto antes: $antes, de "
    contains out "Feito antes da: importação da lista nova.txt"
    contains out "Ponto depois: $depois, de "
    run 0 diferencas --json "$depois" "$depois"
    python3 -c 'import json,sys; d=json.load(open("out")); r=d["resumo"]; sys.exit(0 if r["igual"] > 0 and sum(r.values()) == r["igual"] and d["mudancas"] == [] else 1)' ||
      fail "the same point twice: $(head -c 400 out)"
    run 1 diferencas "$antes" nao-existe
    contains err "nao-existe"
    contains err "3024"
    run 2 diferencas "$antes" ''
    run 2 diferencas "$antes" "$depois" demais
    contains err "diferencas aceita no máximo 2 PONTO"
    # --entre: the same prediction as a table holding only the old list, compared with --zerar;
    # with no database at all.
    run 0 comparar --csv --entre "$samples"/tabela-esmaltes.txt nova.txt
    [ "$(tail -n +2 out | sort)" = "$logo_depois" ] || fail "comparar --entre: $(cat out)"
    # A key that only changes case is the same product, as in the import.
    sed 's/BRANCO  /branco  /' nova.txt >caixa.txt
    grep -q branco caixa.txt || fail "no key lowered"
    run 0 comparar --csv --entre nova.txt caixa.txt
    [ "$(wc -l <out)" -eq 1 ] || fail "a key in other case changed: $(cat out)"
    run 0 comparar --entre "$samples"/tabela-esmaltes.txt "$samples"/tabela-xtonale.txt
    contains out "Comparação entre listas"
    contains out "Antes: $samples/tabela-esmaltes.txt"
    contains out "Depois: $samples/tabela-xtonale.txt"
    grep -q "^Banco:" out && fail "--entre names a database: $(cat out)"
    banco=(--banco "$PWD/nao-existe.mdb")
    run 0 comparar --json --entre "$samples"/tabela-esmaltes.txt "$samples"/tabela-xtonale.txt
    python3 -c 'import json,sys; r=json.load(open("out"))["resumo"]; sys.exit(0 if (r["removido"], r["novo"], r["ausente"]) == (int(sys.argv[1]), 24, 0) else 1)' "$esmaltes" ||
      fail "comparar --entre without a database: $(head -c 400 out)"
    [ ! -e nao-existe.mdb ] || fail "--entre made a database"
    # A line that would stop the import of either list stops the comparison there.
    { cat nova.txt; printf 'EB0399      AZUL                  GL                  1,2,3\r\n'; } >ruim.txt
    run 1 comparar --csv --entre ruim.txt nova.txt
    contains err "ruim.txt:$(($(wc -l <nova.txt) + 1)): Ocorreu o erro 13"
    run 1 comparar --csv --entre nova.txt ruim.txt
    contains err "ruim.txt:$(($(wc -l <nova.txt) + 1)): Ocorreu o erro 13"
    run 2 comparar --entre nova.txt
    contains err "comparar --entre precisa de dois ARQUIVO"
    run 2 comparar --entre nova.txt caixa.txt ruim.txt
    run 2 comparar --entre --zerar nova.txt caixa.txt
    ;;
  compare-by-finish)
    # The figures by finish, the filters and the second file, read back by Python's csv and json
    # as another program reads them, and held to the changes listed beside them.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt "$samples"/tabela-acrilicos.txt
    sed 's/27.40/27.66/; s/98.90/91.00/; s/102.90/112.90/; s/91.30/95.87/' \
      "$samples"/tabela-esmaltes.txt >nova.txt
    run 0 comparar --json --csv-acabamentos acabamentos.csv nova.txt
    cp out tudo.json
    python3 - <<'PY' || fail "comparar --json / --csv-acabamentos: $(head -c 600 tudo.json)"
import csv, json, sys
d = json.load(open("tudo.json"))
tipos = ["novo", "sobe", "desce", "igual", "ausente", "removido"]
por = {}
for m in d["mudancas"]:
    a = por.setdefault(m["acabamento"].casefold(), {t: 0 for t in tipos} | {"alta": [], "queda": []})
    a[m["tipo"]] += 1
    if m["tipo"] in ("sobe", "desce"):
        antes, depois = float(m["antes"]), float(m["depois"])
        a["alta" if m["tipo"] == "sobe" else "queda"].append((depois - antes) / antes * 100)
lista = d["acabamentos"]
linhas = list(csv.DictReader(open("acabamentos.csv", newline="", encoding="utf-8")))
assert [l["Acabamento"] for l in linhas] == [a["acabamento"] for a in lista], (linhas, lista)
assert sum(a["igual"] for a in lista) == d["resumo"]["igual"] == 9
for t in tipos:
    assert sum(a[t] for a in lista) == d["resumo"][t], t
chave = lambda a: max(a["media_alta"] or 0, -(a["media_queda"] or 0))
assert all(chave(x) >= chave(y) for x, y in zip(lista, lista[1:])), lista
for a, l in zip(lista, linhas):
    esperado = por.get(a["acabamento"].casefold(), {t: 0 for t in tipos} | {"alta": [], "queda": []})
    for t in tipos:
        if t != "igual":
            assert a[t] == esperado[t], (a, t)
        assert int(l[t]) == a[t], (l, t)
    for campo, valores in (("media_alta", esperado["alta"]), ("media_queda", esperado["queda"])):
        if valores:
            assert abs(a[campo] - sum(valores) / len(valores)) < 0.006, (a, campo)
            assert abs(float(l[campo]) - a[campo]) < 1e-9, (l, campo)
        else:
            assert a[campo] is None and l[campo] == "", (a, l, campo)
assert lista[0]["acabamento"] == "ESMALTE BRILHANTE" and lista[0]["sobe"] == 2, lista[0]
PY
    # The filters: only what passes all of them, in every kind's count.
    while IFS='|' read -r argumentos esperado; do
      read -ra args <<<"$argumentos"
      args=("${args[@]//_/ }")  # "_" stands for a space inside one argument
      run 0 comparar --json "${args[@]}" nova.txt
      python3 -c 'import json,sys; d=json.load(open("out")); print(" ".join(sorted(m["tipo"] + ":" + m["codigo"] + ":" + m["embalagem"].replace(" ", "") for m in d["mudancas"])), sum(d["resumo"].values()))' >got ||
        fail "comparar --json $argumentos: $(cat out)"
      [ "$(cat got)" = "$esperado" ] || fail "comparar $argumentos: $(cat got), expected $esperado"
    done <<'CASOS'
--so-altas|sobe:EB0300:1/4GL sobe:EB0304:GALÃO sobe:EF0400:GALÃO 3
--so-quedas --acabamento esmalte_brilhante|desce:EB0300:GALÃO 1
--acima 5|desce:EB0300:GALÃO sobe:EB0304:GALÃO sobe:EF0400:GALÃO 3
--acima 5,1|desce:EB0300:GALÃO sobe:EB0304:GALÃO 2
--codigo eb0300 --so-altas|sobe:EB0300:1/4GL 1
CASOS
    run 0 comparar --acabamento "ESMALTE FOSCO" nova.txt
    contains out "Filtro: acabamento ESMALTE FOSCO"
    contains out "Sobem     1  média +5,0 %"
    run 2 comparar --so-altas --so-quedas nova.txt
    contains err "escolha --so-altas ou --so-quedas"
    run 2 comparar --acima muito nova.txt
    contains err "--acima precisa de uma porcentagem"
    run 2 diferencas --csv-acabamentos
    # diferencas takes the same filters, after the import.
    run 0 importar nova.txt
    run 0 diferencas --json --so-quedas
    python3 -c 'import json,sys; d=json.load(open("out")); sys.exit(0 if [(m["tipo"], m["codigo"]) for m in d["mudancas"]] == [("desce", "EB0300")] else 1)' ||
      fail "diferencas --so-quedas: $(cat out)"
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
  option-parsing)
    # Every mistake is a usage error in Portuguese that changes nothing: a one-dash word is no
    # long option, an option of the program's after the command says where it goes.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    run 0 exportar
    mv out antes.csv
    while IFS='|' read -r argumentos esperado; do
      read -ra args <<<"$argumentos"
      run 2 "${args[@]}"
      contains err "$esperado"
      if grep -Eq 'Missing|Unexpected|Unknown|option' err; then fail "'$argumentos': not in Portuguese: $(cat err)"; fi
      run 0 exportar
      diff -q antes.csv out >/dev/null || fail "'$argumentos' changed the table"
    done <<'CASOS'
importar -zerar lista.txt|opção desconhecida para importar: -zerar (as opções longas têm dois traços: --zerar)
importar lista.txt -zerar|-zerar
comparar -csv lista.txt|-csv
importar --zerar=sim lista.txt|a opção --zerar não leva valor
importar --nao-existe x.txt|opção desconhecida para importar: --nao-existe
-banco x.mdb exportar|opção desconhecida: -banco
--banco|falta o valor de --banco
comparar --html|falta o valor de --html
exportar --banco x.mdb|--banco vai antes do comando: tarvo-paletra-cli --banco DESTINO exportar
pontos --version|--version vai antes do comando
exportar -V|-V vai antes do comando
exportar --csv|opção desconhecida para exportar: --csv
exportar --planilha --json|escolha um formato só
diferencas --csv --html p.html|escolha um formato só
CASOS
    # After "--" a dash starts a file's name, which importar then looks for.
    run 1 importar -- -zerar
    contains err "tarvo-paletra-cli: -zerar: Ocorreu o erro"
    # -V is --version.
    run 0 -V
    [ "$(cat out)" = "tarvo-paletra-cli $TARVO_VERSAO" ] || fail "-V: $(cat out)"
    ;;
  spreadsheet-and-json)
    run 0 criar-banco
    # Keys a spreadsheet would take for formulas, and a ";" inside one, widths kept.
    sed 's/^EB0300      BRANCO    /=1+1        @SOMA(1)  /; s/^EB0301      PRETO   /EB0301      PRE;TO  /; s/^EB0302      /007         /' \
      "$samples"/tabela-esmaltes.txt >formulas.txt
    run 0 importar formulas.txt "$samples"/tabela-xtonale.txt
    run 0 exportar
    mv out simples.csv
    run 0 exportar --planilha
    cp out planilha.csv
    [ "$(head -c 3 out | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "no byte-order mark"
    [ "$(grep -c $'\r$' out)" -eq "$(wc -l <out)" ] || fail "not every line ends in CR LF"
    contains out $'\xef\xbb\xbfAcabamento;Codigo;Cor;Embalagem;Preco\r'
    contains out $'ESMALTE BRILHANTE;\'=1+1;\'@SOMA(1);1/4 GL;27,4000\r'
    contains out $'ESMALTE BRILHANTE;EB0301;"PRE;TO";1/4 GL;28,4000\r'
    # The same rows as the plain export, read back as a spreadsheet would.
    python3 - simples.csv planilha.csv <<'PY' || fail "the spreadsheet export has other rows"
import csv, sys
simples = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
planilha = list(csv.reader(open(sys.argv[2], encoding="utf-8-sig", newline=""), delimiter=";"))
def sem_apostrofo(celula):
    return celula[1:] if celula[:2] in ("'=", "'+", "'-", "'@") else celula
assert len(simples) == len(planilha) > 1
for a, b in zip(simples[1:], planilha[1:]):
    assert a[:4] == [sem_apostrofo(c) for c in b[:4]], (a, b)
    assert a[4] == b[4].replace(",", "."), (a, b)
PY
    run 0 exportar --json
    python3 - simples.csv out <<'PY' || fail "exportar --json: $(head -c 300 out)"
import csv, json, sys
simples = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))[1:]
linhas = json.load(open(sys.argv[2], encoding="utf-8"))
campos = ["acabamento", "codigo", "cor", "embalagem", "preco"]
assert [list(l) for l in linhas] == [campos] * len(simples)
assert [[l[c] for c in campos] for l in linhas] == simples
PY
    run 0 pontos --json
    python3 - out "$server" <<'PY' || fail "pontos --json: $(cat out)"
import datetime, json, sys
pontos = json.load(open(sys.argv[1]))
no_servidor = sys.argv[2] != ""
assert len(pontos) == 1 and list(pontos[0]) == ["nome", "data", "linhas", "bytes"]
p = pontos[0]
assert datetime.datetime.fromisoformat(p["data"].replace("Z", "+00:00")).tzinfo is not None
assert p["linhas"] == 0
assert (no_servidor and p["bytes"] is None) or p["bytes"] > 0, p
PY
    # A real spreadsheet: every text a text cell (formulas, leading zeros and fractions kept as
    # written), every price a number, no formula anywhere, the header frozen and filtered.
    run 0 exportar --xlsx produtos.xlsx
    python3 - simples.csv produtos.xlsx <<'PY' || fail "exportar --xlsx"
import csv, re, sys, zipfile
from decimal import Decimal
simples = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
folha = zipfile.ZipFile(sys.argv[2]).read("xl/worksheets/sheet1.xml").decode("utf-8")
assert "<f>" not in folha and 'state="frozen"' in folha and "<autoFilter " in folha, folha[:600]
linhas = []
for linha in re.findall(r"<row [^>]*>(.*?)</row>", folha):
    celulas = []
    for tipo, conteudo in re.findall(r'<c r="[A-Z]+\d+" s="\d+"(?: t="(\w+)")?>(.*?)</c>', linha):
        if tipo == "inlineStr":
            texto = re.fullmatch(r"<is><t(?: xml:space=\"preserve\")?>(.*)</t></is>", conteudo)
            celulas.append(("texto", texto.group(1).replace("&amp;", "&").replace("&lt;", "<")
                            .replace("&gt;", ">")))
        else:
            celulas.append(("numero", re.fullmatch(r"<v>(.*)</v>", conteudo).group(1)))
    linhas.append(celulas)
assert [c for _, c in linhas[0]] == simples[0], linhas[0]
assert len(linhas) == len(simples)
for lida, esperada in zip(linhas[1:], simples[1:]):
    assert [t for t, _ in lida] == ["texto"] * 4 + ["numero"], lida
    assert [c for _, c in lida[:4]] == esperada[:4], (lida, esperada)
    # A spreadsheet reads a number to 15 significant digits.
    assert round(Decimal(lida[4][1]), 4) == Decimal(esperada[4]), (lida, esperada)
assert any(c == "=1+1" for l in linhas for _, c in l)
assert any(c == "007" for l in linhas for _, c in l)
PY
    run 2 exportar --xlsx produtos.xlsx --json
    run 1 exportar --xlsx pasta-que-nao-ha/produtos.xlsx
    [ ! -e pasta-que-nao-ha ] || fail "a folder was made"
    # The plain export is untouched by the other formats.
    run 0 exportar
    diff -u simples.csv out || fail "the plain export changed"
    ;;
  output-errors)
    # Output that cannot be written fails every command, a full disk or a closed descriptor.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    for comando in "pontos" "pontos --json" "exportar" "exportar --json" "--help" "--version" \
      "importar --help" "diferencas --csv"; do
      read -ra args <<<"$comando"
      "$cli" "${args[@]}" >/dev/full 2>err
      [ $? -eq 1 ] || fail "'$comando' >/dev/full did not exit 1"
      contains err "não foi possível escrever na saída padrão"
      "$cli" "${args[@]}" >&- 2>err
      [ $? -eq 1 ] || fail "'$comando' >&- did not exit 1"
    done
    # A database read and nothing written leaves no log beside it.
    if on_file; then
      for comando in exportar pontos "exportar --planilha"; do
        read -ra args <<<"$comando"
        run 0 "${args[@]}"
        sem_diario "'$comando'"
      done
    fi
    ;;
  progress-label)
    # On a terminal the bar names the phase, then the file again once its rows are read.
    command -v script >/dev/null || { echo "skip [$case]: no script(1)" >&2; exit 77; }
    run 0 criar-banco
    TERM=xterm script -qec "'$cli' importar '$samples/tabela-esmaltes.txt'" /dev/null </dev/null >tela
    # The bar's drawings, in order: "\r ESC[K [###...]  45% texto".
    python3 - tela <<'PY' || fail "the bar's labels: $(cat -v tela)"
import re, sys
tela = open(sys.argv[1], encoding="utf-8", newline="").read()
rotulos = re.findall(r"\r\x1b\[K\[[#.]+\] +\d+% ([^\r\n\x1b]*)", tela)
fase = max(i for i, r in enumerate(rotulos) if r.startswith("Criando ponto de restauração"))
assert "tabela-esmaltes.txt" in rotulos[fase + 1:], rotulos
PY
    ;;
  streams)
    # Lists from a pipe are copied beside the database first, read as any list, named as given,
    # and the copy is gone on every way out.
    run 0 criar-banco
    sem_copias() {
      [ -z "$(find . -maxdepth 1 -name '.tarvo-lista-*')" ] || fail "a copy was left after $1: $(ls -A)"
    }
    "$cli" "${banco[@]}" importar - <"$samples"/tabela-esmaltes.txt >out 2>err || fail "importar - <file: $(cat err)"
    contains out "-: 37 linhas lidas, 13 produtos incluídos, 0 atualizados"
    # The cats are meant: standard input must be a pipe here, which a redirection is not.
    # shellcheck disable=SC2002
    cat "$samples"/tabela-xtonale.txt | "$cli" "${banco[@]}" importar - >out 2>err || fail "importar - from a pipe: $(cat err)"
    contains out "-: 46 linhas lidas, 24 produtos incluídos, 0 atualizados"
    sem_copias "a run"
    # shellcheck disable=SC2002
    cat "$samples"/tabela-esmaltes.txt |
      "$cli" "${banco[@]}" importar <(cat "$samples"/tabela-acrilicos.txt) /dev/stdin >out 2>err ||
      fail "<(…) and /dev/stdin: $(cat err)"
    contains out "/dev/stdin: 37 linhas lidas, 0 produtos incluídos, 13 atualizados"
    grep -Eq '^/dev/fd/[0-9]+: 85 linhas lidas, 60 produtos incluídos' out || fail "<(…): $(cat out)"
    run 0 exportar
    mv out tudo.csv
    # A line that stops the run is named by the stream's name; comparar reads streams the same.
    sed 's/ 29\.40/ 29.4x/' "$samples"/tabela-esmaltes.txt | "$cli" "${banco[@]}" importar - 2>err
    [ $? -eq 1 ] || fail "a bad list from a pipe did not fail"
    contains err 'tarvo-paletra-cli: -:23: Ocorreu o erro 13 - Tipos incompatíveis: Preco "29.4x"'
    sem_copias "an error"
    sed 's/27.40/29.90/' "$samples"/tabela-esmaltes.txt | "$cli" "${banco[@]}" comparar --csv - >out 2>err ||
      fail "comparar -: $(cat err)"
    contains out "sobe,ESMALTE BRILHANTE,EB0300,BRANCO,1/4 GL,27.4000,29.9000"
    sem_copias "comparar"
    # A missing list after "-" still stops everything before the stream changes the table.
    "$cli" "${banco[@]}" importar --zerar - nao-ha.txt <"$samples"/tabela-esmaltes.txt 2>err
    [ $? -eq 1 ] || fail "a missing list after - did not fail"
    contains err "nao-ha.txt: Ocorreu o erro 53"
    sem_copias "a missing list"
    # A signal while the stream is still coming: nothing changed, no copy left.
    mkfifo fluxo
    "$cli" "${banco[@]}" importar --zerar - <fluxo >out 2>err &
    leitor=$!
    exec 3>fluxo
    # More than a pipe holds: once written, the tool is inside its copy, waiting for the rest.
    for _ in $(seq 300); do cat "$samples"/tabela-esmaltes.txt; done >&3
    kill -TERM "$leitor"
    wait "$leitor"
    status=$?
    exec 3>&-
    [ "$status" -eq 143 ] || fail "a signal during the copy: exit $status, $(cat err)"
    sem_copias "a signal"
    run 0 exportar
    diff -q tudo.csv out >/dev/null || fail "the table changed after a signal during the copy"
    # A clearing run from a stream that produced nothing (a wrong name in an archive) is
    # refused: nothing cleared, no restore point.
    run 0 pontos
    mv out pontos-antes
    : | "$cli" "${banco[@]}" importar --zerar - >out 2>err
    [ $? -eq 1 ] || fail "a clearing run of an empty stream did not fail: $(cat out err)"
    contains err 'A tabela não foi zerada: a lista "-" está vazia (não tem nenhum byte)'
    run 0 pontos
    diff -q pontos-antes out >/dev/null || fail "a restore point was made: $(cat out)"
    run 0 exportar
    diff -q tudo.csv out >/dev/null || fail "the table changed after an empty stream"
    # A stream cut in the middle of a price ("29." of "29.40"): the line is named and counted,
    # its entry not written.
    corte="$(grep -bo ' 29\.40' "$samples"/tabela-esmaltes.txt | cut -d: -f1)"
    head -c "$((corte + 4))" "$samples"/tabela-esmaltes.txt | "$cli" "${banco[@]}" importar - >out 2>err ||
      fail "a cut stream: $(cat err)"
    contains out "-: 23 linhas lidas, 0 produtos incluídos, 4 atualizados, 1 linha final cortada (não gravada)"
    contains err "tarvo-paletra-cli: aviso: -:23: a lista parece cortada: a última linha não termina com fim de linha; o produto (ESMALTE BRILHANTE, EB0302, VERMELHO COLONIAL, 1/4 GL) com o preço 29.0000 que ela traz não foi gravado"
    run 0 exportar
    diff -q tudo.csv out >/dev/null || fail "the cut price was written: $(grep EB0302 out)"
    # Ctrl+C while the tool waits for a named pipe's writer: the interruption, not an error.
    mkfifo sem-escritor
    "$cli" "${banco[@]}" importar sem-escritor >out 2>err &
    leitor=$!
    # Its copy made, the tool handles signals and goes on to open the pipe; each signal then
    # finds it before the open or inside it.
    until find "/proc/$leitor/fd" -lname '*/#* (deleted)' -o -lname '*.tarvo-lista-*' 2>/dev/null | grep -q .; do
      kill -0 "$leitor" 2>/dev/null || break
      sleep 0.01
    done
    while kill -INT "$leitor" 2>/dev/null; do sleep 0.05; done
    wait "$leitor"
    status=$?
    [ "$status" -eq 130 ] || fail "Ctrl+C on a pipe without a writer: exit $status, $(cat err)"
    contains err "interrompido; nada foi mudado"
    sem_copias "Ctrl+C on a pipe"
    # A name in Latin-1, as archives made on Windows carry: found, and named byte for byte.
    latin1="$(printf 'pre\xe7os.txt')"
    cp "$samples"/tabela-esmaltes.txt "$latin1"
    run 0 importar "$latin1"
    grep -aq "^$latin1: 37 linhas lidas" out || fail "the Latin-1 name: $(od -c out | head -3)"
    sem_copias "a Latin-1 name"
    ;;
  password-hidden)
    # A password given in --banco is gone from the process's arguments while the tool waits on
    # a server that never answers, in every form it may be written in.
    python3 - porta conexoes <<'PY' &
import os, socket, sys
servidor = socket.socket()
servidor.bind(("127.0.0.1", 0))
servidor.listen(8)
open(sys.argv[1] + ".parcial", "w").write(str(servidor.getsockname()[1]))
os.rename(sys.argv[1] + ".parcial", sys.argv[1])
abertas = []
while True:
    conexao, _ = servidor.accept()
    abertas.append(conexao)
    with open(sys.argv[2], "a") as aceitas:
        aceitas.write("x\n")
PY
    mudo=$!
    until [ -s porta ]; do sleep 0.01; done
    porta="$(cat porta)"
    aceitas=0
    while IFS='|' read -r forma senha; do
      destino="${forma//PORTA/$porta}"
      if [ "${destino#--banco=}" != "$destino" ]; then args=("$destino"); else args=(--banco "$destino"); fi
      "$cli" "${args[@]}" pontos >out 2>err &
      espera=$!
      aceitas=$((aceitas + 1))
      # Once the server has its connection, the arguments have long been read.
      until [ "$(wc -l <conexoes 2>/dev/null || echo 0)" -ge "$aceitas" ]; do
        kill -0 "$espera" 2>/dev/null || break
        sleep 0.01
      done
      argumentos="$(tr '\0' ' ' <"/proc/$espera/cmdline")"
      kill "$espera"
      wait "$espera"
      case "$argumentos" in
        *"$senha"*) kill "$mudo"; fail "the password shows in the arguments: $argumentos" ;;
        *pontos*) ;;
        *) kill "$mudo"; fail "the arguments were lost: $argumentos" ;;
      esac
    done <<'CASOS'
host=127.0.0.1 port=PORTA dbname=x user=u password=segredo-1 connect_timeout=60|segredo-1
host=127.0.0.1 port=PORTA password = 'com espaco 2' user=u connect_timeout=60|espaco 2
postgresql://u:segredo-3@127.0.0.1:PORTA/x?connect_timeout=60|segredo-3
--banco=postgresql://u@127.0.0.1:PORTA/x?password=segredo-4&connect_timeout=60|segredo-4
CASOS
    kill "$mudo"
    ;;
  completion)
    # The bash completion, with the few helpers of bash-completion it calls stood in for: each
    # command's options are those its help names, and the points are those pontos --json lists.
    # What it sets is read by the sourced completion function, which shellcheck does not see.
    # shellcheck disable=SC2034
    _init_completion() {
      words=("${COMP_WORDS[@]}") cword=$COMP_CWORD split=false
      cur=${words[cword]} prev=${words[cword - 1]}
    }
    _filedir() { :; }
    complete() { :; }
    # shellcheck source=/dev/null
    source "$samples/../packaging/completion/tarvo-paletra-cli"
    completar() {
      COMP_WORDS=("$cli" "$@") COMP_CWORD=$#
      COMPREPLY=()
      _tarvo_paletra_cli
      printf '%s\n' "${COMPREPLY[@]}" | sort
    }
    for comando in criar-banco importar comparar diferencas exportar pontos restaurar; do
      ajuda="$("$cli" "$comando" --help | grep -o -- '--[a-z]\+\(-[a-z]\+\)*' | cat - <(printf -- '--help\n-h\n') | sort -u)"
      [ "$(completar "$comando" -)" = "$ajuda" ] ||
        fail "$comando: completes $(completar "$comando" - | tr '\n' ' '), its help has $(tr '\n' ' ' <<<"$ajuda")"
    done
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    run 0 importar "$samples"/tabela-xtonale.txt
    run 0 pontos --json
    esperados="$(python3 -c 'import json,sys; print("\n".join(sorted(p["nome"] for p in json.load(open(sys.argv[1])))))' out)"
    [ "$(completar restaurar '')" = "$esperados" ] || fail "points: $(completar restaurar '')"
    [ "$(completar diferencas '')" = "$esperados" ] || fail "points: $(completar diferencas '')"
    ;;
  usage)
    run 2
    run 2 importar
    contains err "importar precisa de ao menos um ARQUIVO"
    run 2 importar --nao-existe x.txt
    run 2 desconhecido
    run 2 criar-banco demais
    contains err "criar-banco não leva argumentos"
    run 2 restaurar um dois
    contains err "restaurar aceita um PONTO só"
    # Operands counted before -o empties its file: a usage problem changes nothing.
    echo anterior >saida.csv
    run 2 exportar demais -o saida.csv
    contains err "exportar não leva argumentos"
    [ "$(cat saida.csv)" = anterior ] || fail "a usage error emptied the -o file"
    run 0 --help
    contains out "importar [--zerar] ARQUIVO..."
    run 0 --version
    [ "$(cat out)" = "tarvo-paletra-cli $TARVO_VERSAO" ] || fail "version: $(cat out)"
    # Every help fits a terminal of 80 columns, its last one free.
    for comando in "" criar-banco importar comparar diferencas exportar pontos restaurar; do
      # shellcheck disable=SC2086
      run 0 $comando --help
      python3 -c 'import sys; sys.exit(max(map(len, open("out", encoding="utf-8").read().split("\n"))) > 79)' ||
        fail "'$comando --help' has a line past 79 columns"
    done
    run 0 importar --help
    contains out "Uso: tarvo-paletra-cli importar [--zerar] ARQUIVO..."
    run 0 restaurar -h
    contains out "restaurar [PONTO]"
    ;;
  system-text)
    # The system's reasons read in Portuguese: a missing list, a full device, a reader that closed
    # the pipe. None of the C library's English texts for them may show.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    "$cli" importar nao-ha.txt >out 2>err
    "$cli" exportar >/dev/full 2>>err
    "$cli" pontos >/dev/full 2>>err
    "$cli" exportar -o /dev/full 2>>err
    python3 - "$cli" 2>>err <<'PY' || fail "exportar into a closed pipe"
import os, subprocess, sys
leitura, escrita = os.pipe()
os.close(leitura)
# SIGPIPE as a shell leaves it: the default action, which kills a writer that does not ignore it.
status = subprocess.run([sys.argv[1], "exportar"], stdout=escrita).returncode
sys.exit(0 if status == 0 else 1)
PY
    contains err "nao-ha.txt: Ocorreu o erro 53"
    contains err "Ocorreu o erro 57"
    python3 - err <<'PY' || fail "English system text: $(cat err)"
import errno, os, sys
texto = open(sys.argv[1], encoding="utf-8").read()
ingles = [os.strerror(n) for n in (errno.ENOENT, errno.ENOSPC, errno.EPIPE, errno.EIO, errno.EACCES)]
achados = [t for t in ingles if t in texto]
sys.exit(1 if achados else 0)
PY
    [ "$(grep -c . err)" -ge 5 ] || fail "fewer messages than failures: $(cat err)"
    ;;
  conventions)
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    # An empty --banco or --saida is a slip, never the default.
    run 2 --banco= exportar
    contains err "--banco está vazio"
    [ ! -s out ] || fail "--banco= exported: $(head -2 out)"
    run 2 exportar --saida=
    # A reader that stops early: the same status every time, and no log left beside the database.
    for _ in 1 2 3; do
      "$cli" "${banco[@]}" exportar 2>err | head -n 1 >/dev/null
      status=${PIPESTATUS[0]}
      [ "$status" -eq 0 ] || fail "exportar | head -1 exited $status: $(cat err)"
      [ ! -s err ] || fail "exportar | head -1 said: $(cat err)"
    done
    if on_file; then
      sem_diario "exportar | head -1"
    fi
    # -o writes what standard output would get, into the file named.
    run 0 exportar
    mv out tudo.csv
    for comando in "exportar -o copia.csv" "exportar --saida copia.csv" "exportar --saida=copia.csv"; do
      read -ra args <<<"$comando"
      run 0 "${args[@]}"
      [ ! -s out ] || fail "'$comando' wrote to standard output"
      cmp -s tudo.csv copia.csv || fail "'$comando' wrote other bytes"
    done
    run 0 pontos --json -o pontos.json
    python3 -c 'import json,sys; assert len(json.load(open("pontos.json"))) == 1' || fail "pontos -o"
    run 1 exportar -o nao-ha/copia.csv
    contains err "nao-ha/copia.csv: Ocorreu o erro 53"
    # A list's name with a line break, a tab or an escape is quoted: every message one line.
    nome="$(printf 'a\nb\tc\033.txt')"
    cp "$samples"/tabela-esmaltes.txt "$nome"
    run 0 importar "$nome"
    [ "$(wc -l <out)" -eq 2 ] || fail "the summary is not one line: $(cat -A out)"
    contains out "\$'a\\nb\\tc\\x1b.txt': 37 linhas lidas"
    run 1 importar "$nome" "$nome.nao-ha"
    [ "$(wc -l <err)" -eq 2 ] || fail "not one line a message: $(cat -A err)"
    contains err "\$'a\\nb\\tc\\x1b.txt.nao-ha': Ocorreu o erro 53"
    ;;
  read-only-media)
    # The reading commands on media the tool cannot write (a read-only mount, a disc): they
    # read the file as it lies and leave nothing beside it, whether it comes alone, with a log
    # another program left (as a copy of the two would have it), or with the log and its index.
    run 0 criar-banco
    run 0 importar "$samples"/tabela-esmaltes.txt
    # The second list's rows stay in the log: another program keeps the database open.
    python3 - "$cli" "$samples"/tabela-xtonale.txt <<'PY' || fail "the log was not kept"
import os, sqlite3, subprocess, sys
con = sqlite3.connect("Paletra.mdb", isolation_level=None)
con.execute("SELECT count(*) FROM PRODUTOS").fetchone()
subprocess.run([sys.argv[1], "importar", sys.argv[2]], check=True, stdout=subprocess.DEVNULL)
for forma, sufixos in (("so", ()), ("log", ("-wal",)), ("indice", ("-wal", "-shm"))):
    os.mkdir(forma)
    subprocess.run(["cp", "-r", "Paletra.pontos"] + ["Paletra.mdb" + s for s in ("",) + sufixos]
                   + [forma], check=True)
sys.exit(0 if os.path.getsize("log/Paletra.mdb-wal") > 0 else 1)
PY
    run 0 exportar
    cp out todas.csv
    sed -n '1p;/^ESMALTE/p' todas.csv >esmaltes.csv
    # Run in DIR made read-only: as root, a read-only bind mount in a mount namespace of its
    # own (root writes through permission bits); otherwise, the bits.
    somente_leitura() {
      local dir="$1"; shift
      if [ "$(id -u)" -eq 0 ]; then
        # $0 and $@ are the inner shell's: the folder and the command.
        # shellcheck disable=SC2016
        unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && cd "$0" &&
          exec "$@"' "$dir" "$@"
      else
        chmod -R a-w "$dir" && (cd "$dir" && "$@")
        local status=$?
        chmod -R u+w "$dir"
        return $status
      fi
    }
    if [ "$(id -u)" -eq 0 ] && ! unshare -m true 2>/dev/null; then
      echo "skip [$case]: no mount namespace here" >&2
      exit 77
    fi
    for forma in so log indice; do
      esperado=todas.csv
      [ "$forma" = so ] && esperado=esmaltes.csv
      antes="$(cd "$forma" && ls -la --time-style=+%s.%N -R && md5sum Paletra.mdb*)"
      for comando in exportar pontos diferencas "comparar $samples/tabela-esmaltes.txt"; do
        read -ra args <<<"$comando"
        somente_leitura "$work/$forma" "$cli" "${args[@]}" >out 2>err ||
          fail "$forma: '$comando' failed: $(cat err)"
      done
      # A list from a pipe is copied elsewhere than beside the database.
      somente_leitura "$work/$forma" "$cli" comparar - <"$samples"/tabela-esmaltes.txt >out 2>err ||
        fail "$forma: 'comparar -' failed: $(cat err)"
      somente_leitura "$work/$forma" "$cli" exportar >out 2>err || fail "$forma: $(cat err)"
      diff -u "$esperado" out || fail "$forma: exportar read other rows"
      [ "$(cd "$forma" && ls -la --time-style=+%s.%N -R && md5sum Paletra.mdb*)" = "$antes" ] ||
        fail "$forma: something changed beside the file: $(ls -la "$forma")"
    done
    ;;
  *) fail "unknown case" ;;
esac
echo "ok [$case]"
