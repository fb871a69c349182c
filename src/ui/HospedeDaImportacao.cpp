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

#include <algorithm>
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

// The prices as the run counted them while it wrote, in the form comparing its point with the
// table gives: the box then reads nothing again.
std::optional<comparacao::Resumo> resumoDaExecucao(const ResultadoDaImportacao& resultado) {
  if (!resultado.precos) return std::nullopt;
  using comparacao::Tipo;
  const ResultadoDaImportacao::Precos& precos = *resultado.precos;
  comparacao::Resumo resumo;
  const auto definir = [&resumo](Tipo tipo, int64_t quantos) {
    resumo.quantos[static_cast<size_t>(tipo)] = quantos;
  };
  definir(Tipo::Novo, precos.novos);
  definir(Tipo::Sobe, precos.sobem);
  definir(Tipo::Desce, precos.descem);
  definir(Tipo::Igual, precos.iguais);
  resumo.mediaDaAlta = precos.mediaDaAlta;
  resumo.mediaDaQueda = precos.mediaDaQueda;
  return resumo;
}

// A paragraph of the box: `titulo`, then the first `nomeados` of `guardados` as `escrever`
// writes each, then how many of the `quantos` in all it left out; nothing when there were none.
template <typename Aviso, typename Escrever>
QString listaDeAvisos(const QString& titulo, const QList<Aviso>& guardados, qsizetype nomeados,
                      int64_t quantos, Escrever escrever) {
  if (quantos == 0) return {};
  QString texto = u"\n\n"_s + titulo;
  nomeados = std::min(nomeados, guardados.size());
  for (qsizetype i = 0; i < nomeados; ++i) texto += u"\n• "_s + escrever(guardados[i]);
  if (quantos > nomeados) texto += u"\ne mais %1."_s.arg(quantos - nomeados);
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
    std::optional<comparacao::Resumo> precos = resumoDaExecucao(resultado);
    if (!precos && resultado.ponto && motor_) {
      try {
        precos = comparacao::diferencasDoPonto(*motor_, *resultado.ponto, *this)->resumo();
      } catch (const Erro&) {
        // The box tells the lists all the same.
      }
    }
    // A run that read no list has no success to announce: the lines say what it did.
    const QString corpo = corpoDaMensagemDeSucesso(resultado, precos);
    mensagem = resultado.arquivos.isEmpty() ? corpo : mensagem + u"\n\n"_s + corpo;
    mensagem += listaDeAvisos(
        u"%1 produto(s) gravado(s) de novo nesta importação com outro preço; ficou o último:"_s.arg(
            resultado.totalDeRepetidas),
        resultado.repetidas, kAvisosNaMensagem, resultado.totalDeRepetidas,
        [](const ChaveRepetida& repetida) {
          return u"%1: %2 em %3, depois %4 em %5"_s.arg(
              repetida.chave, repetida.precoAnterior.paraTexto(),
              onde(repetida.caminhoAnterior, repetida.linhaAnterior), repetida.preco.paraTexto(),
              onde(repetida.caminho, repetida.linha));
        });
    mensagem += listaDeAvisos(
        u"%1 chave(s) cortada(s) ao tamanho dos campos (chaves que só diferem depois do corte "
        u"são o mesmo produto):"_s.arg(resultado.totalDeCortadas),
        resultado.cortadas, kAvisosNaMensagem, resultado.totalDeCortadas,
        [](const ChaveCortada& cortada) {
          return u"%1 (%2), em %3"_s.arg(cortada.chave, cortada.campos.join(u", "_s),
                                         onde(cortada.caminho, cortada.linha));
        });
    // Every list cut is named: few lists, and each one matters.
    const qsizetype listasCortadas = resultado.listasCortadas.size();
    mensagem += listaDeAvisos(
        u"%1 lista(s) parece(m) cortada(s): a última linha não termina com fim de linha, e o "
        u"produto dela não foi gravado:"_s.arg(listasCortadas),
        resultado.listasCortadas, listasCortadas, listasCortadas, [](const ListaCortada& cortada) {
          return u"%1:%2: a lista parece cortada; %3 com o preço %4 não foi gravado"_s
              .arg(QFileInfo(cortada.caminho).fileName())
              .arg(cortada.linha)
              .arg(cortada.chave, cortada.preco.paraTexto());
        });
  }
  if (!resultado.avisoDoHistorico.isEmpty()) mensagem += u"\n\n"_s + resultado.avisoDoHistorico;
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
