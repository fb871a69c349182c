#!/usr/bin/env python3
"""Checks a product database after a fault, for scripts/reliability.

  verificar_banco.py instantaneo BANCO SAIDA
      the rows of BANCO (read only, as another process sees them) into SAIDA, one
      "key<TAB>price" line each; a missing or unreadable file gives an empty SAIDA.
  verificar_banco.py conferir PASTA ANTES LISTA.csv [OPTIONS]
      prints "ROWS_LOST FILES_CORRUPT" for PASTA/Paletra.mdb (or, when it is gone, its backup
      Paletra.BAK) against what an interrupted import of LISTA.csv may have left: ANTES (an
      instantaneo of before the run) with any prefix of the list's entries applied.
        --zerar            the run cleared the table first: the prefixes may also start empty
        --completa         the run must have finished: only the whole list counts
        --sufixo           another process cleared the table at some moment of the run: any
                           suffix of the list applied to an empty table
        --interrompida     with --sufixo: the run stopped with an error after the clearing,
                           so only the entries up to the last one it is seen to have written
                           are owed
        --aplicada CSV     a list another run applied whole, disjoint from LISTA (repeatable)
        --observado INST   rows seen committed just before the fault: all must still be there

A row is lost when it is in the nearest state the run could have committed but not in the
file; a file is corrupt when integrity_check fails or its rows match no such state.
"""
import os
import shutil
import sqlite3
import sys
import tempfile


def ler_banco(caminho, somente_leitura=True):
    modo = "ro" if somente_leitura else "rw"
    con = sqlite3.connect(f"file:{caminho}?mode={modo}", uri=True, timeout=10)
    try:
        linhas = con.execute(
            "SELECT Acabamento, Codigo, Cor, Embalagem, Preco FROM PRODUTOS").fetchall()
        return {"|".join(l[:4]): int(l[4]) for l in linhas}
    finally:
        con.close()


def copia_de_trabalho(caminho, pasta):
    """A copy of the database file and its log in `pasta`, so that checking it needs no room
    and no write access where it lies (a full or read-only disk) and changes nothing there."""
    destino = os.path.join(pasta, "banco")
    shutil.copyfile(caminho, destino)
    if os.path.exists(caminho + "-wal"):
        shutil.copyfile(caminho + "-wal", destino + "-wal")
    return destino


def integro(caminho):
    with tempfile.TemporaryDirectory() as pasta:
        try:
            con = sqlite3.connect(copia_de_trabalho(caminho, pasta), timeout=10)
            try:
                return con.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
            finally:
                con.close()
        except sqlite3.Error:
            return False


def ler_instantaneo(caminho):
    linhas = {}
    if caminho and os.path.exists(caminho):
        with open(caminho, encoding="utf-8") as f:
            for linha in f:
                chave, preco = linha.rstrip("\n").split("\t")
                linhas[chave] = int(preco)
    return linhas


def ler_lista(caminho):
    entradas = []
    with open(caminho, encoding="utf-8") as f:
        for linha in f:
            campos = linha.rstrip("\n").split(",")
            entradas.append(("|".join(campos[:4]), int(campos[4])))
    return entradas


def instantaneo(banco, saida):
    try:
        linhas = ler_banco(banco)
    except sqlite3.Error:
        linhas = {}
    with open(saida, "w", encoding="utf-8") as f:
        for chave, preco in linhas.items():
            f.write(f"{chave}\t{preco}\n")


def diferencas(estado, real):
    """(missing, differing): rows of `estado` absent from `real` or with another price, and
    rows of `real` that `estado` lacks."""
    faltam = sum(1 for c, p in estado.items() if real.get(c) != p)
    sobram = sum(1 for c in real if c not in estado)
    return faltam, sobram


def conferir(pasta, antes_arq, lista_arq, zerar=False, completa=False, sufixo=False,
             interrompida=False, aplicadas=(), observado_arq=None):
    antes = ler_instantaneo(antes_arq)
    observado = ler_instantaneo(observado_arq)
    entradas = ler_lista(lista_arq)
    inteiras = {}
    for aplicada in aplicadas:
        for chave, preco in ler_lista(aplicada):
            inteiras[chave] = preco
    antes.update(inteiras)
    banco = os.path.join(pasta, "Paletra.mdb")
    backup = os.path.join(pasta, "Paletra.BAK")
    corrompidos = 0
    if os.path.exists(backup) and not integro(backup):
        corrompidos += 1
    alvo = banco if os.path.exists(banco) else backup
    if not os.path.exists(alvo):
        # Both gone: everything the database held is lost.
        return len(antes) + len(set(observado) - set(antes)) + len(entradas), corrompidos
    if not integro(alvo):
        return 0, corrompidos + 1
    with tempfile.TemporaryDirectory() as pasta:
        real = ler_banco(copia_de_trabalho(alvo, pasta), somente_leitura=False)
    if sufixo:
        if interrompida:
            entradas = entradas[:alcancada(real, entradas) + 1]
        return conferir_sufixo(real, inteiras, entradas, observado), corrompidos

    # Walk the states the run passes through, keeping the mismatch counts up to date per
    # entry, so a list of any length costs one pass.
    melhor = None
    inicios = [dict(antes)]
    if zerar:
        inicios.append({})
    for estado in inicios:
        faltam, sobram = diferencas(estado, real)
        if not completa:
            melhor = min(melhor or (faltam + sobram, faltam), (faltam + sobram, faltam))
        for indice, (chave, preco) in enumerate(entradas):
            anterior = estado.get(chave)
            if anterior is not None:
                faltam -= real.get(chave) != anterior
            else:
                sobram -= chave in real
            estado[chave] = preco
            faltam += real.get(chave) != preco
            if not completa or indice == len(entradas) - 1:
                melhor = min(melhor or (faltam + sobram, faltam), (faltam + sobram, faltam))
    perdidas = max(melhor[1], sum(1 for c in observado if c not in real))
    if melhor[0] > 0:
        corrompidos += 1
    return perdidas, corrompidos


def alcancada(real, entradas):
    """The last entry a stopped run surely wrote: for each row of the list in the file, the
    first entry that gives it its price (a later one may repeat the price); the latest of
    those. -1 when no row of the list is there."""
    primeira = {}
    for indice, (chave, preco) in enumerate(entradas):
        if real.get(chave) == preco:
            primeira.setdefault(chave, indice)
    return max(primeira.values(), default=-1)


def conferir_sufixo(real, inteiras, entradas, observado):
    """Rows lost when the table was cleared at some entry k of a run that then finished: the
    rows of `inteiras` (written after the clearing) and every key whose last entry comes after
    k, at its last price, must be there."""
    ultima = {}
    for indice, (chave, preco) in enumerate(entradas):
        ultima[chave] = (indice, preco)
    perdidas = sum(1 for c, p in inteiras.items() if real.get(c) != p)
    presentes = [i for c, (i, p) in ultima.items() if real.get(c) == p]
    corte = min(presentes) if presentes else len(entradas)
    perdidas += sum(1 for c, (i, p) in ultima.items() if i > corte and real.get(c) != p)
    perdidas += sum(1 for c in observado if c not in real and c not in ultima)
    return perdidas


def main(args):
    if args[0] == "instantaneo":
        instantaneo(args[1], args[2])
        return 0
    if args[0] == "conferir":
        pasta, antes, lista = args[1:4]
        resto = args[4:]
        valor = lambda nome: [resto[i + 1] for i, a in enumerate(resto) if a == nome]
        perdidas, corrompidos = conferir(
            pasta, antes, lista, zerar="--zerar" in resto, completa="--completa" in resto,
            sufixo="--sufixo" in resto, interrompida="--interrompida" in resto,
            aplicadas=valor("--aplicada"),
            observado_arq=(valor("--observado") or [None])[0])
        print(perdidas, corrompidos)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
