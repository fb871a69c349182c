#include "JanelaConsole.h"

#include <QFileInfo>

#include <unistd.h>
#include <cstdio>

using namespace Qt::StringLiterals;

std::atomic<bool> JanelaConsole::interrompido{false};

namespace {

void escrever(std::FILE* saida, const QString& texto) {
  std::fputs((texto + u'\n').toLocal8Bit().constData(), saida);
  std::fflush(saida);
}

}  // namespace

JanelaConsole::JanelaConsole(const QStringList& arquivos, bool zerar)
    : arquivos_(arquivos), zerar_(zerar), barra_(stderr, ::isatty(STDERR_FILENO) == 1) {
  int64_t total = 0;
  for (const QString& arquivo : arquivos_) total += QFileInfo(arquivo).size();
  barra_.definirTotal(total);
}

int JanelaConsole::quantidadeDeArquivos() { return static_cast<int>(arquivos_.size()); }

bool JanelaConsole::arquivoSelecionado(int) { return true; }

QString JanelaConsole::nomeDoArquivo(int indice) { return QFileInfo(arquivos_[indice]).fileName(); }

QString JanelaConsole::pastaDoArquivo(int indice) { return QFileInfo(arquivos_[indice]).path(); }

bool JanelaConsole::apagarMarcado() { return zerar_; }

void JanelaConsole::definirProgresso(const QString& texto, bool repintar) {
  // The per-line texts would flood a terminal; the bar shows how far the reading has come.
  if (repintar) barra_.definirTexto(texto);
}

void JanelaConsole::pHabilitarControles(bool) {}

void JanelaConsole::definirPonteiro(Ponteiro) {}

void JanelaConsole::mostrarMensagem(const QString& texto, Icone icone) {
  barra_.limpar();
  sucesso_ = icone == Icone::Informacao;
  escrever(sucesso_ ? stdout : stderr, texto);
}

void JanelaConsole::yieldToEvents() {
  if (interrompido.load()) {
    barra_.limpar();
    throw ProgramaEncerrado{};
  }
}

void JanelaConsole::arquivoIniciado(const QString& caminho, int64_t tamanho) {
  tamanhoDoAtual_ = tamanho;
  barra_.definirTexto(QFileInfo(caminho).fileName());
}

void JanelaConsole::linhaLida(int64_t bytesLidos) {
  barra_.avancar(bytesDeArquivosAnteriores_ + bytesLidos);
}

void JanelaConsole::arquivoConcluido(const ResumoArquivo& resumo) {
  bytesDeArquivosAnteriores_ += tamanhoDoAtual_;
  barra_.limpar();
  escrever(stdout,
           u"%1: %2 linhas lidas, %3 produtos incluídos, %4 atualizados"_s.arg(resumo.caminho)
               .arg(resumo.linhas)
               .arg(resumo.incluidos)
               .arg(resumo.atualizados));
}

void JanelaConsole::arquivoIgnorado(const QString& caminho) {
  barra_.limpar();
  escrever(stderr, u"%1: ignorado (não é um arquivo que possa ser lido)"_s.arg(caminho));
}

void JanelaConsole::erroOcorrido(const Erro&, const QString& caminho, int32_t linha) {
  barra_.limpar();
  if (caminho.isEmpty()) return;
  escrever(stderr, linha > 0 ? u"%1, linha %2:"_s.arg(caminho).arg(linha) : u"%1:"_s.arg(caminho));
}
