#include "app/cli/JanelaConsole.h"

#include "app/cli/Saida.h"

#include <QFileInfo>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

std::atomic<bool> JanelaConsole::interrompido{false};

namespace {

// A bar redrawn in place needs a terminal that understands it.
bool barraPossivel() {
  const char* termo = std::getenv("TERM");
  return ::isatty(STDERR_FILENO) == 1 && !(termo && std::strcmp(termo, "dumb") == 0);
}

}  // namespace

JanelaConsole::JanelaConsole(const QStringList& arquivos, const QStringList& comoDados, bool zerar,
                             int pontos)
    : arquivos_(arquivos),
      comoDados_(comoDados),
      zerar_(zerar),
      pontos_(pontos),
      barra_(stderr, barraPossivel()) {
  int64_t total = 0;
  for (const QString& arquivo : arquivos_) total += QFileInfo(arquivo).size();
  barra_.definirTotal(total);
}

int JanelaConsole::quantidadeDeArquivos() { return static_cast<int>(arquivos_.size()); }

bool JanelaConsole::arquivoSelecionado(int) { return true; }

QString JanelaConsole::nomeDoArquivo(int indice) { return QFileInfo(arquivos_[indice]).fileName(); }

QString JanelaConsole::pastaDoArquivo(int indice) {
  // Asked just before the run turns to that file: its messages then name it as it was given.
  atual_ = indice;
  return QFileInfo(arquivos_[indice]).path();
}

QString JanelaConsole::comoFoiDado(const QString& caminho) const {
  return saida::nomeNaMensagem(dado(caminho));
}

QString JanelaConsole::dado(const QString& caminho) const {
  if (caminho.isEmpty()) return caminho;
  const auto doArquivo = [&](int i) {
    const QFileInfo dado(arquivos_[i]);
    return dado.path() + u'/' + dado.fileName() == caminho;
  };
  if (atual_ >= 0 && atual_ < arquivos_.size() && doArquivo(atual_)) return comoDados_[atual_];
  for (int i = 0; i < arquivos_.size(); ++i) {
    if (doArquivo(i)) return comoDados_[i];
  }
  return caminho;
}

bool JanelaConsole::apagarMarcado() { return zerar_; }

void JanelaConsole::definirProgresso(const QString& texto, bool repintar) {
  // The per-line texts would flood a terminal; the bar shows how far the reading has come.
  if (!repintar) return;
  barra_.definirTexto(texto);
  // A phase inside a file (the restore point before its first row): the file's name comes
  // back with the next line read.
  faseDentroDoArquivo_ = !nomeDoAtual_.isEmpty();
}

void JanelaConsole::pHabilitarControles(bool) {}

void JanelaConsole::definirPonteiro(Ponteiro) {}

void JanelaConsole::mostrarMensagem(const QString& texto, Icone icone) {
  barra_.limpar();
  // Those of a file the run did not finish, before the message that ends it.
  mostrarAvisos();
  sucesso_ = icone == Icone::Informacao;
  if (sucesso_) {
    saida::linha(stdout, texto);
  } else if (!ondeParou_.isEmpty()) {
    // "file:line: message", as compilers say it; the window's second line says the same.
    saida::erro(ondeParou_ + u": "_s + texto.section(u'\n', 0, 0) + motivo_);
  } else {
    saida::erro(QString(texto).replace(u'\n', u' ') + motivo_);
  }
}

void JanelaConsole::yieldToEvents() {
  if (interrompido.load()) {
    barra_.limpar();
    throw ProgramaEncerrado{};
  }
}

void JanelaConsole::arquivoIniciado(const QString& caminho, int64_t tamanho) {
  tamanhoDoAtual_ = tamanho;
  nomeDoAtual_ = QFileInfo(comoFoiDado(caminho)).fileName();
  faseDentroDoArquivo_ = false;
  barra_.definirTexto(nomeDoAtual_);
}

void JanelaConsole::linhaLida(int64_t bytesLidos) {
  if (faseDentroDoArquivo_) {
    faseDentroDoArquivo_ = false;
    barra_.definirTexto(nomeDoAtual_);
  }
  barra_.avancar(bytesDeArquivosAnteriores_ + bytesLidos);
}

void JanelaConsole::arquivoConcluido(const ResumoArquivo& resumo) {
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

void JanelaConsole::arquivoIgnorado(const QString& caminho) {
  barra_.limpar();
  saida::erro(comoFoiDado(caminho) + u": ignorado (não é um arquivo que possa ser lido)"_s);
}

void JanelaConsole::mostrarAvisos() {
  for (const QString& aviso : std::as_const(avisos_)) saida::erro(u"aviso: "_s + aviso);
  if (avisosNaoMostrados_ > 0) {
    saida::erro(u"aviso: e mais %1 avisos deste arquivo"_s.arg(avisosNaoMostrados_));
  }
  avisos_.clear();
  avisosNaoMostrados_ = 0;
}

void JanelaConsole::avisar(const QString& aviso) {
  if (avisos_.size() < kAvisosPorArquivo) {
    avisos_ << aviso;
  } else {
    ++avisosNaoMostrados_;
  }
}

void JanelaConsole::chaveRepetida(const ChaveRepetida& repetida) {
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

void JanelaConsole::chaveCortada(const ChaveCortada& cortada) {
  if (avisos_.size() >= kAvisosPorArquivo) {
    ++avisosNaoMostrados_;
    return;
  }
  avisar(u"%1:%2: a chave foi cortada ao tamanho dos campos (%3) e gravada como %4"_s
             .arg(comoFoiDado(cortada.caminho))
             .arg(cortada.linha)
             .arg(cortada.campos.join(u", "_s), cortada.chave));
}

void JanelaConsole::listaCortada(const ListaCortada& cortada) {
  // Never only counted: it is one line a list, and the one that matters most.
  avisos_ << u"%1:%2: a lista parece cortada: a última linha não termina com fim de linha; o "
             u"produto %3 com o preço %4 que ela traz não foi gravado"_s
                 .arg(comoFoiDado(cortada.caminho))
                 .arg(cortada.linha)
                 .arg(cortada.chave, cortada.preco.paraTexto());
}

void JanelaConsole::erroOcorrido(const Erro& erro, const QString& caminho, int32_t linha) {
  barra_.limpar();
  motivo_ = saida::motivo(erro);
  const QString arquivo = comoFoiDado(caminho);
  ondeParou_ = arquivo.isEmpty() || linha <= 0 ? arquivo : arquivo + u':' + QString::number(linha);
}
