#include "ui/HospedeDaImportacao.h"

#include "base/Erro.h"
#include "comparacao/CompararListas.h"
#include "produtos/Produtos.h"
#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>

#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// About ten texts a second: as often as the eye follows a counter.
constexpr std::chrono::milliseconds kIntervaloDoProgresso{100};

// How many of each kind of warning a success box names; the rest it counts.
constexpr int kAvisosNaMensagem = 5;

QString onde(const QString& caminho, int32_t linha) {
  return u"%1, linha %2"_s.arg(QFileInfo(caminho).fileName()).arg(linha);
}

QString listaDeAvisos(const QString& titulo, const QStringList& primeiros, int64_t quantos) {
  QString texto = u"\n\n"_s + titulo;
  for (const QString& aviso : primeiros) texto += u"\n• "_s + aviso;
  if (quantos > primeiros.size()) texto += u"\ne mais %1."_s.arg(quantos - primeiros.size());
  return texto;
}

}  // namespace

HospedeDaImportacao::HospedeDaImportacao(Controles controles, Mensageiro& mensageiro,
                                         Clock& relogio, const Configuracoes& configuracoes,
                                         std::function<bool()> fechada, DBEngine* motor)
    : controles_(std::move(controles)),
      mensageiro_(mensageiro),
      relogio_(relogio),
      configuracoes_(configuracoes),
      fechada_(std::move(fechada)),
      motor_(motor) {}

HospedeDaImportacao::~HospedeDaImportacao() { definirPonteiro(Ponteiro::Padrao); }

int HospedeDaImportacao::quantidadeDeArquivos() { return controles_.File1.count(); }

bool HospedeDaImportacao::arquivoSelecionado(int indice) {
  const QListWidgetItem* item = controles_.File1.item(indice);
  return item && item->isSelected();
}

QString HospedeDaImportacao::nomeDoArquivo(int indice) {
  const QListWidgetItem* item = controles_.File1.item(indice);
  return item ? item->text() : QString();
}

QString HospedeDaImportacao::pastaDoArquivo(int) { return controles_.Dir1.path(); }

bool HospedeDaImportacao::apagarMarcado() { return controles_.chkApagar.isChecked(); }

void HospedeDaImportacao::definirProgresso(const QString& texto, bool repintar) {
  progresso_ = texto;
  if (repintar) mostrarProgresso(true);
}

void HospedeDaImportacao::arquivoIniciado(const QString&, int64_t) { arquivoNovo_ = true; }

void HospedeDaImportacao::mostrarProgresso(bool agora) {
  arquivoNovo_ = false;
  progressoMostrado_ = relogio_.now();
  QLabel& rotulo = controles_.lblProgresso;
  rotulo.setText(progresso_);
  // A screen reader hears the phase and each new list, not every line number.
  const QString assunto = progresso_.section(u"... linha "_s, 0, 0);
  if (assunto != rotulo.accessibleDescription().section(u"... linha "_s, 0, 0)) {
    rotulo.setAccessibleDescription(progresso_);
  }
  // The label is transparent: its repaint draws the background under it first.
  if (agora) controles_.lblProgresso.repaint();
}

void HospedeDaImportacao::pHabilitarControles(bool Habilitar) {
  if (!Habilitar) {
    repetidas_ = cortadas_ = Avisos();
    listasCortadas_.clear();
    emExecucao_ = true;
    execucao_ = ResumoDaExecucao{apagarMarcado(), {}, {}, std::nullopt};
    pontoAntes_ = pontoMaisNovo();
  }
  for (QWidget* controle : std::as_const(controles_.travados)) controle->setEnabled(Habilitar);
  mostrarProgresso(false);
  controles_.lblProgresso.setVisible(!Habilitar);
  controles_.janela.repaint();
}

void HospedeDaImportacao::definirPonteiro(Ponteiro ponteiro) {
  if (ponteiro == Ponteiro::Ampulheta && !ampulheta_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ampulheta_ = true;
  } else if (ponteiro == Ponteiro::Padrao && ampulheta_) {
    QApplication::restoreOverrideCursor();
    ampulheta_ = false;
  }
}

void HospedeDaImportacao::arquivoConcluido(const ResumoArquivo& resumo) {
  execucao_.arquivos.append(resumo);
}

void HospedeDaImportacao::arquivoIgnorado(const QString& caminho) {
  execucao_.ignorados.append(caminho);
}

std::optional<QString> HospedeDaImportacao::pontoMaisNovo() {
  if (!motor_ || pontosDeRestauracao() < 1) return std::nullopt;
  try {
    const std::vector<DBEngine::Ponto> pontos = motor_->listarPontos(produtos::tabela());
    if (!pontos.empty()) return pontos.front().nome;
  } catch (const Erro&) {
    // Points that cannot be listed are no run's to undo.
  }
  return std::nullopt;
}

QString HospedeDaImportacao::oQueAExecucaoFez() {
  emExecucao_ = false;
  // A point newer than the one before the run is the run's own: the state before it.
  const std::optional<QString> ponto = pontoMaisNovo();
  const bool fezPonto = ponto && ponto != pontoAntes_;
  if (fezPonto) {
    pontoParaDesfazer_ = ponto;
    try {
      execucao_.precos = comparacao::diferencasDoPonto(*motor_, *ponto, *this)->resumo();
    } catch (const Erro&) {
      // The box tells the lists all the same.
    }
  }
  return corpoDaMensagemDeSucesso(execucao_);
}

void HospedeDaImportacao::mostrarMensagem(const QString& texto, Icone icone) {
  // Only a run's success comes as information while a run is on.
  const bool sucesso = icone == Icone::Informacao && emExecucao_;
  if (icone != Icone::Informacao) emExecucao_ = false;
  const std::optional<QString> desfazerAntes = pontoParaDesfazer_;
  QString mensagem = texto;
  if (sucesso) mensagem += u"\n\n"_s + oQueAExecucaoFez();
  if (icone == Icone::Informacao && repetidas_.quantos > 0) {
    mensagem += listaDeAvisos(
        u"%1 produto(s) gravado(s) de novo nesta importação com outro preço; ficou o último:"_s.arg(
            repetidas_.quantos),
        repetidas_.primeiros, repetidas_.quantos);
  }
  if (icone == Icone::Informacao && cortadas_.quantos > 0) {
    mensagem += listaDeAvisos(
        u"%1 chave(s) cortada(s) ao tamanho dos campos (chaves que só diferem depois do corte "
        u"são o mesmo produto):"_s.arg(cortadas_.quantos),
        cortadas_.primeiros, cortadas_.quantos);
  }
  if (icone == Icone::Informacao && !listasCortadas_.isEmpty()) {
    mensagem += listaDeAvisos(
        u"%1 lista(s) parece(m) cortada(s): a última linha não termina com fim de linha, e o "
        u"produto dela não foi gravado:"_s.arg(listasCortadas_.size()),
        listasCortadas_, listasCortadas_.size());
  }
  if (sucesso && pontoParaDesfazer_ != desfazerAntes) mensagem += u"\n\n"_s + linhaDoDesfazer();
  mensageiro_.mostrar(&controles_.janela, mensagem, icone);
}

void HospedeDaImportacao::chaveRepetida(const ChaveRepetida& repetida) {
  if (repetidas_.primeiros.size() < kAvisosNaMensagem) {
    repetidas_.primeiros << u"%1: %2 em %3, depois %4 em %5"_s.arg(
        repetida.chave, repetida.precoAnterior.paraTexto(),
        onde(repetida.caminhoAnterior, repetida.linhaAnterior), repetida.preco.paraTexto(),
        onde(repetida.caminho, repetida.linha));
  }
  ++repetidas_.quantos;
}

void HospedeDaImportacao::chaveCortada(const ChaveCortada& cortada) {
  if (cortadas_.primeiros.size() < kAvisosNaMensagem) {
    cortadas_.primeiros << u"%1 (%2), em %3"_s.arg(cortada.chave, cortada.campos.join(u", "_s),
                                                   onde(cortada.caminho, cortada.linha));
  }
  ++cortadas_.quantos;
}

void HospedeDaImportacao::listaCortada(const ListaCortada& cortada) {
  listasCortadas_ << u"%1:%2: a lista parece cortada; %3 com o preço %4 não foi gravado"_s
                         .arg(QFileInfo(cortada.caminho).fileName())
                         .arg(cortada.linha)
                         .arg(cortada.chave, cortada.preco.paraTexto());
}

int HospedeDaImportacao::pontosDeRestauracao() { return configuracoes_.pontosDeRestauracao(); }

void HospedeDaImportacao::yieldToEvents() {
  if (arquivoNovo_ || relogio_.now() - progressoMostrado_ >= kIntervaloDoProgresso) {
    mostrarProgresso(false);
  }
  QCoreApplication::processEvents();
  if (fechada_()) throw ProgramaEncerrado{};
}

bool HospedeDaImportacao::encerramentoPedido() {
  constexpr qint64 kIntervaloMs = 50;
  if (!desdeOsUltimosEventos_.isValid() || desdeOsUltimosEventos_.elapsed() >= kIntervaloMs) {
    desdeOsUltimosEventos_.start();
    QCoreApplication::processEvents();
  }
  return fechada_();
}
