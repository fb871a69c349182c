/*
 * Builds the "Conferir" dialog and runs its comparison. conferir() calls
 * comparacao::compararListas under a busy cursor, with a TurnosDaConferencia that handles the
 * window's events at each turn. A click on the close button while comparando_ is set only raises
 * cancelado_. The next turn then throws ConferenciaCancelada, so the comparison unwinds and the
 * dialog is rejected. On success the Comparacao is kept in feita_, its text is shown, and the
 * report and import buttons are enabled. abrirRelatorio writes the HTML page once into the cache
 * folder and reuses that path on later clicks.
 */
#include "ui/DialogoConferir.h"

#include "base/Erro.h"
#include "base/Yielder.h"
#include "comparacao/CompararListas.h"
#include "comparacao/formatos/RelatorioHtml.h"
#include "import/ImportarArquivos.h"
#include "ui/TextoDaConferencia.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <new>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Thrown from a turn once the clerk cancelled: the comparison unwinds, its scratch file goes.
struct ConferenciaCancelada {};

// The comparison's turns: the window's events (the dialog's "Cancelar" among them) are handled.
class TurnosDaConferencia final : public Yielder {
 public:
  // Holds a reference to the dialog's cancelado_, so a cancel set by an event handled inside
  // processEvents is seen as soon as that call returns.
  explicit TurnosDaConferencia(const bool& cancelado) : cancelado_(cancelado) {}
  void yieldToEvents() override {
    QCoreApplication::processEvents();
    // The flag is read only after the events are handled, so a cancel takes effect at the
    // comparison's next turn, not at once.
    if (cancelado_) throw ConferenciaCancelada{};
  }

 private:
  const bool& cancelado_;
};

}  // namespace

DialogoConferir::DialogoConferir(DBEngine& motor, Pedido pedido, AbridorDeArquivo* abridor,
                                 QWidget* dono)
    : QDialog(dono),
      motor_(motor),
      pedido_(std::move(pedido)),
      abridor_(abridor),
      situacao_(new QLabel(this)),
      resultado_(new QPlainTextEdit(this)),
      botaoRelatorio_(new QPushButton(u"&Ver relatório completo"_s, this)),
      botaoImportar_(new QPushButton(u"&Importar"_s, this)),
      botaoFechar_(new QPushButton(u"&Fechar"_s, this)) {
  setObjectName(u"DialogoConferir"_s);
  setWindowTitle(u"Conferir a importação"_s);
  QStringList nomes;
  // Only the file names go into the header; the full paths stay in pedido_ for the comparison.
  for (const QString& lista : std::as_const(pedido_.listas)) nomes << QFileInfo(lista).fileName();
  situacao_->setObjectName(u"situacao"_s);
  situacao_->setWordWrap(true);
  situacao_->setText(u"Conferindo o que a importação mudaria..."_s);
  resultado_->setObjectName(u"resultado"_s);
  resultado_->setReadOnly(true);
  resultado_->setAccessibleName(u"O que a importação mudaria"_s);
  resultado_->setMinimumSize(720, 340);
  botaoRelatorio_->setObjectName(u"botaoRelatorio"_s);
  botaoImportar_->setObjectName(u"botaoImportar"_s);
  botaoFechar_->setObjectName(u"botaoFechar"_s);
  // Both buttons stay disabled until conferir() has a result, so nothing can be reported or
  // imported after a cancel or an error.
  botaoRelatorio_->setEnabled(false);
  botaoImportar_->setEnabled(false);
  // The button reads "Cancelar" while comparing; the Fim guard in conferir() relabels it "Fechar"
  // whatever way the comparison ends.
  botaoFechar_->setText(u"&Cancelar"_s);

  auto* cabecalho = new QLabel(this);
  cabecalho->setObjectName(u"cabecalho"_s);
  cabecalho->setWordWrap(true);
  cabecalho->setText(
      (nomes.isEmpty() ? u"Nenhuma lista selecionada"_s : u"Listas: "_s + nomes.join(u", "_s)) +
      (pedido_.zerar ? u"\nZerar informações já existentes: sim"_s : QString()));

  auto* botoes = new QDialogButtonBox(this);
  botoes->addButton(botaoRelatorio_, QDialogButtonBox::ActionRole);
  botoes->addButton(botaoImportar_, QDialogButtonBox::AcceptRole);
  botoes->addButton(botaoFechar_, QDialogButtonBox::RejectRole);
  // Accepting only tells the caller to go on with the import; the dialog itself changes nothing.
  connect(botaoImportar_, &QPushButton::clicked, this, &QDialog::accept);
  // The click goes through cancelar rather than reject, so during the comparison it only raises
  // the flag and the comparison is left to unwind by itself.
  connect(botaoFechar_, &QPushButton::clicked, this, &DialogoConferir::cancelar);
  connect(botaoRelatorio_, &QPushButton::clicked, this, &DialogoConferir::abrirRelatorio);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cabecalho);
  layout->addWidget(situacao_);
  layout->addWidget(resultado_, 1);
  layout->addWidget(botoes);
}

DialogoConferir::~DialogoConferir() = default;

QString DialogoConferir::texto() const { return feita_ ? resultado_->toPlainText() : QString(); }

void DialogoConferir::cancelar() {
  // While comparing, rejecting waits: TurnosDaConferencia reads the flag at its next turn.
  if (comparando_) {
    cancelado_ = true;
    return;
  }
  reject();
}

void DialogoConferir::conferir() {
  comparando_ = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Fim's destructor runs on every exit from conferir, the early returns in the catches included,
  // so the cursor is restored and comparando_ cleared each time.
  struct Fim {
    DialogoConferir& dialogo;
    ~Fim() {
      dialogo.comparando_ = false;
      QApplication::restoreOverrideCursor();
      dialogo.botaoFechar_->setText(u"&Fechar"_s);
    }
  } fim{*this};
  TurnosDaConferencia turnos(cancelado_);
  try {
    // feita_ is assigned only if compararListas returns; a throw leaves it as it was.
    feita_ = comparacao::compararListas(motor_, pedido_.listas, pedido_.zerar, turnos);
  } catch (const ConferenciaCancelada&) {
    reject();
    return;
  } catch (const Erro& erro) {
    // After an error the dialog stays open with the message, and both action buttons stay
    // disabled, so only "Fechar" is left.
    situacao_->setText(u"Não foi possível conferir.\n"_s + mensagemDeErro(erro));
    return;
  } catch (const std::bad_alloc&) {
    situacao_->setText(u"Não foi possível conferir: falta memória."_s);
    return;
  }
  situacao_->setText(u"Se importar estas listas:"_s);
  resultado_->setPlainText(textoDaConferencia(*feita_, pedido_.ausentes));
  botaoRelatorio_->setEnabled(true);
  botaoImportar_->setEnabled(true);
  // As the default button, Importar takes Enter once the result is shown.
  botaoImportar_->setDefault(true);
  botaoImportar_->setFocus();
}

void DialogoConferir::abrirRelatorio() {
  if (!feita_) return;
  // The page is written on the first request only. A failed write leaves pagina_ empty, so the
  // next click tries again.
  if (pagina_.isEmpty()) {
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(u"conferencia.html"_s);
    try {
      comparacao::escreverHtml(*feita_, caminho);
    } catch (const Erro& erro) {
      situacao_->setText(u"O relatório não pôde ser gravado em %1.\n"_s.arg(caminho) +
                         mensagemDeErro(erro));
      return;
    }
    pagina_ = caminho;
  }
  // With no abridor, or when opening fails, the path is shown so the page can be opened by hand.
  if (!abridor_ || !abridor_->abrir(pagina_)) {
    situacao_->setText(u"O navegador não abriu; o relatório está em %1"_s.arg(pagina_));
  }
}
