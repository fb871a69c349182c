#include "ui/HospedeDaImportacao.h"

#include "ui/ListaDeArquivos.h"
#include "ui/ListaDePastas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <chrono>
#include <utility>

namespace {

// About ten texts a second: as often as the eye follows a counter.
constexpr std::chrono::milliseconds kIntervaloDoProgresso{100};

}  // namespace

HospedeDaImportacao::HospedeDaImportacao(Controles controles, Mensageiro& mensageiro,
                                         Clock& relogio, const Configuracoes& configuracoes,
                                         std::function<bool()> fechada)
    : controles_(std::move(controles)),
      mensageiro_(mensageiro),
      relogio_(relogio),
      configuracoes_(configuracoes),
      fechada_(std::move(fechada)) {}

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
  controles_.lblProgresso.setText(progresso_);
  // The label is transparent: its repaint draws the background under it first.
  if (agora) controles_.lblProgresso.repaint();
}

void HospedeDaImportacao::pHabilitarControles(bool Habilitar) {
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

void HospedeDaImportacao::mostrarMensagem(const QString& texto, Icone icone) {
  mensageiro_.mostrar(&controles_.janela, texto, icone);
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
