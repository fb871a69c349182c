#include "ui/HospedeDaImportacao.h"

#include "base/Erro.h"
#include "comparacao/CompararListas.h"
#include "import/ImportarArquivos.h"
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

PedidoDeImportacao HospedeDaImportacao::pedido() {
  PedidoDeImportacao pedido;
  const QString pasta = controles_.Dir1.path();
  for (int i = 0; i < controles_.File1.count(); ++i) {
    const QString nome = controles_.File1.item(i)->text();
    // Always a separator, even after a folder that ends with one: "//" reads as "/".
    pedido.listas.append({pasta + u'/' + nome, nome});
  }
  ListaDeArquivos& File1 = controles_.File1;
  pedido.selecionada = [&File1](int indice) {
    const QListWidgetItem* item = File1.item(indice);
    return item && item->isSelected();
  };
  pedido.zerar = controles_.chkApagar.isChecked();
  pedido.pontosDeRestauracao = configuracoes_.pontosDeRestauracao();
  return pedido;
}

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

void HospedeDaImportacao::execucaoIniciada() {
  definirPonteiro(Ponteiro::Ampulheta);
  pHabilitarControles(false);
}

void HospedeDaImportacao::pHabilitarControles(bool Habilitar) {
  travada_ = !Habilitar;
  for (QWidget* controle : std::as_const(controles_.travados)) controle->setEnabled(Habilitar);
  mostrarProgresso(false);
  // A finished run's text is no news: a screen reader that comes to the hidden label later
  // hears nothing stale.
  if (Habilitar) controles_.lblProgresso.setAccessibleDescription({});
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

void HospedeDaImportacao::concluir(const ResultadoDaImportacao& resultado) {
  using Fim = ResultadoDaImportacao::Fim;
  if (resultado.fim == Fim::Interrompida) return;
  if (travada_) {
    pHabilitarControles(true);
    definirPonteiro(Ponteiro::Padrao);
  }
  // The run's own point, however it ended: undoing it puts back the table it found.
  const bool desfazivel = resultado.mudou && resultado.ponto.has_value();
  if (desfazivel) pontoParaDesfazer_ = resultado.ponto;
  QString mensagem = mensagemDoResultado(resultado);
  if (resultado.fim == Fim::Sucesso) {
    std::optional<comparacao::Resumo> precos;
    if (resultado.ponto && motor_) {
      try {
        precos = comparacao::diferencasDoPonto(*motor_, *resultado.ponto, *this)->resumo();
      } catch (const Erro&) {
        // The box tells the lists all the same.
      }
    }
    // A run that read no list has no success to announce: the lines say what it did.
    const QString corpo = corpoDaMensagemDeSucesso(resultado, precos);
    mensagem = resultado.arquivos.isEmpty() ? corpo : mensagem + u"\n\n"_s + corpo;
    if (resultado.totalDeRepetidas > 0) {
      QStringList primeiras;
      for (const ChaveRepetida& repetida : resultado.repetidas.first(
               std::min<qsizetype>(resultado.repetidas.size(), kAvisosNaMensagem))) {
        primeiras << u"%1: %2 em %3, depois %4 em %5"_s.arg(
            repetida.chave, repetida.precoAnterior.paraTexto(),
            onde(repetida.caminhoAnterior, repetida.linhaAnterior), repetida.preco.paraTexto(),
            onde(repetida.caminho, repetida.linha));
      }
      mensagem += listaDeAvisos(
          u"%1 produto(s) gravado(s) de novo nesta importação com outro preço; ficou o "
          u"último:"_s.arg(resultado.totalDeRepetidas),
          primeiras, resultado.totalDeRepetidas);
    }
    if (resultado.totalDeCortadas > 0) {
      QStringList primeiras;
      for (const ChaveCortada& cortada : resultado.cortadas.first(
               std::min<qsizetype>(resultado.cortadas.size(), kAvisosNaMensagem))) {
        primeiras << u"%1 (%2), em %3"_s.arg(cortada.chave, cortada.campos.join(u", "_s),
                                             onde(cortada.caminho, cortada.linha));
      }
      mensagem += listaDeAvisos(
          u"%1 chave(s) cortada(s) ao tamanho dos campos (chaves que só diferem depois do corte "
          u"são o mesmo produto):"_s.arg(resultado.totalDeCortadas),
          primeiras, resultado.totalDeCortadas);
    }
    if (!resultado.listasCortadas.isEmpty()) {
      QStringList cortadas;
      for (const ListaCortada& cortada : resultado.listasCortadas) {
        cortadas << u"%1:%2: a lista parece cortada; %3 com o preço %4 não foi gravado"_s
                        .arg(QFileInfo(cortada.caminho).fileName())
                        .arg(cortada.linha)
                        .arg(cortada.chave, cortada.preco.paraTexto());
      }
      mensagem += listaDeAvisos(
          u"%1 lista(s) parece(m) cortada(s): a última linha não termina com fim de linha, e o "
          u"produto dela não foi gravado:"_s.arg(cortadas.size()),
          cortadas, cortadas.size());
    }
  }
  if (desfazivel) mensagem += u"\n\n"_s + linhaDoDesfazer();
  mostrarMensagem(mensagem, iconeDoResultado(resultado));
}

void HospedeDaImportacao::mostrarMensagem(const QString& texto, Icone icone) {
  mensageiro_.mostrar(&controles_.janela, texto, icone);
}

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
