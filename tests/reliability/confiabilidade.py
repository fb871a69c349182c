#!/usr/bin/env python3
"""Faults injected into real runs of tarvo-paletra-cli and of the window, and what each left
behind: kills at exact points of an import, of its restore point, of its clearing, of its
compaction and of a restore; two processes on one database; a file-size limit, a full disk,
read-only files and folders; price lists that are no regular file or change while read, or
come from pipes killed or cut (these on a throw-away PostgreSQL server too);
databases replaced by garbage or shaped by another program; settings files that are no plain
text; signals to the window. Prints one table; exits non-zero when a row was lost, a file
corrupted, or a run ended otherwise than it should, a kill that missed its phase included.

  confiabilidade.py --build PASTA --preload ARQUIVO.so [--curto]

Kills are exact: PontoDeMorte.so (LD_PRELOAD) sends the signal at the N-th call of a kind on a
file of a given name, and writes a mark just before; a try counts as landed only when the mark
names that call and the wait status shows the signal. Each fault is one function with its own
state, run by one runner over the table CASOS.
"""
import argparse
import dataclasses
import decimal
import hashlib
import json
import os
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import verificar_banco as vb  # noqa: E402

BANCO = vb.BANCO
BACKUP = vb.BACKUP
TEMPORARIO = "TempRep.mdb"
PONTOS = "Paletra.pontos"
LOG = BANCO + "-wal"
RESTAURACAO = BANCO + "-restauracao"
ESPERA = 300  # seconds before a run that has not ended counts as hung


class Pular(Exception):
    """The fault cannot be injected here (no mounts, no immutable flag): the row is skipped."""


# ---- the data every case reads, never writes -----------------------------------------------------

@dataclasses.dataclass(frozen=True)
class Lista:
    txt: str
    entradas: tuple  # (key, price) per priced line, in order

    def estado(self, inicio=None, n=None):
        return vb.aplicar(inicio or {}, self.entradas[:n] if n is not None else self.entradas)


@dataclasses.dataclass(frozen=True)
class Ambiente:
    cli: str
    janela: str
    gerar: str
    preload: str
    raiz: str
    casa: str  # HOME of every run: no run reads or writes the settings of the user running this
    curto: bool
    grande: Lista
    media: Lista
    outra: Lista
    pequena: Lista
    base: str  # a Paletra.mdb holding `antes`
    antes: types.MappingProxyType


def preparar_ambiente(build, preload, curto):
    raiz = tempfile.mkdtemp(prefix="tarvo-confiabilidade.", dir=os.environ.get("TMPDIR", "/tmp"))
    casa = os.path.join(raiz, "casa")
    os.makedirs(os.path.join(casa, ".config"))
    gerar = os.path.join(build, "bench", "gerar-tabela")
    cli = os.path.join(build, "src", "app", "cli", "tarvo-paletra-cli")

    def lista(nome, linhas, semente, letra=None):
        txt, csv = os.path.join(raiz, nome + ".txt"), os.path.join(raiz, nome + ".csv")
        subprocess.run([gerar, str(linhas), txt, "--csv", csv, "--semente", str(semente)],
                       check=True)
        if letra:
            # Codes no other list uses: for runs side by side whose rows must be told apart.
            for arquivo, padrao, troca in ((txt, rb"^P(\d{7}) ", rb"%s\1 "),
                                           (csv, rb",P(\d{7}),", rb",%s\1,")):
                with open(arquivo, "rb") as f:
                    dados = f.read()
                dados = re.sub(padrao, troca.replace(b"%s", letra.encode()), dados, flags=re.M)
                with open(arquivo, "wb") as f:
                    f.write(dados)
        return Lista(txt, tuple(vb.ler_lista(csv)))

    # 100000 lines make a database of some 9 MB: a compacted copy clearly larger than the log
    # an import fills, which the full-disk case during compaction needs.
    grande = lista("grande", 100000, 2027)
    antes = lista("antes", 20000, 7)
    media = lista("media", 20000, 13)
    outra = lista("outra", 3000, 11, "Q")
    pequena = lista("pequena", 600, 17, "R")
    base = os.path.join(raiz, "base")
    os.mkdir(base)
    for args in (["criar-banco"], ["importar", antes.txt]):
        subprocess.run([cli] + args, cwd=base, check=True, stdout=subprocess.DEVNULL,
                       env=ambiente_de_execucao(casa))
    estado, inteiro = vb.ler_estado(os.path.join(base, BANCO))
    if not inteiro or estado != antes.estado():
        raise RuntimeError("o banco de partida não tem as linhas da lista importada")
    return Ambiente(cli, os.path.join(build, "src", "app", "desktop", "tarvo-paletra"), gerar,
                    preload, raiz, casa, curto, grande, media, outra, pequena,
                    os.path.join(base, BANCO), types.MappingProxyType(estado))


def ambiente_de_execucao(casa, extra=None):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("TARVO_MORTE_", "XDG_CONFIG", "LD_PRELOAD"))}
    env.update(HOME=casa, TERM="dumb", LC_ALL="C.UTF-8")
    env.update(extra or {})
    return env


# ---- running the tool ----------------------------------------------------------------------------

@dataclasses.dataclass(frozen=True)
class Morte:
    """Where PontoDeMorte.so sends its signal; see that file."""
    chamada: str
    sufixo: str
    vez: str = "1"
    transacao: int = 0
    quando: str = "depois"
    sinal: int = signal.SIGKILL

    def variaveis(self, marca):
        v = {"TARVO_MORTE_CHAMADA": self.chamada, "TARVO_MORTE_SUFIXO": self.sufixo,
             "TARVO_MORTE_VEZ": str(self.vez), "TARVO_MORTE_QUANDO": self.quando,
             "TARVO_MORTE_SINAL": str(int(self.sinal)), "TARVO_MORTE_MARCA": marca}
        if self.transacao:
            v["TARVO_MORTE_TRANSACAO"] = str(self.transacao)
        return v

    def acertou(self, marca):
        """Whether the mark names this very call: what fired, on which file, in which
        transaction and at which count."""
        if not marca:
            return False
        caminhos = (marca.get("caminho", ""), marca.get("destino", ""))
        return (marca.get("chamada") == self.chamada
                and any(c.endswith(self.sufixo) for c in caminhos)
                and marca.get("quando") == self.quando
                and marca.get("sinal") == str(int(self.sinal))
                and (not self.transacao or marca.get("transacao") == str(self.transacao))
                and (self.vez == "ultima" or marca.get("vez") == str(self.vez)))


@dataclasses.dataclass(frozen=True)
class Fim:
    status: object  # the return code (-N: ended by signal N); None: hung, killed at the timeout
    saida: str
    erros: str
    marca: object  # the mark's fields, or None when the preload did not fire
    segundos: float

    def erro(self):
        numeros = re.findall(r"Ocorreu o erro (-?\d+)", self.erros)
        return int(numeros[-1]) if numeros else None

    def resumo(self):
        return f"status {self.status}, erro {self.erro()}: {self.erros.strip()[-300:]!r}"


class Processo:
    """One run of a program of ours in `pasta`, its output and the preload's mark in files."""

    def __init__(self, amb, pasta, args, morte=None, casa=None, limite_kb=None, programa=None,
                 extra=None):
        # Beside the work folder, not in it: a full or read-only disk must not take the
        # messages with it.
        registros = os.path.join(amb.raiz, "registros")
        os.makedirs(registros, exist_ok=True)
        descritor, base = tempfile.mkstemp(prefix=os.path.basename(pasta) + ".", dir=registros)
        os.close(descritor)
        self.marca = base + ".marca"
        self._saida, self._erros = base + ".out", base + ".err"
        env = ambiente_de_execucao(casa or amb.casa, extra)
        if morte or any(k.startswith("TARVO_MORTE_") for k in extra or {}):
            env["LD_PRELOAD"] = amb.preload
        if morte:
            env.update(morte.variaveis(self.marca))

        def antes_de_executar():
            os.setsid()
            if limite_kb is not None:
                import resource
                resource.setrlimit(resource.RLIMIT_FSIZE, (limite_kb * 1024, limite_kb * 1024))

        with open(self._saida, "wb") as saida, open(self._erros, "wb") as erros:
            self.inicio = time.monotonic()
            self.popen = subprocess.Popen([programa or amb.cli] + list(args), cwd=pasta, env=env,
                                          stdin=subprocess.DEVNULL, stdout=saida, stderr=erros,
                                          preexec_fn=antes_de_executar)
        self.pid = self.popen.pid

    def vivo(self):
        return self.popen.poll() is None

    def estado(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return None

    def esperar_parado(self, limite=ESPERA):
        """Until the preload has stopped the process (SIGSTOP) at its mark: False when the run
        ended or the time ran out first."""
        fim = time.monotonic() + limite
        while time.monotonic() < fim:
            if os.path.exists(self.marca) and self.estado() == "T":
                return True
            if not self.vivo():
                return False
            time.sleep(0.01)
        return False

    def continuar(self):
        os.kill(self.pid, signal.SIGCONT)

    def sinal(self, numero):
        if self.vivo():
            os.kill(self.pid, numero)

    def esperar(self, limite=ESPERA):
        try:
            status = self.popen.wait(timeout=limite)
        except subprocess.TimeoutExpired:
            os.killpg(self.pid, signal.SIGKILL)
            self.popen.wait()
            status = None
        return Fim(status, ler_texto(self._saida), ler_texto(self._erros), ler_marca(self.marca),
                   time.monotonic() - self.inicio)


def rodar(amb, pasta, *args, limite=ESPERA, **opcoes):
    return Processo(amb, pasta, args, **opcoes).esperar(limite)


def ler_texto(caminho):
    try:
        with open(caminho, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def ler_marca(caminho):
    texto = ler_texto(caminho)
    if not texto:
        return None
    return dict(l.split("=", 1) for l in texto.splitlines() if "=" in l)


# ---- one try's result ----------------------------------------------------------------------------

@dataclasses.dataclass
class Tentativa:
    certa: bool
    perdidas: int = 0
    corrompidos: int = 0
    no_alvo: object = None  # None: no kill in this fault; else whether it landed in its phase
    nota: str = ""


def resultado(falhas, perdidas=0, corrompidos=0, no_alvo=None):
    """A try from the list of what went wrong in it (empty: right)."""
    return Tentativa(not falhas and not perdidas and not corrompidos, perdidas, corrompidos,
                     no_alvo, "; ".join(falhas))


class Conferencia:
    """What one try found wrong, gathered as the checks go: each check adds its lost rows,
    corrupt files and a note."""

    def __init__(self):
        self.falhas, self.perdidas, self.corrompidos = [], 0, 0
        self.desfecho = ""  # how a try whose outcome may vary ended, for the log

    def exigir(self, condicao, nota):
        if not condicao:
            self.falhas.append(nota)
        return condicao

    def banco(self, caminho, estados, ausente=False):
        perdidas, corrompidos, indice, nota = vb.conferir_exato(caminho, estados, ausente)
        self.perdidas += perdidas
        self.corrompidos += corrompidos
        if perdidas or corrompidos:
            self.falhas.append(nota)
        return indice

    def prefixo(self, caminho, inicio, lista, minimo=0):
        """The table is `inicio` plus a prefix of `lista`'s entries, changing at least `minimo`
        rows (those of the groups known to be committed); the prefix's length."""
        perdidas, corrompidos, p, nota = vb.conferir_prefixo(caminho, inicio, lista.entradas,
                                                             minimo)
        self.perdidas += perdidas
        self.corrompidos += corrompidos
        if perdidas or corrompidos:
            self.falhas.append(nota)
        self.desfecho = self.desfecho or nota
        return p

    def backup(self, pasta, md5_antigo=None, estados=(), ausente=False):
        """Paletra.BAK as it was (md5_antigo), or holding exactly one of `estados`, or gone
        when `ausente`; anything else is a corrupt file."""
        caminho = os.path.join(pasta, BACKUP)
        if not os.path.lexists(caminho):
            if not ausente:
                self.corrompidos += 1
                self.falhas.append("Paletra.BAK sumiu")
            return
        if md5_antigo and md5(caminho) == md5_antigo:
            return
        if estados:
            perdidas, corrompidos, _, nota = vb.conferir_exato(caminho, estados)
            if not perdidas and not corrompidos:
                return
            self.falhas.append("backup: " + nota)
        else:
            self.falhas.append("Paletra.BAK mudou")
        self.corrompidos += 1

    def sem_resto(self, pasta, *nomes):
        for nome in nomes:
            self.exigir(not os.path.lexists(os.path.join(pasta, nome)), f"{nome} ficou para trás")

    def tentativa(self, no_alvo=None):
        t = resultado(self.falhas, self.perdidas, self.corrompidos, no_alvo)
        t.nota = t.nota or self.desfecho
        return t


def md5(caminho):
    with open(caminho, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def nova_pasta(amb, dentro=None, backup=True):
    """A fresh folder with the starting database and an earlier backup of it."""
    pasta = tempfile.mkdtemp(prefix="t", dir=dentro or amb.raiz)
    shutil.copyfile(amb.base, os.path.join(pasta, BANCO))
    if backup:
        shutil.copyfile(amb.base, os.path.join(pasta, BACKUP))
    return pasta


def recuperar(amb, pasta, c):
    """The folder must take the next clearing run: the user renames the backup back when the
    kill left no database (as the user guide says), then a run of another list must finish with
    exactly its rows and leave no work file behind."""
    banco = os.path.join(pasta, BANCO)
    if not os.path.lexists(banco) and os.path.exists(os.path.join(pasta, BACKUP)):
        os.rename(os.path.join(pasta, BACKUP), banco)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.outra.txt)
    if not c.exigir(fim.status == 0, "a recuperação falhou: " + fim.resumo()):
        return
    perdidas, corrompidos, _, nota = vb.conferir_exato(banco, [amb.outra.estado()])
    c.exigir(not perdidas and not corrompidos, "depois da recuperação: " + nota)
    c.sem_resto(pasta, TEMPORARIO)


def no_alvo(fim, morte):
    """Landed: the mark names the intended call and, for SIGKILL, the process died of it."""
    if not morte.acertou(fim.marca):
        return False
    return fim.status == -signal.SIGKILL if morte.sinal == signal.SIGKILL else True


def falha_de_alvo(fim, morte):
    return (f"o sinal não caiu na fase ({morte.chamada} {morte.sufixo} vez {morte.vez} "
            f"transação {morte.transacao}): status {fim.status}, marca {fim.marca}")


# ---- kills during an import and its compaction ---------------------------------------------------

def matar_gravando(amb, chamada, arquivo, vez, quando, transacao=0):
    """SIGKILL while an import writes its rows, a group of entries to a transaction. At a write
    of the log's N-th transaction: the rows as before the run plus a prefix of the list, holding
    every group before it (and its own, once its commit frame is written). At a write or sync
    of the database file itself, a checkpoint copying the log into it: a prefix holding every
    group the log held whole by then, as the mark counts them."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    morte = Morte(chamada, "/" + arquivo, vez, transacao, quando)
    fim = rodar(amb, pasta, "importar", amb.grande.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    if arquivo == LOG:
        feitas = transacao if (vez, quando) == ("ultima", "depois") else transacao - 1
    else:
        # A checkpoint runs between two transactions of the log, which the mark counts.
        feitas = int(fim.marca["concluidas"]) if fim.marca else 0
        alvo = alvo and feitas > 0
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    # Each committed group changed one row at least, or it wrote nothing to the log.
    c.prefixo(os.path.join(pasta, BANCO), amb.antes, amb.grande, minimo=feitas)
    c.backup(pasta, md5_backup)
    c.desfecho = f"{feitas} grupos gravados; " + c.desfecho
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


def sinal_gravando(amb, sinal):
    """SIGINT, SIGTERM or SIGHUP while a group commits: the run ends with 128+N and every entry
    it read is stored, the group it was committing and those read after it included, never
    fewer than the table held while it was stopped there."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    c = Conferencia()
    a = parar_em(amb, pasta, ["importar", amb.grande.txt],
                 Morte("escrever", "/" + LOG, "1", 3, "antes"))
    if not c.exigir(a is not None, "a importação não parou no ponto marcado"):
        return c.tentativa(False)
    parada = c.prefixo(banco, amb.antes, amb.grande, minimo=2)
    a.sinal(sinal)
    a.continuar()
    fim = a.esperar()
    c.exigir(fim.status == 128 + sinal, "esperado 128+N: " + fim.resumo())
    final = c.prefixo(banco, amb.antes, amb.grande, minimo=3)
    c.exigir(parada is not None and final is not None and final > parada,
             f"o grupo em andamento se perdeu: {parada} entradas parada, {final} no fim")
    c.desfecho = f"{parada} entradas com a execução parada, {final} no fim"
    return c.tentativa(True)


def matar_apos_zerar(amb, grupo):
    """SIGKILL as the N-th group of rows after the clearing starts its write: the table holds
    a prefix of the list, every group before it included, and nothing of the rows before."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    # The clearing is the log's first transaction; each group of rows written is one more.
    morte = Morte("escrever", "/" + LOG, "1", 1 + grupo, "antes")
    fim = rodar(amb, pasta, "importar", "--zerar", amb.grande.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    c.prefixo(os.path.join(pasta, BANCO), {}, amb.grande, minimo=grupo - 1)
    c.backup(pasta, md5_backup)
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


def matar_zerando(amb, vez, quando):
    """SIGKILL among the writes of the clearing's one transaction: every row as before, or
    (once its commit frame is written) none."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    morte = Morte("escrever", "/" + LOG, vez, 1, quando)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.media.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    esperado = {} if (vez, quando) == ("ultima", "depois") else dict(amb.antes)
    c.banco(os.path.join(pasta, BANCO), [esperado])
    c.backup(pasta, md5_backup)
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


def matar_copiando(amb, chamada, vez, quando):
    """SIGKILL while the compacted copy is written or synced: the database as the import left
    it, the earlier backup untouched."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    morte = Morte(chamada, "/" + TEMPORARIO, vez, 0, quando)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.media.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    c.banco(os.path.join(pasta, BANCO), [amb.media.estado()])
    c.backup(pasta, md5_backup)
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


def matar_renomeando(amb, chamada, sufixo):
    """SIGKILL right after a step of the compaction's renames: the earlier backup removed; the
    database renamed to the backup (then, alone of all faults, no Paletra.mdb may be left, and
    Paletra.BAK must hold every row); the copy in place."""
    pasta = nova_pasta(amb)
    morte = Morte(chamada, sufixo)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.media.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    linhas = amb.media.estado()
    if (chamada, sufixo) == ("apagar", BACKUP):
        c.banco(os.path.join(pasta, BANCO), [linhas])
        c.backup(pasta, ausente=True)
    elif (chamada, sufixo) == ("renomear", BACKUP):
        c.banco(os.path.join(pasta, BANCO), [linhas], ausente=True)
        c.banco(os.path.join(pasta, BACKUP), [linhas])
    else:
        c.banco(os.path.join(pasta, BANCO), [linhas])
        c.backup(pasta, estados=[linhas])
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


def sinal_renomeando(amb, sinal):
    """Ctrl+C, SIGTERM or SIGHUP raised right after the first rename of the compaction: the
    renames finish (the signal waits), the folder ends with Paletra.mdb holding every row."""
    pasta = nova_pasta(amb)
    morte = Morte("renomear", BACKUP, sinal=sinal)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.media.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    c.exigir(fim.status in (0, 128 + sinal), "status esperado 0 ou 128+N: " + fim.resumo())
    c.desfecho = f"status {fim.status}"
    linhas = amb.media.estado()
    c.banco(os.path.join(pasta, BANCO), [linhas])
    c.backup(pasta, estados=[linhas])
    c.sem_resto(pasta, TEMPORARIO)
    recuperar(amb, pasta, c)
    return c.tentativa(alvo)


# ---- restore points and the restore command ------------------------------------------------------

def pontos_no_disco(pasta):
    """name -> md5 of every published point."""
    dirpontos = os.path.join(pasta, PONTOS)
    if not os.path.isdir(dirpontos):
        return {}
    return {n[:-4]: md5(os.path.join(dirpontos, n)) for n in os.listdir(dirpontos)
            if n.endswith(".mdb") and not n.startswith(".")}


def parciais(pasta):
    dirpontos = os.path.join(pasta, PONTOS)
    if not os.path.isdir(dirpontos):
        return []
    return [n for n in os.listdir(dirpontos) if n.endswith(".parcial")]


def conferir_pontos(amb, pasta, c, antes_da_falha, novos_permitidos=0, estado_novo=None):
    """No point lost or changed; every point `pontos` lists is whole and holds the table; no
    half point is listed; at most `novos_permitidos` new ones, each holding `estado_novo`."""
    agora = pontos_no_disco(pasta)
    for nome, soma in antes_da_falha.items():
        if not c.exigir(nome in agora, f"o ponto {nome} sumiu"):
            c.perdidas += 1
        elif not c.exigir(agora[nome] == soma, f"o ponto {nome} mudou"):
            c.corrompidos += 1
    novos = set(agora) - set(antes_da_falha)
    c.exigir(len(novos) <= novos_permitidos, f"pontos novos inesperados: {sorted(novos)}")
    for nome in novos:
        if estado_novo is not None:
            c.banco(os.path.join(pasta, PONTOS, nome + ".mdb"), [estado_novo])
    fim = rodar(amb, pasta, "pontos")
    if not c.exigir(fim.status == 0, "pontos falhou: " + fim.resumo()):
        return
    listados = re.findall(
        r"^(\d+_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\dZ|\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(?:_\d+)?)\s",
        fim.saida, re.M)
    c.exigir("parcial" not in fim.saida and "ilegível" not in fim.saida,
             "pontos lista um ponto pela metade: " + fim.saida)
    c.exigir(sorted(listados) == sorted(agora),
             f"pontos lista {listados}, o disco tem {sorted(agora)}")
    for nome in listados:
        caminho = os.path.join(pasta, PONTOS, nome + ".mdb")
        if not c.exigir(vb.integro(caminho), f"o ponto {nome} falha no integrity_check"):
            c.corrompidos += 1


def matar_fazendo_ponto(amb, chamada, vez, quando):
    """SIGKILL while a run makes its restore point (the copy into Paletra.pontos/.ponto-PID.
    parcial, its sync, its publication): the database untouched, no half point listed, and the
    next run removes the leftover."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    morte = Morte(chamada, ".parcial", vez, 0, quando)
    fim = rodar(amb, pasta, "importar", amb.outra.txt, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
    c.backup(pasta, md5_backup)
    publicado = chamada == "ligar"
    conferir_pontos(amb, pasta, c, {}, 1 if publicado else 0, dict(amb.antes))
    fim = rodar(amb, pasta, "importar", amb.outra.txt)
    if c.exigir(fim.status == 0, "a importação seguinte falhou: " + fim.resumo()):
        c.banco(os.path.join(pasta, BANCO), [amb.outra.estado(amb.antes)])
        c.exigir(not parciais(pasta), f"a importação seguinte deixou {parciais(pasta)}")
    return c.tentativa(alvo)


def preparar_restauracao(amb):
    """A folder with two points (before each of two imports) and the database after both: the
    restore goes back to the first point."""
    pasta = nova_pasta(amb, backup=False)
    for lista in (amb.outra, amb.pequena):
        fim = rodar(amb, pasta, "importar", lista.txt)
        if fim.status != 0:
            raise RuntimeError("preparo da restauração: " + fim.resumo())
    pontos = pontos_no_disco(pasta)
    nomes = sorted(pontos)
    if len(nomes) != 2:
        raise RuntimeError(f"preparo da restauração: pontos {nomes}")
    atual = amb.pequena.estado(amb.outra.estado(amb.antes))
    return pasta, pontos, nomes[0], atual


# The steps of a restore: the undo point's copy and its publication, then the one transaction
# that puts the point's rows in place (the first the process writes to the log): its first
# write, and its commit frame, before and after it is written.
PASSOS_DA_RESTAURACAO = {
    "ponto": Morte("escrever", ".parcial", "1", 0, "antes"),
    "ponto-publicado": Morte("ligar", ".parcial"),
    "transacao": Morte("escrever", "/" + LOG, "1", 1, "antes"),
    "confirmacao": Morte("escrever", "/" + LOG, "ultima", 1, "antes"),
    "confirmada": Morte("escrever", "/" + LOG, "ultima", 1, "depois"),
}


def sinal_restaurando(amb, passo, sinal):
    """A signal at a step of `restaurar`: Paletra.mdb always there holding exactly the old rows
    or exactly the point's (for SIGKILL, the one its step implies), no point lost, no half
    point listed, and the next restore cleans up and succeeds."""
    pasta, pontos, restaurado, atual = preparar_restauracao(amb)
    do_ponto = dict(amb.antes)
    morte = dataclasses.replace(PASSOS_DA_RESTAURACAO[passo], sinal=sinal)
    fim = rodar(amb, pasta, "restaurar", restaurado, morte=morte)
    alvo = no_alvo(fim, morte)
    c = Conferencia()
    c.exigir(alvo, falha_de_alvo(fim, morte))
    banco = os.path.join(pasta, BANCO)
    if sinal == signal.SIGKILL:
        # After its commit frame, a transaction that wrote a page twice is committed only once
        # SQLite has rewritten the checksums of its frames: either whole state may be there.
        c.banco(banco, [atual, do_ponto] if passo == "confirmada" else [atual])
    else:
        c.exigir(fim.status in (0, 128 + sinal, -sinal), "status inesperado: " + fim.resumo())
        indice = c.banco(banco, [atual, do_ponto])
        c.exigir(fim.status != 0 or indice == 1, "relatou a restauração sem tê-la feito")
        c.desfecho = f"status {fim.status}, " + ("restaurado" if indice == 1 else "como antes")
    # The undo point, once published, holds the rows the restore replaced.
    conferir_pontos(amb, pasta, c, pontos, 1, atual)
    fim = rodar(amb, pasta, "restaurar", restaurado)
    if c.exigir(fim.status == 0, "a restauração seguinte falhou: " + fim.resumo()):
        c.banco(banco, [do_ponto])
        c.exigir(not parciais(pasta), f"a restauração seguinte deixou {parciais(pasta)}")
        c.sem_resto(pasta, RESTAURACAO)
    return c.tentativa(alvo)


def restaurar_em_uso(amb, modo):
    """A restore while another program has the database open, or an import is under way:
    refused (3045) before it makes its undo point, the database and the points untouched. An
    import started while a restore runs is refused the same way, and the restore finishes."""
    pasta, pontos, restaurado, atual = preparar_restauracao(amb)
    banco = os.path.join(pasta, BANCO)
    c = Conferencia()
    if modo == "importacao-ao-lado":
        r = parar_em(amb, pasta, ["restaurar", restaurado], PASSOS_DA_RESTAURACAO["ponto"])
        if not c.exigir(r is not None, "a restauração não parou no ponto marcado"):
            return c.tentativa(False)
        fim = rodar(amb, pasta, "importar", amb.outra.txt)
        c.exigir(recusada(fim), "a importação não foi recusada com 3045: " + fim.resumo())
        c.banco(banco, [atual])
        r.continuar()
        fim = r.esperar()
        c.exigir(fim.status == 0, "a restauração não terminou: " + fim.resumo())
        c.banco(banco, [dict(amb.antes)])
        conferir_pontos(amb, pasta, c, pontos, 1, atual)
        c.sem_resto(pasta, RESTAURACAO)
        return c.tentativa(True)
    if modo == "importacao":
        # Stopped at its first group's commit, holding the write lock.
        a = parar_em(amb, pasta, ["importar", amb.outra.txt],
                     Morte("escrever", "/" + LOG, "1", 1, "antes"))
        if not c.exigir(a is not None, "a importação não parou no ponto marcado"):
            return c.tentativa(False)
        # The import's own point is made before its first row, so it is one of the points now.
        pontos = pontos_no_disco(pasta)
        fim = rodar(amb, pasta, "restaurar", restaurado)
        c.banco(banco, [atual])
        a.continuar()
        fim_a = a.esperar()
        c.exigir(fim_a.status == 0, "a importação não terminou: " + fim_a.resumo())
        c.banco(banco, [amb.outra.estado(atual)])
    else:
        with Segurador(banco, modo):
            fim = rodar(amb, pasta, "restaurar", restaurado)
            c.banco(banco, [atual])
    c.exigir(recusada(fim), "esperado o erro 3045: " + fim.resumo())
    conferir_pontos(amb, pasta, c, pontos)
    c.sem_resto(pasta, RESTAURACAO)
    return c.tentativa(True if modo == "importacao" else None)


# ---- two processes on one database ---------------------------------------------------------------

def parar_em(amb, pasta, args, morte):
    """A run stopped (SIGSTOP from the preload) at an exact point; None when it never got there."""
    processo = Processo(amb, pasta, args, morte=dataclasses.replace(morte, sinal=signal.SIGSTOP))
    if processo.esperar_parado():
        return processo
    processo.sinal(signal.SIGKILL)
    processo.esperar()
    return None


def recusada(fim):
    return fim.status == 1 and "3045" in fim.erros and fim.erro() == 3045


@dataclasses.dataclass(frozen=True)
class Prefixo:
    """A table as before a run plus a prefix of its list, changing `minimo` rows at least."""
    inicio: dict
    lista: Lista
    minimo: int = 0


def lado_a_lado(amb, primeira, morte, segunda, final_primeira, durante):
    """The first run stopped at `morte`, the second run whole meanwhile: it must be refused
    (3045) before it changes anything, the table holding `durante`; then the first finishes
    with `final_primeira`, every key it imported at its last price."""
    pasta = nova_pasta(amb)
    a = parar_em(amb, pasta, primeira, morte)
    c = Conferencia()
    if not c.exigir(a is not None, "a primeira execução não parou no ponto marcado"):
        return c.tentativa(False)
    fim_b = rodar(amb, pasta, *segunda)
    c.exigir(recusada(fim_b), "a segunda não foi recusada com 3045: " + fim_b.resumo())
    if isinstance(durante, Prefixo):
        c.prefixo(os.path.join(pasta, BANCO), durante.inicio, durante.lista, durante.minimo)
    else:
        c.banco(os.path.join(pasta, BANCO), [durante])
    a.continuar()
    fim_a = a.esperar()
    c.exigir(fim_a.status == 0, "a primeira não terminou: " + fim_a.resumo())
    c.banco(os.path.join(pasta, BANCO), [final_primeira])
    return c.tentativa(True)


def juntas_livres(amb, args_a, args_b, finais):
    """Two runs started together, free: every outcome must be one `finais` allows, keyed by
    (a succeeded, b succeeded), with the table exactly in one of the states it lists; a run
    that does not succeed must have been refused with 3045."""
    pasta = nova_pasta(amb)
    a = Processo(amb, pasta, args_a)
    b = Processo(amb, pasta, args_b)
    fim_a, fim_b = a.esperar(), b.esperar()
    c = Conferencia()
    chave = (fim_a.status == 0, fim_b.status == 0)
    c.desfecho = f"status {fim_a.status}/{fim_b.status}, erro {fim_a.erro()}/{fim_b.erro()}"
    for fim, nome in ((fim_a, "a"), (fim_b, "b")):
        c.exigir(fim.status == 0 or recusada(fim),
                 f"{nome} falhou sem ser recusada: {fim.resumo()}")
    estados = finais.get(chave)
    if c.exigir(estados is not None, f"desfecho não previsto: {chave}"):
        c.banco(os.path.join(pasta, BANCO), estados)
    return c.tentativa()


def duas_zerando(amb, modo):
    """Two clearing runs on one database."""
    media = amb.media.estado()
    outra = amb.outra.estado()
    if modo == "livre":
        return juntas_livres(
            amb, ["importar", "--zerar", amb.media.txt], ["importar", "--zerar", amb.outra.txt],
            {(True, False): [media], (False, True): [outra], (True, True): [media, outra]})
    if modo == "apos-zerar":
        # Stopped at its first group's commit, after the clearing's: the table empty.
        return lado_a_lado(amb, ["importar", "--zerar", amb.media.txt],
                           Morte("escrever", "/" + LOG, "1", 1 + 1, "antes"),
                           ["importar", "--zerar", amb.outra.txt], media, {})
    return lado_a_lado(amb, ["importar", "--zerar", amb.media.txt],
                       Morte("escrever", ".parcial", "1", 0, "antes"),
                       ["importar", "--zerar", amb.outra.txt], media, dict(amb.antes))


def zerando_ao_lado(amb, modo):
    """A clearing run beside an import."""
    if modo == "importacao-parada":
        return lado_a_lado(amb, ["importar", amb.grande.txt],
                           Morte("escrever", "/" + LOG, "1", 2, "antes"),
                           ["importar", "--zerar", amb.outra.txt],
                           amb.grande.estado(amb.antes),
                           Prefixo(dict(amb.antes), amb.grande, 1))
    if modo == "zerar-parado":
        return lado_a_lado(amb, ["importar", "--zerar", amb.media.txt],
                           Morte("escrever", "/" + LOG, "1", 1 + 1, "antes"),
                           ["importar", amb.outra.txt], amb.media.estado(), {})
    media = amb.media.estado()
    return juntas_livres(
        amb, ["importar", amb.outra.txt], ["importar", "--zerar", amb.media.txt],
        {(True, False): [amb.outra.estado(amb.antes)], (False, True): [media],
         (True, True): [media, amb.outra.estado(media)]})


def duas_importacoes(amb, modo):
    """Two imports at once: both finish, or one gives up on the write lock (3218) with its rows
    so far kept; never a row of a finished run missing."""
    pasta = nova_pasta(amb)
    c = Conferencia()
    if modo == "trava-parada":
        # The first stopped in the middle of a group's commit, holding the write lock: the
        # second waits its time and gives up, having written nothing.
        a = parar_em(amb, pasta, ["importar", amb.grande.txt],
                     Morte("escrever", "/" + LOG, "2", 2, "antes"))
        if not c.exigir(a is not None, "a primeira não parou no ponto marcado"):
            return c.tentativa(False)
        fim_b = rodar(amb, pasta, "importar", amb.outra.txt)
        a.continuar()
        fim_a = a.esperar()
        c.exigir(fim_b.status == 1 and fim_b.erro() == 3218, "a segunda: " + fim_b.resumo())
        c.exigir(fim_a.status == 0, "a primeira: " + fim_a.resumo())
        c.banco(os.path.join(pasta, BANCO), [amb.grande.estado(amb.antes)])
        return c.tentativa(True)
    a = Processo(amb, pasta, ["importar", amb.grande.txt])
    b = Processo(amb, pasta, ["importar", amb.outra.txt])
    fim_a, fim_b = a.esperar(), b.esperar()
    c.desfecho = f"status {fim_a.status}/{fim_b.status}, erro {fim_a.erro()}/{fim_b.erro()}"
    grande, outra = amb.grande.entradas, amb.outra.entradas
    if fim_a.status == 0 and fim_b.status == 0:
        perdidas, corrompidos = vb.conferir(pasta, amb.antes, outra, completa=True,
                                            aplicadas=[grande])
    elif fim_a.status == 0 and fim_b.erro() == 3218:
        perdidas, corrompidos = vb.conferir(pasta, amb.antes, outra, aplicadas=[grande])
    elif fim_b.status == 0 and fim_a.erro() == 3218:
        perdidas, corrompidos = vb.conferir(pasta, amb.antes, grande, aplicadas=[outra])
    else:
        c.falhas.append(f"desfecho inesperado: {fim_a.resumo()} / {fim_b.resumo()}")
        perdidas, corrompidos = vb.conferir(pasta, amb.antes, outra, aplicadas=[grande])
    c.perdidas += perdidas
    c.corrompidos += corrompidos
    c.exigir(not perdidas and not corrompidos, "linhas diferentes do que as execuções relataram")
    return c.tentativa()


SEGURAR_BANCO = r"""
import sqlite3, sys
con = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)
if sys.argv[2] == "escrita":
    con.execute("BEGIN IMMEDIATE")
elif sys.argv[2] == "leitura":
    con.execute("BEGIN")
con.execute("SELECT count(*) FROM PRODUTOS").fetchone()
print("pronto", flush=True)
sys.stdin.read()
if sys.argv[2] != "aberto":
    con.execute("COMMIT")
con.close()
"""


class Segurador:
    """Another process with the database open (aberto), inside a read transaction (leitura) or
    holding the write lock (escrita), until released."""

    def __init__(self, banco, modo):
        self.popen = subprocess.Popen([sys.executable, "-c", SEGURAR_BANCO, banco, modo],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        pronto, _, _ = select.select([self.popen.stdout], [], [], 60)
        if not pronto or self.popen.stdout.readline().strip() != b"pronto":
            self.soltar()
            raise RuntimeError("o outro processo não abriu o banco")

    def soltar(self):
        self.popen.stdin.close()
        self.popen.wait(timeout=60)

    def matar(self):
        """Ends it as a power cut would: no close, no checkpoint."""
        self.popen.kill()
        self.popen.wait(timeout=60)
        self.popen.stdin.close()

    def __enter__(self):
        return self

    def __exit__(self, *erro):
        if self.popen.poll() is None:
            self.soltar()


def trava_de_escrita(amb, zerar):
    """Another process holds the write lock past the busy timeout: the locked error after the
    wait, nothing written, no success claimed."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    c = Conferencia()
    with Segurador(os.path.join(pasta, BANCO), "escrita"):
        fim = rodar(amb, pasta, "importar", *(["--zerar"] if zerar else []), amb.outra.txt)
    c.exigir(fim.status == 1 and fim.erro() == 3218, "esperado o erro 3218: " + fim.resumo())
    # It must have waited the busy timeout (5 s) before giving up, not failed at once.
    c.exigir(fim.segundos >= 4, f"desistiu em {fim.segundos:.1f} s")
    c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
    c.backup(pasta, md5_backup)
    return c.tentativa()


def aberto_em_outro(amb, modo):
    """Compaction while another process has the database open: refused (75), nothing renamed,
    the imported rows kept."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    c = Conferencia()
    with Segurador(os.path.join(pasta, BANCO), modo):
        fim = rodar(amb, pasta, "importar", "--zerar", amb.outra.txt)
    c.exigir(fim.status == 1 and fim.erro() == 75, "esperado o erro 75: " + fim.resumo())
    c.banco(os.path.join(pasta, BANCO), [amb.outra.estado()])
    c.backup(pasta, md5_backup)
    c.sem_resto(pasta, TEMPORARIO)
    return c.tentativa()


# ---- file-system faults --------------------------------------------------------------------------

def disco_cheio(fim):
    return fim.status == 1 and fim.erro() in (3026, 3043)


def entradas_antes_da_linha(lista_txt, numero):
    """Priced lines of the list before its line `numero` (from 1)."""
    with open(lista_txt, "rb") as f:
        return sum(1 for i, linha in enumerate(f, 1)
                   if i < numero and re.match(rb"[PQR]\d{7} ", linha))


def conferir_linhas_ate_o_erro(c, pasta, amb, lista, fim):
    """A run of `lista` on the starting rows, stopped by an error at the line its message
    names: every entry before that line is in, that line's too at most (a checkpoint failing
    after its commit reports the error on a row already written), nothing after it."""
    linha = re.search(r":(\d+): Ocorreu o erro", fim.erros)
    if not c.exigir(linha is not None, "o erro não nomeia a linha: " + fim.resumo()):
        return
    n = entradas_antes_da_linha(lista.txt, int(linha.group(1)))
    c.desfecho = f"parou na linha {linha.group(1)}, depois de {n} entradas"
    c.banco(os.path.join(pasta, BANCO),
            [lista.estado(amb.antes, n), lista.estado(amb.antes, n + 1)])


def limite_de_tamanho(amb, folga_kb):
    """A file-size limit: writes past it fail with EFBIG (the tool ignores SIGXFSZ); the rows
    before the line the error names stay, and the next run without the limit finishes."""
    pasta = nova_pasta(amb)
    md5_backup = md5(os.path.join(pasta, BACKUP))
    limite = os.path.getsize(amb.base) // 1024 + folga_kb
    fim = rodar(amb, pasta, "importar", amb.grande.txt, limite_kb=limite)
    c = Conferencia()
    c.exigir(disco_cheio(fim), "esperado o erro de disco cheio: " + fim.resumo())
    conferir_linhas_ate_o_erro(c, pasta, amb, amb.grande, fim)
    c.backup(pasta, md5_backup)
    recuperar(amb, pasta, c)
    return c.tentativa()


class Tmpfs:
    """A tmpfs mounted for one case, unmounted when it ends."""

    def __init__(self, caminho, tamanho_kb):
        self.caminho = caminho
        os.makedirs(caminho, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={tamanho_kb}k", "tmpfs", caminho],
                          stderr=subprocess.DEVNULL).returncode != 0:
            raise Pular("tmpfs cannot be mounted here")

    def remontar(self, opcoes):
        return subprocess.run(["mount", "-o", "remount," + opcoes, self.caminho],
                              stderr=subprocess.DEVNULL).returncode == 0

    def __enter__(self):
        return self

    def __exit__(self, *erro):
        subprocess.run(["umount", "-l", self.caminho], stderr=subprocess.DEVNULL)


def cheio_importando(amb):
    """A full disk during the import: the disk-full error, the rows written stay."""
    tamanho = os.path.getsize(amb.base) // 1024
    # Room for the database, its backup and its restore point, and 6 MiB more: the log fills
    # and is copied into the database a few times before the disk is full.
    with Tmpfs(tempfile.mkdtemp(prefix="cheio", dir=amb.raiz), 3 * tamanho + 6 * 1024) as disco:
        pasta = nova_pasta(amb, disco.caminho)
        md5_backup = md5(os.path.join(pasta, BACKUP))
        fim = rodar(amb, pasta, "importar", amb.grande.txt)
        c = Conferencia()
        c.exigir(disco_cheio(fim), "esperado o erro de disco cheio: " + fim.resumo())
        conferir_linhas_ate_o_erro(c, pasta, amb, amb.grande, fim)
        c.backup(pasta, md5_backup)
        if c.exigir(disco.remontar("size=256m"), "remount falhou"):
            recuperar(amb, pasta, c)
        return c.tentativa()


def cheio_compactando(amb):
    """A full disk during the compaction: room for the earlier backup, the restore point, the
    database the import grows and the log it fills, not for the compacted copy beside them
    (measured on a real disk): the disk-full error from the compaction, not at a line, and the
    database as the import left it."""
    medida = nova_pasta(amb)
    fim = rodar(amb, medida, "importar", "--zerar", amb.grande.txt)
    if fim.status != 0:
        raise RuntimeError("medida: " + fim.resumo())
    antes_da_copia = os.path.getsize(os.path.join(medida, BACKUP)) // 1024
    tamanho = os.path.getsize(amb.base) // 1024
    ponto = sum(os.path.getsize(os.path.join(medida, PONTOS, n))
                for n in os.listdir(os.path.join(medida, PONTOS))) // 1024
    with Tmpfs(tempfile.mkdtemp(prefix="cheio", dir=amb.raiz),
               tamanho + ponto + antes_da_copia + 5 * 1024) as disco:
        pasta = nova_pasta(amb, disco.caminho)
        md5_backup = md5(os.path.join(pasta, BACKUP))
        fim = rodar(amb, pasta, "importar", "--zerar", amb.grande.txt)
        c = Conferencia()
        c.exigir(disco_cheio(fim) and ", linha" not in fim.erros,
                 "esperado o erro de disco cheio na compactação: " + fim.resumo())
        c.banco(os.path.join(pasta, BANCO), [amb.grande.estado()])
        c.backup(pasta, md5_backup)
        if c.exigir(disco.remontar("size=256m"), "remount falhou"):
            recuperar(amb, pasta, c)
        return c.tentativa()


def conferir_intocado(c, caminho, md5_antes, estado):
    """The file byte for byte as it was, and (through a copy) whole with its rows."""
    if not c.exigir(md5(caminho) == md5_antes, f"{os.path.basename(caminho)} mudou"):
        c.corrompidos += 1
    c.banco(caminho, [estado])


def pasta_somente_leitura(amb, zerar):
    """A folder mounted read-only: the read-only error, the file as it was."""
    with Tmpfs(tempfile.mkdtemp(prefix="ro", dir=amb.raiz), 64 * 1024) as disco:
        pasta = nova_pasta(amb, disco.caminho)
        md5_banco = md5(os.path.join(pasta, BANCO))
        if not disco.remontar("ro"):
            raise Pular("remount read-only not permitted")
        fim = rodar(amb, pasta, "importar", *(["--zerar"] if zerar else []), amb.outra.txt)
        c = Conferencia()
        c.exigir(fim.status == 1 and fim.erro() == 3051, "esperado o erro 3051: " + fim.resumo())
        conferir_intocado(c, os.path.join(pasta, BANCO), md5_banco, dict(amb.antes))
        return c.tentativa()


def arquivo_imutavel(amb, zerar):
    """A write-protected database file: root ignores permission bits, not the immutable flag."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    md5_banco = md5(banco)
    if subprocess.run(["chattr", "+i", banco], stderr=subprocess.DEVNULL).returncode != 0:
        raise Pular("the immutable flag cannot be set here")
    try:
        fim = rodar(amb, pasta, "importar", *(["--zerar"] if zerar else []), amb.outra.txt)
    finally:
        subprocess.run(["chattr", "-i", banco])
    c = Conferencia()
    c.exigir(fim.status == 1 and fim.erro() == 3051, "esperado o erro 3051: " + fim.resumo())
    conferir_intocado(c, banco, md5_banco, dict(amb.antes))
    return c.tentativa()


def lista_nao_regular(amb, tipo):
    """A price list that is a folder or a symbolic-link loop: every list is checked before
    anything changes, so the run fails at once naming it, the table as it was. A FIFO is a
    stream, as `<(...)` gives one: read whole into a copy beside the database before anything
    changes, so one whose writer finishes imports like a file, and one whose writer never
    finishes leaves the table as it was while the run waits, and after a SIGTERM, with no copy
    left behind."""
    pasta = nova_pasta(amb)
    nome = os.path.join(pasta, tipo + ".txt")
    args = ["importar", os.path.basename(nome), amb.outra.txt]
    c = Conferencia()
    if tipo in ("pasta", "laco"):
        if tipo == "pasta":
            os.mkdir(nome)
        else:
            os.symlink(os.path.basename(nome), nome)
        fim = rodar(amb, pasta, *args, limite=30)
        c.exigir(fim.status == 1 and os.path.basename(nome) in fim.erros,
                 "esperado status 1 nomeando a lista: " + fim.resumo())
        c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
        return c.tentativa()
    os.mkfifo(nome)
    if tipo == "fila":
        with open(amb.outra.txt, "rb") as f:
            conteudo = f.read()

        def escrever():
            with open(nome, "wb") as fila:
                fila.write(conteudo)

        escritor = threading.Thread(target=escrever, daemon=True)
        escritor.start()
        fim = rodar(amb, pasta, *args, limite=60)
        escritor.join(5)
        c.exigir(fim.status == 0, "esperado status 0: " + fim.resumo())
        c.banco(os.path.join(pasta, BANCO), [amb.outra.estado(amb.antes)])
    else:
        escritor = os.open(nome, os.O_RDWR)
        try:
            processo = Processo(amb, pasta, args)
            time.sleep(2)
            c.exigir(processo.vivo(), "a importação não esperou pelo fim da fila")
            c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
            processo.sinal(signal.SIGTERM)
            fim = processo.esperar(30)
        finally:
            os.close(escritor)
        c.exigir(fim.status in (128 + signal.SIGTERM, -signal.SIGTERM),
                 "esperado o fim por SIGTERM: " + fim.resumo())
        c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
    sobras = [n for n in os.listdir(pasta) if n.startswith(".tarvo-lista-")]
    c.exigir(not sobras, f"cópias da fila deixadas: {sobras}")
    return c.tentativa()


def lista_removida(amb):
    """A list removed while it is read (the run paused as it commits its first group of rows):
    the open file is read to its end."""
    pasta = nova_pasta(amb)
    lista = os.path.join(pasta, "lista.txt")
    shutil.copyfile(amb.grande.txt, lista)
    c = Conferencia()
    a = parar_em(amb, pasta, ["importar", "lista.txt"],
                 Morte("escrever", "/" + LOG, "1", 1, "antes"))
    if not c.exigir(a is not None, "não parou no ponto marcado"):
        return c.tentativa(False)
    os.remove(lista)
    a.continuar()
    fim = a.esperar()
    c.exigir(fim.status == 0, "esperado status 0: " + fim.resumo())
    c.banco(os.path.join(pasta, BANCO), [amb.grande.estado(amb.antes)])
    return c.tentativa(True)


def entradas_antes_de(lista_txt, corte):
    """Priced lines wholly before the line `corte` falls in."""
    n = 0
    with open(lista_txt, "rb") as f:
        posicao = 0
        for linha in f:
            if posicao + len(linha) > corte:
                break
            if re.match(rb"[PQR]\d{7} ", linha):
                n += 1
            posicao += len(linha)
    return n


def lista_truncada(amb, quartos):
    """A list truncated while read (the run paused as it commits its first group of rows), in
    the middle of a price: the run stops with error 57 and does not take the cut line; every
    entry before it is in."""
    pasta = nova_pasta(amb)
    lista = os.path.join(pasta, "lista.txt")
    shutil.copyfile(amb.grande.txt, lista)
    with open(lista, "rb") as f:
        dados = f.read()
    corte = dados.index(b".", len(dados) * quartos // 4) + 1
    c = Conferencia()
    a = parar_em(amb, pasta, ["importar", "lista.txt"],
                 Morte("escrever", "/" + LOG, "1", 1, "antes"))
    if not c.exigir(a is not None, "não parou no ponto marcado"):
        return c.tentativa(False)
    os.truncate(lista, corte)
    a.continuar()
    fim = a.esperar()
    c.exigir(fim.status == 1 and fim.erro() == 57, "esperado o erro 57: " + fim.resumo())
    c.banco(os.path.join(pasta, BANCO),
            [amb.grande.estado(amb.antes, entradas_antes_de(amb.grande.txt, corte))])
    return c.tentativa(True)


# ---- lists from pipes, on the file and on a server ------------------------------------------------

_servidor = {}


def servidor_de_teste(amb):
    """The connection string of one throw-away PostgreSQL server for the whole run, started at
    the first case that needs it and stopped when this process ends; Pular without one."""
    if "conexao" not in _servidor:
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                              "servidor-postgres.sh")
        # Not inside the work folder: the server's own user must reach it when we run as root.
        pasta = tempfile.mkdtemp(prefix="tarvo-pg-")
        feito = subprocess.run(["bash", script, "start", pasta, str(os.getpid())],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if feito.returncode == 77:
            raise Pular("sem servidor PostgreSQL 15")
        if feito.returncode != 0:
            raise RuntimeError("o servidor de teste não subiu: " + feito.stderr[-300:])
        conexao = feito.stdout.strip().splitlines()[-1]
        criado = rodar(amb, amb.raiz, "--banco", conexao, "criar-banco", limite=60)
        if criado.status != 0:
            raise RuntimeError("criar-banco no servidor falhou: " + criado.resumo())
        _servidor["conexao"] = conexao
    return _servidor["conexao"]


def destino_com_antes(amb, pasta, motor):
    """The options that point a run at the case's table, which holds `antes`: the file of
    `pasta` (as nova_pasta made it), or the server's table, cleared and given `antes`."""
    if motor == "arquivo":
        return []
    banco = ["--banco", servidor_de_teste(amb)]
    # The list the starting database was made from, as preparar_ambiente named it.
    fim = rodar(amb, pasta, *banco, "importar", "--zerar", os.path.join(amb.raiz, "antes.txt"),
                limite=120)
    if fim.status != 0:
        raise RuntimeError("não foi possível dar ao servidor as linhas de antes: " + fim.resumo())
    return banco


def estado_do_destino(amb, pasta, banco):
    """The rows of the case's table, as vb reads a file's (None when they cannot be read)."""
    if not banco:
        return vb.ler_estado(os.path.join(pasta, BANCO))[0]
    fim = rodar(amb, pasta, *banco, "exportar", "--json", limite=120)
    if fim.status != 0:
        return None
    linhas = {}
    for texto in fim.saida.splitlines():
        if not texto.strip().strip("[],"):
            continue
        linha = json.loads(texto.strip().rstrip(","))
        chave = "|".join(linha[k] for k in ("acabamento", "codigo", "cor", "embalagem"))
        linhas[chave] = int(decimal.Decimal(linha["preco"]) * 10000)
    return linhas


def conferir_destino(c, amb, pasta, banco, estado):
    real = estado_do_destino(amb, pasta, banco)
    if not c.exigir(real is not None, "a tabela não pôde ser lida"):
        return
    faltam, sobram = vb.diferencas(estado, real)
    c.perdidas += faltam
    c.exigir(not faltam and not sobram,
             f"{len(real)} linhas, {faltam} faltando ou com outro preço e {sobram} a mais")


def sem_copias(c, pasta):
    sobras = [n for n in os.listdir(pasta) if n.startswith(".tarvo-lista-")]
    c.exigir(not sobras, f"cópias de fluxos deixadas: {sobras}")


def escrever_em_fila(fila, conteudo):
    def escrever():
        with open(fila, "wb") as f:
            f.write(conteudo)

    escritor = threading.Thread(target=escrever, daemon=True)
    escritor.start()
    return escritor


class TabelaTravada:
    """Another session on the server holding PRODUTOS in EXCLUSIVE mode: reads go on, a run's
    first group waits for it (esperando() tells when one does) until it is let go."""

    def __init__(self, conexao):
        self.conexao = conexao
        self.psql = subprocess.Popen(["psql", "-X", "-q", conexao], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, text=True)
        self.psql.stdin.write('BEGIN; LOCK TABLE "PRODUTOS" IN EXCLUSIVE MODE;\n')
        self.psql.stdin.flush()
        if not self.aguardar("granted AND mode = 'ExclusiveLock'"):
            raise RuntimeError("a trava da tabela não foi tomada")

    def aguardar(self, condicao, limite=60):
        fim = time.monotonic() + limite
        consulta = ("SELECT count(*) FROM pg_locks WHERE relation = '\"PRODUTOS\"'::regclass AND "
                    + condicao)
        while time.monotonic() < fim:
            feito = subprocess.run(["psql", "-X", "-A", "-t", "-c", consulta, self.conexao],
                                   stdout=subprocess.PIPE, text=True)
            if feito.stdout.strip() not in ("", "0"):
                return True
            time.sleep(0.05)
        return False

    def esperando(self):
        return self.aguardar("NOT granted")

    def soltar(self):
        self.psql.stdin.write("ROLLBACK;\n")
        self.psql.stdin.close()
        self.psql.wait(30)


def matar_lendo_de_fluxos(amb, motor):
    """SIGKILL while an import reads lists from pipes (two FIFOs, as <(...) gives them) into the
    table, its first group being written: the copies the run reads have no name, so none is left
    beside the database (a server's run copies into the temporary folder, here the same folder),
    and the table is as it was. On the file the kill comes at the first write of the run's log;
    on a server, while the first group waits for another session's hold on the table."""
    pasta = nova_pasta(amb)
    banco = destino_com_antes(amb, pasta, motor)
    filas = tempfile.mkdtemp(prefix="filas", dir=amb.raiz)
    primeira, segunda = os.path.join(filas, "a.txt"), os.path.join(filas, "b.txt")
    escritores = []
    for fila, lista in ((primeira, amb.outra), (segunda, amb.pequena)):
        os.mkfifo(fila)
        with open(lista.txt, "rb") as f:
            escritores.append(escrever_em_fila(fila, f.read()))
    args = banco + ["importar", primeira, segunda]
    c = Conferencia()
    if motor == "arquivo":
        morte = Morte("escrever", "/" + LOG, "1", 1, "antes")
        fim = Processo(amb, pasta, args, morte=morte).esperar(120)
        alvo = no_alvo(fim, morte)
        c.exigir(alvo, falha_de_alvo(fim, morte))
    else:
        trava = TabelaTravada(banco[1])
        try:
            processo = Processo(amb, pasta, args, extra={"TMPDIR": pasta})
            alvo = trava.esperando() and processo.vivo()
            processo.sinal(signal.SIGKILL)
            fim = processo.esperar(60)
        finally:
            trava.soltar()
        alvo = alvo and fim.status == -signal.SIGKILL
        c.exigir(alvo, "a importação não chegou a esperar pela tabela: " + fim.resumo())
    for escritor in escritores:
        escritor.join(5)
    sem_copias(c, pasta)
    conferir_destino(c, amb, pasta, banco, dict(amb.antes))
    return c.tentativa(alvo)


def fluxo_cortado(amb, motor):
    """A list from a pipe whose writer is killed in the middle of a price ("12." of "12.34"):
    lists end with a line end and a closing line, so the run names the cut line on standard
    error and in the file's summary, ends with status 0, and writes every entry before that
    line but not the cut one, whose row keeps the price it had."""
    pasta = nova_pasta(amb)
    banco = destino_com_antes(amb, pasta, motor)
    with open(amb.media.txt, "rb") as f:
        dados = f.read()
    achada = re.compile(rb"^[PQR]\d{7} .*\d\.\d+\r?$", re.M).search(dados, len(dados) // 2)
    corte = dados.rindex(b".", achada.start(), achada.end()) + 1
    numero = dados.count(b"\n", 0, corte) + 1
    filas = tempfile.mkdtemp(prefix="filas", dir=amb.raiz)
    fila = os.path.join(filas, "lista.txt")
    os.mkfifo(fila)
    processo = Processo(amb, pasta, banco + ["importar", fila], extra={"TMPDIR": pasta})
    # The writer holds the pipe open after the cut, as a program killed mid-write would: only its
    # death ends the stream.
    escritor = subprocess.Popen(
        [sys.executable, "-c",
         "import sys, time\n"
         "with open(sys.argv[1], 'rb') as f: dados = f.read(int(sys.argv[2]))\n"
         "fila = open(sys.argv[3], 'wb', buffering=0)\n"
         "fila.write(dados)\n"
         "print('pronto', flush=True)\n"
         "time.sleep(600)\n",
         amb.media.txt, str(corte), fila], stdout=subprocess.PIPE, text=True)
    escritor.stdout.readline()
    escritor.kill()
    escritor.wait()
    fim = processo.esperar(120)
    c = Conferencia()
    c.exigir(fim.status == 0, "esperado status 0: " + fim.resumo())
    c.exigir(f"{fila}:{numero}: a lista parece cortada" in fim.erros,
             f"a linha {numero} cortada não foi nomeada: {fim.erros.strip()[-300:]!r}")
    c.exigir("1 linha final cortada (não gravada)" in fim.saida,
             f"o resumo não conta a linha cortada: {fim.saida.strip()[-300:]!r}")
    sem_copias(c, pasta)
    conferir_destino(c, amb, pasta, banco,
                     amb.media.estado(amb.antes, entradas_antes_de(amb.media.txt, corte)))
    return c.tentativa()


def banco_trocado(amb, modo):
    """The database replaced by another file (mv) or removed while an import runs (stopped as it
    writes its third group): the run ends with 3043 saying so, never success; the file now at
    the path stays as it came, byte for byte and with its rows, and no log or index of the old
    one is left beside it for SQLite to replay into it."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    novo = os.path.join(pasta, "novo.mdb")
    shutil.copyfile(amb.base, novo)  # a database of its own, in WAL mode, with its rows
    md5_novo = md5(novo)
    c = Conferencia()
    a = parar_em(amb, pasta, ["importar", amb.grande.txt],
                 Morte("escrever", "/" + LOG, "1", 3, "antes"))
    if not c.exigir(a is not None, "a importação não parou no ponto marcado"):
        return c.tentativa(False)
    if modo == "mv":
        os.rename(novo, banco)
    else:
        os.remove(banco)
    a.continuar()
    fim = a.esperar()
    c.exigir(fim.status == 1 and fim.erro() == 3043 and "não é mais o que foi aberto" in fim.erros,
             "esperado o erro 3043 dizendo que o arquivo foi trocado: " + fim.resumo())
    c.exigir("sucesso" not in fim.saida, "relatou sucesso: " + fim.saida)
    c.sem_resto(pasta, LOG, BANCO + "-shm")
    if modo == "mv":
        if not c.exigir(md5(banco) == md5_novo, "o arquivo novo mudou"):
            c.corrompidos += 1
        c.banco(banco, [dict(amb.antes)])
    else:
        c.exigir(not os.path.lexists(banco), "um Paletra.mdb apareceu")
    return c.tentativa(True)


def sucesso_e_queda(amb, queda):
    """An import that reported success, then, as soon as it has exited, a SIGKILL of the other
    process that kept the database open throughout (a station reading it: no checkpoint at the
    run's close made it durable instead), and (energia) a power cut, simulated: the log as its
    last sync left it (PontoDeMorte keeps a copy at each), no index, the file as it is. Every
    row of the run must be there."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    sincronizados = tempfile.mkdtemp(prefix="sincronizados", dir=amb.raiz)
    c = Conferencia()
    segurador = Segurador(banco, "aberto")
    try:
        fim = rodar(amb, pasta, "importar", amb.outra.txt,
                    extra={"TARVO_MORTE_SINCRONIZADOS": sincronizados})
    finally:
        segurador.matar()
    c.exigir(fim.status == 0 and "Importação realizada com sucesso." in fim.saida,
             "esperado o sucesso: " + fim.resumo())
    if queda == "energia":
        sincronizado = os.path.join(sincronizados, LOG)
        if os.path.exists(sincronizado):
            shutil.copyfile(sincronizado, banco + "-wal")
        elif os.path.exists(banco + "-wal"):
            os.remove(banco + "-wal")
        if os.path.exists(banco + "-shm"):
            os.remove(banco + "-shm")
    c.banco(banco, [amb.outra.estado(amb.antes)])
    return c.tentativa()


def banco_de_lixo(amb, lixo):
    """The database replaced by garbage: the engine's error, the file as it was, no success."""
    pasta = tempfile.mkdtemp(prefix="t", dir=amb.raiz)
    banco = os.path.join(pasta, BANCO)
    with open(banco, "wb") as f:
        if lixo == "aleatorio":
            f.write(os.urandom(65536))
        elif lixo == "texto":
            with open(amb.outra.txt, "rb") as lista:
                f.write(lista.read())
    md5_banco = md5(banco)
    fim = rodar(amb, pasta, "importar", "--zerar", amb.outra.txt)
    c = Conferencia()
    c.exigir(fim.status == 1 and fim.erro() in (3343, 3049),
             "esperado 3343 ou 3049: " + fim.resumo())
    if not c.exigir(md5(banco) == md5_banco, "o arquivo mudou"):
        c.corrompidos += 1
    c.sem_resto(pasta, BACKUP, TEMPORARIO)
    return c.tentativa()


# ---- databases another program shaped ------------------------------------------------------------

ESQUEMA = """
CREATE TABLE PRODUTOS (
  Acabamento TEXT(50) NOT NULL DEFAULT '' COLLATE NOCASE,
  Codigo     TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE,
  Cor        TEXT(20) NOT NULL DEFAULT '' COLLATE NOCASE,
  Embalagem  TEXT(12) NOT NULL DEFAULT '' COLLATE NOCASE,
  Preco      CURRENCY NOT NULL DEFAULT 0{extra}
);
CREATE UNIQUE INDEX ID_PRODUTO ON PRODUTOS (Acabamento, Codigo, Cor, Embalagem);
"""


def executar_sql(banco, *instrucoes, parametros=()):
    con = sqlite3.connect(banco, isolation_level=None)
    try:
        con.execute("PRAGMA journal_mode=WAL")
        for sql in instrucoes:
            if parametros:
                # One transaction: a commit per row would cost a sync each.
                con.execute("BEGIN")
                con.executemany(sql, parametros)
                con.execute("COMMIT")
            else:
                con.executescript(sql)
    finally:
        con.close()


def linhas_completas(banco):
    """Every row with every column, keyed by the product key: what another program's columns
    hold counts too."""
    con = sqlite3.connect(f"file:{banco}?mode=ro", uri=True)
    try:
        cursor = con.execute("SELECT * FROM PRODUTOS")
        nomes = [d[0] for d in cursor.description]
        chave = [nomes.index(n) for n in ("Acabamento", "Codigo", "Cor", "Embalagem")]
        return {"|".join(str(l[i]) for i in chave): l for l in cursor.fetchall()}
    finally:
        con.close()


def lista_de_uma_entrada(caminho, chave, centavos):
    """A price list holding one entry, in the maker's layout."""
    acabamento, codigo, cor, embalagem = chave.split("|")
    separador = "-" * 70
    linhas = ["PALETRA TINTAS S.A."]
    linhas += [f"Relatorio de precos - linha de cabecalho {i}" for i in range(2, 14)]
    linhas += [separador, acabamento, separador,
               "KEY 1".ljust(12) + "KEY 2".ljust(22) + "EMBALAGEM" + "       PRECO UNIT.",
               separador,
               codigo.ljust(12) + cor.ljust(22) + embalagem.ljust(9) +
               f"{centavos // 100:16d}.{centavos % 100:02d}"]
    with open(caminho, "wb") as f:
        f.write("".join(l + "\r\n" for l in linhas).encode("cp1252"))


def coluna_rowid(amb, nome):
    """PRODUTOS with a column of its own named rowid (or oid, _rowid_), whose values point at
    other rows: importing one key changes exactly that row's price, nothing else."""
    pasta = tempfile.mkdtemp(prefix="t", dir=amb.raiz)
    banco = os.path.join(pasta, BANCO)
    executar_sql(banco, ESQUEMA.format(extra=f",\n  \"{nome}\" INTEGER"))
    estado = amb.outra.estado()
    chaves = sorted(estado)
    executar_sql(banco, "INSERT INTO PRODUTOS (Acabamento, Codigo, Cor, Embalagem, Preco, "
                 f"\"{nome}\") VALUES (?, ?, ?, ?, ?, ?)",
                 parametros=[tuple(k.split("|")) + (estado[k], 1 + i % 7)
                             for i, k in enumerate(chaves)])
    antes = linhas_completas(banco)
    alvo = chaves[len(chaves) // 2]
    novo = estado[alvo] + 12300
    lista = os.path.join(pasta, "uma.txt")
    lista_de_uma_entrada(lista, alvo, novo // 100)
    fim = rodar(amb, pasta, "importar", lista)
    c = Conferencia()
    c.exigir(fim.status == 0, "a importação falhou: " + fim.resumo())
    c.banco(banco, [dict(estado, **{alvo: novo})])
    depois = linhas_completas(banco)
    outras = sum(1 for k, l in antes.items() if k != alvo and depois.get(k) != l)
    if not c.exigir(outras == 0, f"{outras} outras linhas mudaram"):
        c.corrompidos += 1
    return c.tentativa()


def gatilho_ignorar(amb, so_uma):
    """A BEFORE INSERT trigger that drops the row (RAISE(IGNORE)): the run fails with the
    engine's error naming the key, never reports rows included that are not there, and keeps
    the rows before it."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    entradas = amb.outra.entradas
    indice = 1000 if so_uma else 0
    alvo = entradas[indice][0]
    codigo = alvo.split("|")[1]
    quando = f"WHEN NEW.Codigo = '{codigo}' " if so_uma else ""
    executar_sql(banco, f"CREATE TRIGGER ignorar BEFORE INSERT ON PRODUTOS {quando}"
                        "BEGIN SELECT RAISE(IGNORE); END;")
    primeira = next(i for i, (k, _) in enumerate(entradas) if k == alvo)
    fim = rodar(amb, pasta, "importar", amb.outra.txt)
    c = Conferencia()
    c.exigir(fim.status == 1 and fim.erro() is not None and codigo in fim.erros,
             f"esperado status 1 com o erro do motor nomeando {codigo}: " + fim.resumo())
    c.exigir("sucesso" not in fim.saida, "relatou sucesso: " + fim.saida)
    esperado = vb.aplicar(amb.antes, entradas[:primeira])
    incluidas = sum(int(n) for n in re.findall(r"(\d+) produtos incluídos", fim.saida))
    c.exigir(incluidas <= len(set(esperado) - set(amb.antes)),
             f"relatou {incluidas} incluídos")
    c.banco(banco, [esperado])
    return c.tentativa()


# Trigger bodies that never end: a recursive CTE with no stop, and a join too big to finish.
CORPOS_SEM_FIM = {
    "cte": "SELECT (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
           "SELECT count(*) FROM r);",
    "juncao": "SELECT count(*) FROM PRODUTOS a, PRODUTOS b, PRODUTOS c, PRODUTOS d;",
}


def gatilho_sem_fim(amb, corpo, sinal):
    """A trigger that never ends on one key, then Ctrl+C or SIGTERM: the run stops within a few
    seconds with 128+N, every row before it stored (the group the stop undid, written again)."""
    pasta = nova_pasta(amb)
    banco = os.path.join(pasta, BANCO)
    entradas = amb.outra.entradas
    alvo = entradas[500][0]
    codigo = alvo.split("|")[1]
    executar_sql(banco, f"CREATE TRIGGER sem_fim BEFORE INSERT ON PRODUTOS "
                        f"WHEN NEW.Codigo = '{codigo}' BEGIN {CORPOS_SEM_FIM[corpo]} END;")
    primeira = next(i for i, (k, _) in enumerate(entradas) if k == alvo)
    esperado = vb.aplicar(amb.antes, entradas[:primeira])
    processo = Processo(amb, pasta, ["importar", amb.outra.txt])
    c = Conferencia()
    # In the trigger: the groups before it committed, its own held open, and the file still
    # for a moment.
    prazo = time.monotonic() + ESPERA
    visto, desde = None, time.monotonic()
    while time.monotonic() < prazo and processo.vivo():
        try:
            contagem = len(vb.ler_banco(banco))
        except sqlite3.Error:
            contagem = None
        if contagem != visto:
            visto, desde = contagem, time.monotonic()
        elif contagem is not None and time.monotonic() - desde > 1:
            break
        time.sleep(0.05)
    c.exigir(processo.vivo(), "a importação terminou antes do sinal")
    processo.sinal(sinal)
    fim = processo.esperar(limite=10)
    c.exigir(fim.status == 128 + sinal, "esperado 128+N em poucos segundos: " + fim.resumo())
    c.banco(banco, [esperado])
    return c.tentativa()


def preco_de_outro_programa(amb, tipo):
    """Preco stored by another program as TEXT '12,50', REAL 12.5, REAL 12.34567 or a BLOB:
    exportar prints 12.5000 for the REAL exact to four decimals and fails naming the row for the
    others, never a wrong number."""
    pasta = nova_pasta(amb, backup=False)
    banco = os.path.join(pasta, BANCO)
    chaves = sorted(amb.antes)
    alvo = chaves[len(chaves) // 3]
    codigo = alvo.split("|")[1]
    valor = {"texto": "12,50", "real": 12.5, "real-inexato": 12.34567,
             "blob": b"\x00\x01\x02\x03"}[tipo]
    executar_sql(banco, "UPDATE PRODUTOS SET Preco = ? WHERE Acabamento = ? AND Codigo = ? "
                        "AND Cor = ? AND Embalagem = ?",
                 parametros=[(valor,) + tuple(alvo.split("|"))])
    md5_banco = md5(banco)
    fim = rodar(amb, pasta, "exportar")
    c = Conferencia()
    linhas = {}
    for linha in fim.saida.splitlines()[1:]:
        campos = linha.split(",")
        linhas["|".join(campos[:4])] = campos[4] if len(campos) > 4 else ""
    if tipo == "real":
        c.exigir(fim.status == 0, "exportar falhou: " + fim.resumo())
        c.exigir(linhas.get(alvo) == "12.5000", f"a linha saiu com {linhas.get(alvo)!r}")
        erradas = sum(1 for k, p in amb.antes.items()
                      if k != alvo and linhas.get(k) != f"{p // 10000}.{p % 10000:04d}")
        c.exigir(erradas == 0, f"{erradas} outras linhas com outro preço ou faltando")
    else:
        c.exigir(fim.status == 1 and fim.erro() == 13 and codigo in fim.erros,
                 f"esperado o erro 13 nomeando {codigo}: " + fim.resumo())
        c.exigir(alvo not in linhas, f"a linha saiu com o preço {linhas.get(alvo)!r}")
    if not c.exigir(md5(banco) == md5_banco, "exportar mudou o banco"):
        c.corrompidos += 1
    return c.tentativa()


# ---- the settings file and the window ------------------------------------------------------------

def retrato(caminho):
    """What must not change: the entry itself (type, inode, times) and, for a regular file,
    its bytes; for a link, where it points."""
    info = os.lstat(caminho)
    retrato = (info.st_mode, info.st_ino, info.st_size, info.st_mtime_ns, info.st_ctime_ns)
    if os.path.islink(caminho):
        return retrato + (os.readlink(caminho),)
    if os.path.isfile(caminho):
        return retrato + (md5(caminho),)
    return retrato


def configuracao_estranha(amb, tipo):
    """Tarvo.ini that is a FIFO, a link to /dev/zero, 5 MB, holds NUL bytes or is UTF-16: the
    import neither blocks on it nor changes it, and finishes with its rows."""
    pasta = nova_pasta(amb)
    casa = tempfile.mkdtemp(prefix="casa", dir=amb.raiz)
    os.mkdir(os.path.join(casa, ".config"))
    ini = os.path.join(casa, ".config", "Tarvo.ini")
    texto = "[Tintas]\r\nPontos de restauracao=3\r\n"
    if tipo == "fifo":
        os.mkfifo(ini)
    elif tipo == "dev-zero":
        os.symlink("/dev/zero", ini)
    else:
        dados = {"5mb": texto.encode() + (b"; " + b"x" * 96 + b"\r\n") * (5 * 1024 * 1024 // 100),
                 "nul": texto.encode().replace(b"Pontos", b"Pon\x00tos") + b"\x00" * 64,
                 "utf16": texto.encode("utf-16")}[tipo]
        with open(ini, "wb") as f:
            f.write(dados)
    antes = retrato(ini)
    time.sleep(0.01)  # a rewrite in the same clock tick would keep the times
    fim = rodar(amb, pasta, "importar", amb.outra.txt, casa=casa, limite=30)
    c = Conferencia()
    c.exigir(fim.status == 0, "esperado status 0 sem bloquear: " + fim.resumo())
    c.exigir(retrato(ini) == antes, "Tarvo.ini mudou")
    c.banco(os.path.join(pasta, BANCO), [amb.outra.estado(amb.antes)])
    return c.tentativa()


def sinal_na_janela(amb, sinal):
    """SIGTERM or SIGHUP to the window (offscreen) while it waits for the user: it ends on its
    own (0 or 128+N) and stores its folders in Tarvo.ini as closing it does, every other byte
    of the file kept."""
    if not os.path.exists(amb.janela):
        raise Pular("the window was not built")
    pasta = nova_pasta(amb, backup=False)
    casa = tempfile.mkdtemp(prefix="casa", dir=amb.raiz)
    os.mkdir(os.path.join(casa, ".config"))
    ini = os.path.join(casa, ".config", "Tarvo.ini")
    original = (b"; outro programa\r\n[Outro]\r\nChave=1\r\n\r\n"
                b"[Tintas]\r\nPontos de restauracao=4\r\n")
    with open(ini, "wb") as f:
        f.write(original)
    # The mark only (signal 0) when the window reads its settings, just before it shows.
    morte = Morte("abrir", "Tarvo.ini", sinal=0)
    execucao = os.path.join(casa, "execucao")
    os.mkdir(execucao, 0o700)
    processo = Processo(amb, pasta, [], morte=morte, casa=casa, programa=amb.janela,
                        extra={"QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": execucao})
    c = Conferencia()
    prazo = time.monotonic() + 60
    parado_desde = None
    while time.monotonic() < prazo and processo.vivo():
        # Shown and idle: the mark written and the process asleep in its event loop a while.
        if os.path.exists(processo.marca) and processo.estado() == "S":
            parado_desde = parado_desde or time.monotonic()
            if time.monotonic() - parado_desde > 1:
                break
        else:
            parado_desde = None
        time.sleep(0.05)
    c.exigir(processo.vivo(), "a janela terminou antes do sinal")
    processo.sinal(sinal)
    fim = processo.esperar(limite=15)
    c.exigir(fim.status in (0, 128 + sinal), "esperado 0 ou 128+N: " + fim.resumo())
    with open(ini, "rb") as f:
        depois = f.read()
    c.exigir(depois != original and b"Drive Paletra=" in depois and b"Diretorio Paletra=" in depois,
             f"as pastas não foram gravadas: {depois!r}")
    c.exigir(all(l in depois.split(b"\r\n") for l in original.split(b"\r\n")),
             "outras linhas do arquivo mudaram")
    c.banco(os.path.join(pasta, BANCO), [dict(amb.antes)])
    return c.tentativa()


# ---- the table of cases --------------------------------------------------------------------------

@dataclasses.dataclass(frozen=True)
class Caso:
    falha: str
    funcao: object
    completo: tuple
    curto: tuple = None  # the tries of --curto (the full ones when None)

    def __post_init__(self):
        # The short run picks among the full run's tries, so that it never checks one alone.
        assert self.curto is None or all(x in self.completo for x in self.curto), self.falha


def t(**parametros):
    return parametros


SIGNAIS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

CASOS = (
    Caso("SIGKILL while rows are written (inside a group, in its commit, between groups)",
         matar_gravando,
         (t(chamada="escrever", arquivo=LOG, transacao=2, vez="1", quando="antes"),
          t(chamada="escrever", arquivo=LOG, transacao=3, vez="ultima", quando="depois"),
          t(chamada="escrever", arquivo=LOG, transacao=4, vez="ultima", quando="antes"),
          t(chamada="escrever", arquivo=BANCO, vez="1", quando="antes"),
          t(chamada="escrever", arquivo=BANCO, vez="300", quando="antes"),
          t(chamada="sincronizar", arquivo=BANCO, vez="2", quando="antes")),
         (t(chamada="escrever", arquivo=LOG, transacao=2, vez="1", quando="antes"),
          t(chamada="escrever", arquivo=LOG, transacao=3, vez="ultima", quando="depois"),
          t(chamada="escrever", arquivo=BANCO, vez="300", quando="antes"))),
    Caso("SIGINT, SIGTERM, SIGHUP while a group commits", sinal_gravando,
         tuple(t(sinal=s) for s in SIGNAIS), (t(sinal=signal.SIGTERM),)),
    Caso("SIGKILL after clearing, rows written", matar_apos_zerar,
         (t(grupo=1), t(grupo=2), t(grupo=4)), (t(grupo=1), t(grupo=2))),
    Caso("SIGKILL during the clearing", matar_zerando,
         (t(vez="1", quando="antes"), t(vez="2", quando="antes"), t(vez="400", quando="antes"),
          t(vez="ultima", quando="antes"), t(vez="ultima", quando="depois")),
         (t(vez="2", quando="antes"), t(vez="ultima", quando="antes"),
          t(vez="ultima", quando="depois"))),
    Caso("SIGKILL during compaction (copy)", matar_copiando,
         (t(chamada="escrever", vez="1", quando="antes"),
          t(chamada="escrever", vez="200", quando="antes"),
          t(chamada="sincronizar", vez="1", quando="antes"),
          t(chamada="sincronizar", vez="2", quando="depois")),
         (t(chamada="escrever", vez="200", quando="antes"),
          t(chamada="sincronizar", vez="2", quando="depois"))),
    Caso("SIGKILL during compaction (renames)", matar_renomeando,
         (t(chamada="apagar", sufixo=BACKUP), t(chamada="renomear", sufixo=BACKUP),
          t(chamada="renomear", sufixo=TEMPORARIO))),
    Caso("SIGINT, SIGTERM, SIGHUP during compaction renames", sinal_renomeando,
         tuple(t(sinal=s) for s in SIGNAIS)),
    Caso("SIGKILL while a run makes its restore point", matar_fazendo_ponto,
         (t(chamada="escrever", vez="1", quando="antes"),
          t(chamada="escrever", vez="200", quando="antes"),
          t(chamada="sincronizar", vez="2", quando="antes"),
          t(chamada="ligar", vez="1", quando="depois")),
         (t(chamada="escrever", vez="200", quando="antes"),
          t(chamada="ligar", vez="1", quando="depois"))),
    Caso("SIGKILL during restore", sinal_restaurando,
         tuple(t(passo=p, sinal=signal.SIGKILL) for p in PASSOS_DA_RESTAURACAO),
         tuple(t(passo=p, sinal=signal.SIGKILL) for p in ("ponto", "transacao", "confirmada"))),
    Caso("SIGTERM, SIGINT during restore", sinal_restaurando,
         tuple(t(passo=p, sinal=s)
               for s in (signal.SIGTERM, signal.SIGINT) for p in PASSOS_DA_RESTAURACAO),
         (t(passo="ponto", sinal=signal.SIGTERM), t(passo="ponto-publicado", sinal=signal.SIGINT),
          t(passo="confirmacao", sinal=signal.SIGTERM))),
    Caso("restore while the database is in use", restaurar_em_uso,
         tuple(t(modo=x) for x in ("aberto", "leitura", "importacao", "importacao-ao-lado"))),
    Caso("two imports at once", duas_importacoes,
         (t(modo="livre"), t(modo="livre"), t(modo="trava-parada")),
         (t(modo="livre"), t(modo="trava-parada"))),
    Caso("two clearing runs at once", duas_zerando,
         (t(modo="livre"), t(modo="apos-zerar"), t(modo="fazendo-ponto")),
         (t(modo="livre"), t(modo="apos-zerar"))),
    Caso("a clearing run beside an import", zerando_ao_lado,
         (t(modo="livre"), t(modo="importacao-parada"), t(modo="zerar-parado"))),
    Caso("write lock held by another process", trava_de_escrita, (t(zerar=False), t(zerar=True))),
    Caso("compaction, database open elsewhere", aberto_em_outro,
         (t(modo="aberto"), t(modo="leitura"))),
    Caso("file-size limit (ulimit -f) during import", limite_de_tamanho,
         # The limit holds for the run's stderr file too, which its warnings (up to 10,000 a
         # list, some 2 MB) must fit under for the error line to be read.
         (t(folga_kb=1536), t(folga_kb=3072))),
    Caso("full disk (tmpfs) during import", cheio_importando, (t(),)),
    Caso("full disk (tmpfs) during compaction", cheio_compactando, (t(),)),
    Caso("read-only folder (ro mount)", pasta_somente_leitura, (t(zerar=False), t(zerar=True))),
    Caso("read-only database file (chattr +i)", arquivo_imutavel, (t(zerar=False), t(zerar=True))),
    Caso("list is a folder or symlink loop; a FIFO read as a stream", lista_nao_regular,
         tuple(t(tipo=x) for x in ("pasta", "fila", "fila-aberta", "laco"))),
    Caso("list removed while read", lista_removida, (t(),)),
    Caso("list truncated while read", lista_truncada, (t(quartos=2), t(quartos=3))),
    Caso("SIGKILL while importing lists from pipes: no copy left", matar_lendo_de_fluxos,
         (t(motor="arquivo"), t(motor="servidor"))),
    Caso("list from a pipe whose writer is killed mid-line", fluxo_cortado,
         (t(motor="arquivo"), t(motor="servidor"))),
    Caso("database replaced (mv) or removed during an import", banco_trocado,
         (t(modo="mv"), t(modo="rm"))),
    Caso("SIGKILL right after success, or a power cut (another process has it open)",
         sucesso_e_queda, (t(queda="kill"), t(queda="energia"))),
    Caso("database replaced by garbage", banco_de_lixo,
         tuple(t(lixo=x) for x in ("aleatorio", "vazio", "texto"))),
    Caso("PRODUTOS with a column named rowid, oid, _rowid_", coluna_rowid,
         tuple(t(nome=x) for x in ("rowid", "oid", "_rowid_"))),
    Caso("BEFORE INSERT trigger dropping the row", gatilho_ignorar,
         (t(so_uma=False), t(so_uma=True))),
    Caso("trigger that never ends, then SIGINT, SIGTERM", gatilho_sem_fim,
         (t(corpo="cte", sinal=signal.SIGINT), t(corpo="cte", sinal=signal.SIGTERM),
          t(corpo="juncao", sinal=signal.SIGINT)),
         (t(corpo="cte", sinal=signal.SIGTERM), t(corpo="juncao", sinal=signal.SIGINT))),
    Caso("Preco stored as TEXT, REAL or BLOB (exportar)", preco_de_outro_programa,
         tuple(t(tipo=x) for x in ("texto", "real", "real-inexato", "blob"))),
    Caso("Tarvo.ini a FIFO, /dev/zero, 5 MB, NUL, UTF-16", configuracao_estranha,
         tuple(t(tipo=x) for x in ("fifo", "dev-zero", "5mb", "nul", "utf16"))),
    Caso("SIGTERM, SIGHUP to the window", sinal_na_janela,
         (t(sinal=signal.SIGTERM), t(sinal=signal.SIGHUP))),
)


# ---- the runner ----------------------------------------------------------------------------------

@dataclasses.dataclass
class Linha:
    falha: str
    tentativas: int = 0
    no_alvo: int = 0
    com_morte: bool = False
    certas: int = 0
    perdidas: int = 0
    corrompidos: int = 0
    pulada: str = ""


def descrever(parametros):
    return " ".join(f"{k}={v.name if isinstance(v, signal.Signals) else v}"
                    for k, v in parametros.items()) or "-"


def executar_caso(amb, caso, parametros):
    try:
        return caso.funcao(amb, **parametros)
    except Pular:
        raise
    except Exception:  # a fault of the run itself never passes
        return Tentativa(False, nota="exceção: "
                         + traceback.format_exc(limit=3).replace("\n", " | "))


def executar(amb, casos, filtro=None):
    linhas, erradas, fora_de_fase = [], [], []
    for caso in casos:
        if filtro and not re.search(filtro, caso.falha):
            continue
        print(f"== {caso.falha}", file=sys.stderr, flush=True)
        linha = Linha(caso.falha)
        linhas.append(linha)
        for parametros in (caso.curto if amb.curto and caso.curto is not None else caso.completo):
            inicio = time.monotonic()
            try:
                tentativa = executar_caso(amb, caso, parametros)
            except Pular as motivo:
                linha.pulada = str(motivo)
                break
            if tentativa.no_alvo is not None:
                linha.com_morte = True
                if tentativa.no_alvo:
                    linha.no_alvo += 1
                else:
                    # A kill that missed its phase proves nothing: never a right outcome.
                    tentativa.certa = False
                    fora_de_fase.append(f"{caso.falha} [{descrever(parametros)}]: {tentativa.nota}")
            linha.tentativas += 1
            linha.certas += tentativa.certa
            linha.perdidas += tentativa.perdidas
            linha.corrompidos += tentativa.corrompidos
            estado = "ok" if tentativa.certa else "ERRADO"
            print(f"  [{descrever(parametros)}] {estado} ({time.monotonic() - inicio:.1f} s)"
                  + (f": {tentativa.nota}" if tentativa.nota else ""), file=sys.stderr, flush=True)
            if not tentativa.certa:
                erradas.append(f"{caso.falha} [{descrever(parametros)}]: {tentativa.nota}")
    return linhas, erradas, fora_de_fase


def tabela(linhas):
    largura = max(len(l.falha) for l in linhas)
    cabeca = ("fault injected", "tries", "kills in phase", "right outcomes", "rows lost",
              "files corrupt")
    medidas = (largura,) + tuple(len(c) for c in cabeca[1:])
    texto = ["| " + " | ".join(c.ljust(m) if i == 0 else c.rjust(m)
                                for i, (c, m) in enumerate(zip(cabeca, medidas))) + " |",
             "| " + " | ".join("-" * m if i == 0 else "-" * (m - 1) + ":"
                                for i, m in enumerate(medidas)) + " |"]
    for l in linhas:
        if l.pulada:
            celulas = (l.falha, "-", "-", "-", "-", "skipped: " + l.pulada)
        else:
            celulas = (l.falha, str(l.tentativas), str(l.no_alvo) if l.com_morte else "-",
                       str(l.certas), str(l.perdidas), str(l.corrompidos))
        texto.append("| " + " | ".join(c.ljust(m) if i == 0 else c.rjust(m)
                                        for i, (c, m) in enumerate(zip(celulas, medidas))) + " |")
    return "\n".join(texto)


def falhou(linhas):
    return any(not l.pulada and (l.perdidas or l.corrompidos or l.certas != l.tentativas)
               for l in linhas)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--preload", required=True)
    parser.add_argument("--curto", action="store_true", help="fewer tries (for CI)")
    parser.add_argument("--so", metavar="REGEX", help="only the faults whose name matches")
    parser.add_argument("--manter", action="store_true", help="keep the work folder")
    args = parser.parse_args(argv)
    # A stop asked for by the user still unmounts, unfreezes and removes what the cases made.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    inicio = time.monotonic()
    amb = preparar_ambiente(os.path.abspath(args.build), os.path.abspath(args.preload), args.curto)
    try:
        linhas, erradas, fora_de_fase = executar(amb, CASOS, args.so)
    finally:
        if args.manter:
            print(f"pasta de trabalho: {amb.raiz}", file=sys.stderr)
        else:
            shutil.rmtree(amb.raiz, ignore_errors=True)
    print()
    print(tabela(linhas))
    if fora_de_fase:
        print("\nkills that missed their phase (not counted as right):")
        for nota in fora_de_fase:
            print("  " + nota)
    if erradas:
        print("\nwrong outcomes:")
        for nota in erradas:
            print("  " + nota)
    print(f"\n{time.monotonic() - inicio:.0f} s")
    return 1 if falhou(linhas) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
