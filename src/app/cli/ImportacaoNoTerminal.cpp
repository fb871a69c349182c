#include "app/cli/ImportacaoNoTerminal.h"

#include "app/cli/Saida.h"
#include "app/cli/Sinais.h"
#include "import/ImportarArquivos.h"

#include <QFileInfo>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A bar redrawn in place needs a terminal that understands it.
bool barraPossivel() {
  const char* termo = std::getenv("TERM");
  return ::isatty(STDERR_FILENO) == 1 && !(termo && std::strcmp(termo, "dumb") == 0);
}

}  // namespace

ImportacaoNoTerminal::ImportacaoNoTerminal(const PedidoDeImportacao& pedido)
    : pedido_(pedido), barra_(stderr, barraPossivel()) {
  int64_t total = 0;
  for (const PedidoDeImportacao::Lista& lista : pedido_.listas) {
    total += QFileInfo(lista.caminho).size();
  }
  barra_.definirTotal(total);
}

void ImportacaoNoTerminal::chegouA(const QString& caminho) {
  for (int i = atual_ + 1; i < pedido_.listas.size(); ++i) {
    if (pedido_.listas[i].caminho == caminho) {
      atual_ = i;
      return;
    }
  }
}

QString ImportacaoNoTerminal::comoFoiDado(const QString& caminho) const {
  if (caminho.isEmpty()) return caminho;
  // The list the run is on first: the same file may be given twice, by two names.
  if (atual_ >= 0 && atual_ < pedido_.listas.size() && pedido_.listas[atual_].caminho == caminho) {
    return pedido_.listas[atual_].nome;
  }
  for (const PedidoDeImportacao::Lista& lista : pedido_.listas) {
    if (lista.caminho == caminho) return lista.nome;
  }
  return saida::nomeNaMensagem(caminho);
}

void ImportacaoNoTerminal::faseIniciada(const QString& texto) {
  // The per-line texts would flood a terminal; the bar shows how far the reading has come.
  barra_.definirTexto(texto);
  // A phase inside a file (the restore point before its first row): the file's name comes
  // back with the next line read.
  faseDentroDoArquivo_ = !nomeDoAtual_.isEmpty();
}

bool ImportacaoNoTerminal::concluir(const ResultadoDaImportacao& resultado) {
  using Fim = ResultadoDaImportacao::Fim;
  barra_.limpar();
  if (resultado.fim == Fim::Interrompida) return false;
  // Those of a file the run did not finish, before the message that ends it.
  mostrarAvisos();
  if (!resultado.avisoDoHistorico.isEmpty()) saida::erro(u"aviso: "_s + resultado.avisoDoHistorico);
  const QString texto = mensagemDoResultado(resultado);
  if (resultado.fim == Fim::Sucesso) {
    saida::linha(stdout, texto);
    return true;
  }
  const QString motivo = resultado.erro ? saida::motivo(*resultado.erro) : QString();
  const QString arquivo = comoFoiDado(resultado.caminho);
  if (!arquivo.isEmpty()) {
    // "file:line: message", as compilers say it; the window's second line says the same.
    const QString ondeParou =
        resultado.linha > 0 ? arquivo + u':' + QString::number(resultado.linha) : arquivo;
    saida::erro(ondeParou + u": "_s + texto.section(u'\n', 0, 0) + motivo);
  } else {
    saida::erro(QString(texto).replace(u'\n', u' ') + motivo);
  }
  return false;
}

bool ImportacaoNoTerminal::encerramentoPedido() { return cli::interrompido(); }

void ImportacaoNoTerminal::yieldToEvents() {
  if (cli::interrompido()) {
    barra_.limpar();
    throw ProgramaEncerrado{};
  }
}

void ImportacaoNoTerminal::arquivoIniciado(const QString& caminho, int64_t tamanho) {
  chegouA(caminho);
  tamanhoDoAtual_ = tamanho;
  nomeDoAtual_ = QFileInfo(comoFoiDado(caminho)).fileName();
  faseDentroDoArquivo_ = false;
  barra_.definirTexto(nomeDoAtual_);
}

void ImportacaoNoTerminal::linhaLida(const QString&, int64_t bytesLidos) {
  if (faseDentroDoArquivo_) {
    faseDentroDoArquivo_ = false;
    barra_.definirTexto(nomeDoAtual_);
  }
  barra_.avancar(bytesDeArquivosAnteriores_ + bytesLidos);
}

void ImportacaoNoTerminal::arquivoConcluido(const ResumoArquivo& resumo) {
  bytesDeArquivosAnteriores_ += tamanhoDoAtual_;
  nomeDoAtual_.clear();
  barra_.limpar();
  QString linha = u"%1: %2 linhas lidas, %3 produtos incluídos, %4 atualizados"_s
                      .arg(comoFoiDado(resumo.caminho))
                      .arg(resumo.linhas)
                      .arg(resumo.incluidos)
                      .arg(resumo.atualizados);
  if (resumo.repetidas > 0) {
    linha += u", %1 gravados de novo com outro preço"_s.arg(resumo.repetidas);
  }
  if (resumo.cortadas > 0) linha += u", %1 com a chave cortada"_s.arg(resumo.cortadas);
  if (resumo.linhasCortadas > 0) {
    linha += u", %1 linha final cortada (não gravada)"_s.arg(resumo.linhasCortadas);
  }
  saida::linha(stdout, linha);
  mostrarAvisos();
  if (resumo.incluidos + resumo.atualizados == 0) {
    saida::erro(u"aviso: "_s + comoFoiDado(resumo.caminho) +
                u": nenhum produto com preço encontrado; é mesmo uma tabela de preços Paletra?"_s);
  }
}

void ImportacaoNoTerminal::arquivoIgnorado(const QString& caminho) {
  chegouA(caminho);
  barra_.limpar();
  saida::erro(comoFoiDado(caminho) + u": ignorado (não é um arquivo que possa ser lido)"_s);
}

void ImportacaoNoTerminal::mostrarAvisos() {
  for (const QString& aviso : std::as_const(avisos_)) saida::erro(u"aviso: "_s + aviso);
  if (avisosNaoMostrados_ > 0) {
    saida::erro(u"aviso: e mais %1 avisos deste arquivo"_s.arg(avisosNaoMostrados_));
  }
  avisos_.clear();
  avisosNaoMostrados_ = 0;
}

void ImportacaoNoTerminal::avisar(const QString& aviso) {
  if (avisos_.size() < kAvisosPorArquivo) {
    avisos_ << aviso;
  } else {
    ++avisosNaoMostrados_;
  }
}

void ImportacaoNoTerminal::chaveRepetida(const ChaveRepetida& repetida) {
  // Past the ones shown, a warning is only counted: no text is made for it.
  if (avisos_.size() >= kAvisosPorArquivo) {
    ++avisosNaoMostrados_;
    return;
  }
  avisar(
      u"%1:%2: a chave %3 já foi gravada nesta importação em %4:%5 com o preço %6; fica o "
      u"preço %7"_s.arg(comoFoiDado(repetida.caminho))
          .arg(repetida.linha)
          .arg(repetida.chave, comoFoiDado(repetida.caminhoAnterior))
          .arg(repetida.linhaAnterior)
          .arg(repetida.precoAnterior.paraTexto(), repetida.preco.paraTexto()));
}

void ImportacaoNoTerminal::chaveCortada(const ChaveCortada& cortada) {
  if (avisos_.size() >= kAvisosPorArquivo) {
    ++avisosNaoMostrados_;
    return;
  }
  avisar(u"%1:%2: a chave foi cortada ao tamanho dos campos (%3) e gravada como %4"_s
             .arg(comoFoiDado(cortada.caminho))
             .arg(cortada.linha)
             .arg(cortada.campos.join(u", "_s), cortada.chave));
}

void ImportacaoNoTerminal::listaCortada(const ListaCortada& cortada) {
  // Never only counted: it is one line a list, and the one that matters most.
  avisos_ << u"%1:%2: a lista parece cortada: a última linha não termina com fim de linha; o "
             u"produto %3 com o preço %4 que ela traz não foi gravado"_s
                 .arg(comoFoiDado(cortada.caminho))
                 .arg(cortada.linha)
                 .arg(cortada.chave, cortada.preco.paraTexto());
}
