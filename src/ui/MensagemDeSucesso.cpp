/*
 * Builds the body of the import's success box from the run's result and an optional price summary.
 * When no list was read, one opening line says why, chosen by the clearing and the skipped files.
 * Then up to kListasNaMensagem lists get a line of counts each, the rest are counted, and the
 * price line follows. Warnings for skipped files and for lists that gave no priced product come
 * after a blank line.
 */
#include "ui/MensagemDeSucesso.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString nomeDe(const QString& caminho) { return QFileInfo(caminho).fileName(); }

QString porcentagem(double valor) {
  // Brazilian Portuguese format with one decimal: 12.34 reads as "12,3%".
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 1) + u'%';
}

QString linhaDosPrecos(const comparacao::Resumo& precos) {
  const int64_t subiram = precos.de(comparacao::Tipo::Sobe);
  const int64_t cairam = precos.de(comparacao::Tipo::Desce);
  // Only rises and falls are counted; new and unchanged prices never appear in this line.
  if (subiram == 0 && cairam == 0) return u"Nenhum preço subiu ou caiu."_s;
  QStringList partes;
  if (subiram > 0) {
    partes << u"%1 subiram (em média %2)"_s.arg(subiram).arg(porcentagem(precos.mediaDaAlta));
  }
  if (cairam > 0) {
    // The mean of the falls is negative; "caíram" already says which way.
    partes << u"%1 caíram (em média %2)"_s.arg(cairam).arg(porcentagem(-precos.mediaDaQueda));
  }
  return u"Preços: "_s + partes.join(u", "_s) + u'.';
}

}  // namespace

QString corpoDaMensagemDeSucesso(const ResultadoDaImportacao& resumo,
                                 const std::optional<comparacao::Resumo>& precos) {
  QStringList linhas;
  if (resumo.arquivos.isEmpty()) {
    // With a price summary the removed count is named; without one the plain line below is used.
    if (resumo.zerou && precos) {
      // Every product the table held is one the clearing removed.
      linhas << u"A tabela foi esvaziada: %1 produto(s) removido(s); nenhuma lista foi importada."_s
                    .arg(precos->de(comparacao::Tipo::Removido));
    } else if (resumo.zerou) {
      linhas << u"A tabela foi esvaziada; nenhuma lista foi importada."_s;
    } else if (resumo.ignorados.isEmpty()) {
      linhas << u"Nenhuma lista estava selecionada; nada foi importado."_s;
    } else {
      linhas << u"Nenhuma lista foi importada."_s;
    }
  }
  // Had the limit been 5, seven lists would give five lines, then "e mais 2 listas".
  const qsizetype nomeadas = std::min<qsizetype>(resumo.arquivos.size(), kListasNaMensagem);
  for (qsizetype i = 0; i < nomeadas; ++i) {
    const ObservadorDaImportacao::ResumoArquivo& arquivo = resumo.arquivos[i];
    linhas << u"%1: %2 linhas, %3 novos, %4 atualizados"_s.arg(nomeDe(arquivo.caminho))
                  .arg(arquivo.linhas)
                  .arg(arquivo.incluidos)
                  .arg(arquivo.atualizados);
    if (arquivo.linhasCortadas > 0) linhas.last() += u", última linha cortada (não gravada)"_s;
  }
  if (resumo.arquivos.size() > nomeadas) {
    linhas << u"e mais %1 listas"_s.arg(resumo.arquivos.size() - nomeadas);
  }
  // Without a list read no price could move: the line would only repeat the first.
  if (precos && !resumo.arquivos.isEmpty()) linhas << linhaDosPrecos(*precos);

  QStringList avisos;
  for (const QString& ignorado : resumo.ignorados) {
    avisos << u"%1: não estava mais na pasta; não foi importada."_s.arg(nomeDe(ignorado));
  }
  for (const ObservadorDaImportacao::ResumoArquivo& arquivo : resumo.arquivos) {
    // A list whose rows added or updated nothing is flagged even when it had lines.
    if (arquivo.incluidos + arquivo.atualizados == 0) {
      avisos << u"%1: nenhum produto com preço encontrado; é mesmo uma tabela de preços Paletra?"_s
                    .arg(nomeDe(arquivo.caminho));
    }
  }
  QString texto = linhas.join(u'\n');
  if (!avisos.isEmpty()) texto += u"\n\n"_s + avisos.join(u'\n');
  return texto;
}

// The host appends this after the box of any run that changed the table and left a restore point.
QString linhaDoDesfazer() { return u"Ctrl+Z desfaz esta importação."_s; }
