#!/usr/bin/env python3
"""Checks a product database after a fault, for the fault run (confiabilidade.py): the states a
database may be left in, read and compared both ways, a missing file counting as a fault unless
the caller allows it.

A row is lost when it is in the nearest state the run could have committed but not in the
file, or there with another price; a file is corrupt when integrity_check fails, when it holds
a row no such state has, or when it is missing.
"""
import os
import shutil
import sqlite3
import tempfile

BANCO = "Paletra.mdb"
BACKUP = "Paletra.BAK"


def linhas(con):
    return {"|".join(l[:4]): int(l[4]) for l in con.execute(
        "SELECT Acabamento, Codigo, Cor, Embalagem, Preco FROM PRODUTOS")}


def ler_banco(caminho):
    con = sqlite3.connect(f"file:{caminho}?mode=ro", uri=True, timeout=10)
    try:
        return linhas(con)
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


def ler_copia(caminho):
    """(rows, whole) of a copy of `caminho`: rows is None when it fails integrity_check or
    cannot be read."""
    with tempfile.TemporaryDirectory() as pasta:
        try:
            con = sqlite3.connect(copia_de_trabalho(caminho, pasta), timeout=10)
            try:
                if con.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
                    return None, False
                return linhas(con), True
            finally:
                con.close()
        except (sqlite3.Error, OSError, ValueError, TypeError):
            return None, False


def integro(caminho):
    return ler_copia(caminho)[1]


def ler_estado(caminho):
    """(rows, whole): the rows of a database file read through a copy, and whether it passes
    integrity_check; (None, True) when there is no file, (None, False) when it cannot be read."""
    if not os.path.lexists(caminho):
        return None, True
    return ler_copia(caminho)


def diferencas(estado, real):
    """(missing, extra): rows of `estado` absent from `real` or with another price, and rows
    of `real` that `estado` lacks."""
    faltam = sum(1 for c, p in estado.items() if real.get(c) != p)
    sobram = sum(1 for c in real if c not in estado)
    return faltam, sobram


def mais_proximo(real, estados):
    """(index, missing, extra) of the state in `estados` nearest to `real`."""
    melhor = None
    for indice, estado in enumerate(estados):
        faltam, sobram = diferencas(estado, real)
        if melhor is None or (faltam + sobram, faltam) < (melhor[1] + melhor[2], melhor[1]):
            melhor = (indice, faltam, sobram)
    return melhor


def conferir_exato(caminho, estados, ausente=False):
    """(lost, corrupt, index, note) for the database file `caminho`, which must hold exactly
    one of `estados` (dicts of key -> price). `ausente`: the file may be missing (then 0, 0,
    None). A missing file otherwise loses every row of the smallest state and is one corrupt
    file; rows no state has make the file corrupt."""
    real, inteiro = ler_estado(caminho)
    nome = os.path.basename(caminho)
    if real is None and inteiro:
        if ausente:
            return 0, 0, None, f"{nome} ausente (permitido)"
        return min(len(e) for e in estados), 1, None, f"{nome} ausente"
    if real is None:
        return 0, 1, None, f"{nome} falha no integrity_check"
    indice, faltam, sobram = mais_proximo(real, estados)
    nota = f"{nome}: {len(real)} linhas"
    if faltam or sobram:
        nota += f", {faltam} faltando ou com outro preço e {sobram} a mais que o estado {indice}"
    return faltam, 1 if sobram else 0, indice, nota


def prefixos(inicio, entradas, real):
    """[(p, changes)]: every p for which `real` holds exactly `inicio` with the first p
    entries applied, and how many of those entries changed a row (a new key, another price)."""
    atual = dict(inicio)
    diferentes = {c for c in set(atual) | set(real) if atual.get(c) != real.get(c)}
    achados = [(0, 0)] if not diferentes else []
    mudancas = 0
    for p, (chave, preco) in enumerate(entradas, 1):
        if atual.get(chave) != preco:
            mudancas += 1
        atual[chave] = preco
        if atual.get(chave) != real.get(chave):
            diferentes.add(chave)
        else:
            diferentes.discard(chave)
        if not diferentes:
            achados.append((p, mudancas))
    return achados


def conferir_prefixo(caminho, inicio, entradas, minimo=0):
    """(lost, corrupt, p, note) for the database file `caminho`, which must hold `inicio` with
    a prefix of `entradas` applied, the prefix changing at least `minimo` rows; p the longest
    such prefix (None when there is none)."""
    real, inteiro = ler_estado(caminho)
    nome = os.path.basename(caminho)
    if real is None:
        return len(inicio), 1, None, f"{nome} ausente ou falha no integrity_check"
    achados = prefixos(inicio, entradas, real)
    if not achados:
        faltam, sobram = diferencas(dict(inicio), real)
        return faltam, 1, None, (f"{nome}: {len(real)} linhas, que não são o estado de antes "
                                 f"mais um prefixo da lista")
    p, mudancas = achados[-1]
    nota = f"{nome}: o estado de antes mais as {p} primeiras entradas ({mudancas} mudanças)"
    if mudancas < minimo:
        # Rows that committed groups held are gone.
        return minimo - mudancas, 0, p, nota + f", menos que as {minimo} já confirmadas"
    return 0, 0, p, nota


def aplicar(inicio, entradas):
    estado = dict(inicio)
    for chave, preco in entradas:
        estado[chave] = preco
    return estado


def ler_lista(caminho):
    entradas = []
    with open(caminho, encoding="utf-8") as f:
        for linha in f:
            campos = linha.rstrip("\n").split(",")
            entradas.append(("|".join(campos[:4]), int(campos[4])))
    return entradas


def conferir(pasta, antes, entradas, completa=False, aplicadas=()):
    """(lost, corrupt) of PASTA/Paletra.mdb against what a run of `entradas` (a list of
    (key, price)) may have left on `antes` (a dict): any prefix of the entries applied, or with
    `completa` all of them, with the rows of `aplicadas` (lists of entries other runs applied
    whole) on top."""
    inteiras = {}
    for aplicada in aplicadas:
        inteiras.update(aplicada)
    estado = dict(antes)
    estado.update(inteiras)
    real, inteiro = ler_estado(os.path.join(pasta, BANCO))
    if real is None and inteiro:
        # The database gone: everything it held is lost, and the file with it.
        return len(estado) + len(entradas), 1
    if real is None:
        return 0, 1

    # Walk the states the run passes through, keeping the mismatch counts up to date per
    # entry, so a list of any length costs one pass.
    faltam, sobram = diferencas(estado, real)
    melhor = None if completa else (faltam + sobram, faltam)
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
    return melhor[1], 1 if melhor[0] > melhor[1] else 0
