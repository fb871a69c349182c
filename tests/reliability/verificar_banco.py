#!/usr/bin/env python3
"""Checks a product database after a fault, for the fault run (scripts/reliability).

As a module: the states a database may be left in, read and compared both ways, a missing
file counting as a fault unless the caller allows it. As a command:

  verificar_banco.py instantaneo BANCO SAIDA
      the rows of BANCO (read only, as another process sees them) into SAIDA, one
      "key<TAB>price" line each; a missing or unreadable file gives an empty SAIDA.
  verificar_banco.py conferir PASTA ANTES LISTA.csv [OPTIONS]
      prints "ROWS_LOST FILES_CORRUPT" for PASTA/Paletra.mdb against what an interrupted
      import of LISTA.csv may have left: ANTES (an instantaneo of before the run) with any
      prefix of the list's entries applied. A missing Paletra.mdb is a corrupt file.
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
file, or there with another price; a file is corrupt when integrity_check fails, when it holds
a row no such state has, or when it is missing.
"""
import os
import shutil
import sqlite3
import sys
import tempfile

BANCO = "Paletra.mdb"
BACKUP = "Paletra.BAK"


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
        except (sqlite3.Error, OSError):
            return False


def ler_estado(caminho):
    """(rows, whole): the rows of a database file read through a copy, and whether it passes
    integrity_check; (None, True) when there is no file, (None, False) when it cannot be read."""
    if not os.path.lexists(caminho):
        return None, True
    if not integro(caminho):
        return None, False
    with tempfile.TemporaryDirectory() as pasta:
        try:
            return ler_banco(copia_de_trabalho(caminho, pasta), somente_leitura=False), True
        except (sqlite3.Error, OSError, ValueError, TypeError):
            return None, False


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


def aplicar(inicio, entradas):
    estado = dict(inicio)
    for chave, preco in entradas:
        estado[chave] = preco
    return estado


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


def conferir(pasta, antes, entradas, zerar=False, completa=False, sufixo=False,
             interrompida=False, aplicadas=(), observado=None):
    """(lost, corrupt) of PASTA/Paletra.mdb against what a run of `entradas` (a list of
    (key, price)) may have left on `antes` (a dict), with the rows of `aplicadas` (lists of
    entries other runs applied whole) on top; see the module's help for the options."""
    observado = observado or {}
    inteiras = {}
    for aplicada in aplicadas:
        inteiras.update(aplicada)
    antes = dict(antes)
    antes.update(inteiras)
    real, inteiro = ler_estado(os.path.join(pasta, BANCO))
    if real is None and inteiro:
        # The database gone: everything it held is lost, and the file with it.
        return len(antes) + len(set(observado) - set(antes)) + len(entradas), 1
    if real is None:
        return 0, 1
    if sufixo:
        if interrompida:
            entradas = entradas[:alcancada(real, entradas) + 1]
        return conferir_sufixo(real, inteiras, entradas, observado)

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
    return perdidas, 1 if melhor[0] > melhor[1] else 0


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
    """(lost, corrupt) when the table was cleared at some entry k of a run that then finished:
    the rows of `inteiras` (written after the clearing) and every key whose last entry comes
    after k, at its last price, must be there; any other row makes the file corrupt: a key of
    neither, or a price the list never gave that key."""
    ultima = {}
    precos = {}
    for indice, (chave, preco) in enumerate(entradas):
        ultima[chave] = (indice, preco)
        precos.setdefault(chave, set()).add(preco)
    perdidas = sum(1 for c, p in inteiras.items() if real.get(c) != p)
    presentes = [i for c, (i, p) in ultima.items() if real.get(c) == p]
    corte = min(presentes) if presentes else len(entradas)
    perdidas += sum(1 for c, (i, p) in ultima.items() if i > corte and real.get(c) != p)
    perdidas += sum(1 for c in observado if c not in real and c not in ultima)
    estranhas = sum(1 for c, p in real.items()
                    if inteiras.get(c) != p and p not in precos.get(c, ()))
    return perdidas, 1 if estranhas else 0


def main(args):
    if args and args[0] == "instantaneo":
        instantaneo(args[1], args[2])
        return 0
    if args and args[0] == "conferir":
        pasta, antes, lista = args[1:4]
        resto = args[4:]
        valor = lambda nome: [resto[i + 1] for i, a in enumerate(resto) if a == nome]
        perdidas, corrompidos = conferir(
            pasta, ler_instantaneo(antes), ler_lista(lista), zerar="--zerar" in resto,
            completa="--completa" in resto, sufixo="--sufixo" in resto,
            interrompida="--interrompida" in resto,
            aplicadas=[ler_lista(a) for a in valor("--aplicada")],
            observado=ler_instantaneo((valor("--observado") or [None])[0]))
        print(perdidas, corrompidos)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
