#pragma once

#include "base/Clock.h"
#include "base/Erro.h"
#include "base/IconeDaMensagem.h"
#include "base/Moeda.h"
#include "base/Yielder.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the import run needs of the window that hosts it. The desktop window implements it
// over its controls; the command-line tool over the terminal; tests over a script.
// yieldToEvents() may throw ProgramaEncerrado when the user closed the program meanwhile.
class JanelaImportacao : public Yielder {
 public:
  using Icone = IconeDaMensagem;
  enum class Ponteiro { Padrao, Ampulheta };

  // File1: its entries, read item by item as the run reaches them.
  virtual int quantidadeDeArquivos() = 0;
  virtual bool arquivoSelecionado(int indice) = 0;
  virtual QString nomeDoArquivo(int indice) = 0;
  // Dir1: the folder of entry `indice` (the desktop window has one folder for all).
  virtual QString pastaDoArquivo(int indice) = 0;
  // chkApagar: whether the table is to be emptied first (and the file compacted after).
  virtual bool apagarMarcado() = 0;
  // lblProgresso: `repintar` asks for the text to show now, not at the next yield.
  virtual void definirProgresso(const QString& texto, bool repintar) = 0;
  // Locks (false) or unlocks (true) the window's inputs and hides or shows the progress.
  virtual void pHabilitarControles(bool Habilitar) = 0;
  virtual void definirPonteiro(Ponteiro ponteiro) = 0;
  // Modal: returns when the user has dismissed it.
  virtual void mostrarMensagem(const QString& texto, Icone icone) = 0;
  virtual Clock& relogio() = 0;
  // How many restore points to keep (0: none is made); the settings' "Pontos de restauracao".
  virtual int pontosDeRestauracao() = 0;

  // Asked now and then while one database statement runs long (a trigger of the table that
  // loops, say): true when the user closed the program meanwhile, which then stops the
  // statement. Called from inside the engine: it must not throw. A window handles its pending
  // events here, so that its close box works.
  virtual bool encerramentoPedido() { return false; }

  // What a host may want to know beyond the window's texts; all optional. Positions are in
  // bytes, for a progress bar.
  struct ResumoArquivo {
    QString caminho;
    int32_t linhas = 0;
    int64_t incluidos = 0;
    int64_t atualizados = 0;
    int64_t repetidas = 0;  // entries whose key the run had written before with another price
    int64_t cortadas = 0;   // entries whose key was cut to the fields' sizes
    // A last line without its line end that holds a priced entry: the list seems cut there,
    // and that entry is not written.
    int64_t linhasCortadas = 0;
  };
  virtual void arquivoIniciado(const QString& /*caminho*/, int64_t /*tamanho*/) {}
  virtual void linhaLida(int64_t /*bytesLidos*/) {}
  virtual void arquivoConcluido(const ResumoArquivo& /*resumo*/) {}
  virtual void arquivoIgnorado(const QString& /*caminho*/) {}
  // A key the run writes again with another price: the later price stays, the earlier is gone.
  // `caminhoAnterior` and `linhaAnterior` say where it was written before, with what price.
  struct ChaveRepetida {
    QString chave;  // as messages show it: "(FOSCO, 123, AZUL, GL)"
    QString caminhoAnterior;
    int32_t linhaAnterior = 0;
    Moeda precoAnterior;
    QString caminho;
    int32_t linha = 0;
    Moeda preco;
  };
  virtual void chaveRepetida(const ChaveRepetida& /*repetida*/) {}
  // A key longer than its fields, written cut (and so one product with any key that differs
  // only past the cut).
  struct ChaveCortada {
    QString chave;       // as stored, cut
    QStringList campos;  // the fields cut
    QString caminho;
    int32_t linha = 0;
  };
  virtual void chaveCortada(const ChaveCortada& /*cortada*/) {}
  // A list whose last line has no line end yet holds a priced entry, which the run did not
  // write: lists end with a line end and a closing line, so a stream or a download cut short
  // ends this way, its last price possibly cut too ("20." of "20.50").
  struct ListaCortada {
    QString caminho;
    int32_t linha = 0;
    QString chave;  // as messages show it
    Moeda preco;    // as the cut line reads
  };
  virtual void listaCortada(const ListaCortada& /*cortada*/) {}
  // How the host's messages and the record of runs (RegistroDeExecucoes.h) name the list at
  // `caminho` (the command line: as it was given).
  virtual QString nomeDaLista(const QString& caminho) { return QFileInfo(caminho).fileName(); }
  // Before the error message: where the run stopped (an empty path before the first file).
  virtual void erroOcorrido(const Erro& /*erro*/, const QString& /*caminho*/, int32_t /*linha*/) {}
};
