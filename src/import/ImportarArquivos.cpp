#include "ImportarArquivos.h"

#include "Arquivos.h"
#include "BancoDoPrograma.h"
#include "CompactarBanco.h"
#include "DBEngine.h"
#include "Erros.h"
#include "GravarProduto.h"
#include "InterpretarLinha.h"
#include "LeitorLinhas.h"
#include "PontosDeRestauracao.h"
#include "ReservaDeCarga.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <new>

using namespace Qt::StringLiterals;

std::unique_ptr<Database> gBancoDoPrograma;

namespace {

constexpr int32_t kLinhasEntreTurnos = 500;

// Where the run is, for the host's error report.
struct Posicao {
  QString caminho;
  int32_t linha = 0;
};

void acrescentarNumero(QString& texto, int32_t numero) {
  char16_t digitos[12];
  qsizetype inicio = std::size(digitos);
  do {
    digitos[--inicio] = static_cast<char16_t>(u'0' + numero % 10);
    numero /= 10;
  } while (numero > 0);
  texto.append(QStringView(digitos + inicio, std::size(digitos) - inicio));
}

// The restore point of a run, made before the run first changes the table: a run that changes
// nothing leaves no point behind.
class PontoAntesDeMudar {
 public:
  PontoAntesDeMudar(JanelaImportacao& janela, Database& banco)
      : janela_(janela), banco_(banco), manter_(janela.pontosDeRestauracao()) {}

  void garantir() {
    if (feito_) return;
    feito_ = true;
    if (manter_ < 1) return;
    janela_.definirProgresso(u"Criando ponto de restauração..."_s, true);
    pontos::criarPonto(banco_, manter_);
  }

 private:
  JanelaImportacao& janela_;
  Database& banco_;
  int manter_;
  bool feito_ = false;
};

void importarArquivo(JanelaImportacao& janela, const QString& nome, Recordset& tabela,
                     tpProduto& produto, Posicao& posicao, PontoAntesDeMudar& ponto) {
  LeitorLinhas leitor(posicao.caminho);
  janela.arquivoIniciado(posicao.caminho, leitor.tamanho());
  JanelaImportacao::ResumoArquivo resumo{posicao.caminho, 0, 0, 0};
  tpColunas colunas;
  // One buffer for the per-line progress text: a host that keeps the text shares it, one that
  // does not costs no allocation per line.
  QString progresso = u"Importando arquivo "_s + nome + u"... linha "_s;
  const qsizetype tamanhoDoPrefixo = progresso.size();
  QString linha;
  while (leitor.proximaLinha(linha)) {
    if (posicao.linha == std::numeric_limits<int32_t>::max()) {
      throw Erro::doCatalogo(erros::kEstouro);
    }
    posicao.linha = ++resumo.linhas;
    if (fInterpretarLinha(linha, posicao.linha, produto, colunas)) {
      ponto.garantir();
      pGravarProduto(tabela, produto);
      ++(tabela.NoMatch() ? resumo.incluidos : resumo.atualizados);
    }
    progresso.truncate(tamanhoDoPrefixo);
    acrescentarNumero(progresso, posicao.linha);
    janela.definirProgresso(progresso, false);
    janela.linhaLida(leitor.bytesLidos());
    if (posicao.linha == 1 || posicao.linha % kLinhasEntreTurnos == 0) janela.yieldToEvents();
  }
  janela.arquivoConcluido(resumo);
}

void importar(JanelaImportacao& janela, const QString& banco, std::unique_ptr<Recordset>& tabela,
              Posicao& posicao) {
  janela.definirPonteiro(JanelaImportacao::Ponteiro::Ampulheta);
  janela.pHabilitarControles(false);
  // A clearing run has the database to itself until its compaction is done; imports side by
  // side share it.
  const bool apagar = janela.apagarMarcado();
  ReservaDeCarga reserva(
      banco, apagar ? ReservaDeCarga::Modo::Exclusiva : ReservaDeCarga::Modo::Compartilhada);
  gBancoDoPrograma = DBEngine::OpenDatabase(banco, false, false);
  gBancoDoPrograma->definirInterrupcao([&janela] { return janela.encerramentoPedido(); });
  tabela = gBancoDoPrograma->OpenRecordset(u"PRODUTOS"_s);
  tabela->setIndex(u"ID_PRODUTO"_s);
  // A table the rows cannot go into fails now, before the clearing could take its rows.
  pVerificarTabelaDeProdutos(*tabela);
  PontoAntesDeMudar ponto(janela, *gBancoDoPrograma);
  if (apagar) {
    ponto.garantir();
    janela.definirProgresso(u"Zerando informações existentes..."_s, true);
    pZerarProdutos(*gBancoDoPrograma);
  }
  janela.definirProgresso(u"Importando arquivo..."_s, true);

  tpProduto produto;
  const int quantidade = janela.quantidadeDeArquivos();
  for (int i = 0; i < quantidade; ++i) {
    if (!janela.arquivoSelecionado(i)) continue;
    const QString nome = janela.nomeDoArquivo(i);
    // Always a separator, even after a folder that ends with one: "//" reads as "/".
    posicao = {janela.pastaDoArquivo(i) + u'/' + nome, 0};
    if (!fArquivoExiste(posicao.caminho, janela)) {
      janela.arquivoIgnorado(posicao.caminho);
      continue;
    }
    importarArquivo(janela, nome, *tabela, produto, posicao, ponto);
  }
  posicao = {};

  tabela->Close();
  gBancoDoPrograma->Close();
  gBancoDoPrograma.reset();
  if (apagar) {
    janela.definirProgresso(u"Compactando e raparando o bando de dados..."_s, true);
    pCompactarBanco(banco, QString(), janela, janela.relogio());
  }
  janela.pHabilitarControles(true);
  janela.definirPonteiro(JanelaImportacao::Ponteiro::Padrao);
  janela.mostrarMensagem(u"Importação realizada com sucesso."_s,
                         JanelaImportacao::Icone::Informacao);
}

void relatarErro(JanelaImportacao& janela, const Erro& erro, const Posicao& posicao) {
  janela.pHabilitarControles(true);
  janela.definirPonteiro(JanelaImportacao::Ponteiro::Padrao);
  janela.erroOcorrido(erro, posicao.caminho, posicao.linha);
  QString mensagem = mensagemDeErro(erro);
  // Where the run stopped, so that the user can find the line to mend.
  if (!posicao.caminho.isEmpty()) {
    mensagem += u"\nArquivo "_s + QFileInfo(posicao.caminho).fileName();
    if (posicao.linha > 0) mensagem += u", linha "_s + QString::number(posicao.linha);
  }
  janela.mostrarMensagem(mensagem, JanelaImportacao::Icone::Critico);
}

}  // namespace

QString mensagemBancoNaoEncontrado() {
  return u"O banco de dados "_s + QString::fromUtf16(kArquivoBanco) + u" não foi encontrado!"_s;
}

QString orientacaoBancoNaoEncontrado() {
  return u"Pasta procurada: "_s + QDir::currentPath() +
         u"\nPara criar um banco vazio nela, use: tarvo-paletra-cli criar-banco"_s;
}

QString mensagemDeErro(const Erro& erro) {
  return u"Ocorreu o erro "_s + QString::number(erro.numero()) + u" - "_s + erro.descricao();
}

void pImportarArquivos(JanelaImportacao& janela) {
  const QString banco = QString::fromUtf16(kArquivoBanco);
  if (!fArquivoExiste(banco, janela)) {
    janela.mostrarMensagem(mensagemBancoNaoEncontrado() + u'\n' + orientacaoBancoNaoEncontrado(),
                           JanelaImportacao::Icone::Critico);
    return;
  }

  std::unique_ptr<Recordset> tabela;
  Posicao posicao;
  // The price-list file closes with its reader on every path; the recordset and the database
  // are closed here on the error paths as well, so a failed run holds no file open.
  auto fechar = [&] {
    if (tabela && tabela->aberto()) tabela->Close();
    tabela.reset();
    gBancoDoPrograma.reset();
  };
  try {
    importar(janela, banco, tabela, posicao);
  } catch (const Erro& erro) {
    // A statement stopped because the program was closed: the close goes on, as at a yield.
    if (erro.numero() == erros::kCancelado) {
      fechar();
      throw ProgramaEncerrado{};
    }
    relatarErro(janela, erro, posicao);
    fechar();
  } catch (const std::bad_alloc&) {
    relatarErro(janela, Erro::doCatalogo(erros::kMemoriaInsuficiente), posicao);
    fechar();
  } catch (const ProgramaEncerrado&) {
    fechar();
    throw;
  }
}
