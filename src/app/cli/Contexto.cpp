#include "app/cli/Contexto.h"

#include "app/cli/Saida.h"
#include "base/Erros.h"
#include "database/motores/Motores.h"
#include "import/ImportarArquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace cli {

int falhar(const Erro& erro, const QString& onde) {
  if (std::ferror(stdout) && saida::leitorFechou()) return kSucesso;
  const QString texto = mensagemDeErro(erro) + saida::motivo(erro);
  saida::erro(onde.isEmpty() ? texto : saida::nomeNaMensagem(onde) + u": "_s + texto);
  return kFalha;
}

int uso(const QString& problema, const QString& comando) {
  saida::erro(problema);
  saida::linha(stderr, u"Use 'tarvo-paletra-cli "_s +
                           (comando.isEmpty() ? QString() : comando + u' ') +
                           u"--help' para ver o uso."_s);
  return kUso;
}

int semBanco(const Contexto& contexto) {
  const QString nome = contexto.motor->nome();
  const QString pasta = QFileInfo(contexto.destino).absolutePath();
  if (!ehServidor(contexto.destino) && !QFileInfo(pasta).isDir()) {
    // criar-banco would fail there too, with this error: the path is what to mend.
    const Erro semPasta = Erro::comDetalhe(erros::kCaminhoNaoEncontrado, pasta).comMotivo(ENOENT);
    saida::erro(mensagemBancoNaoEncontrado(nome) + u' ' + mensagemDeErro(semPasta) +
                saida::motivo(semPasta) + u'.');
    return kFalha;
  }
  // One line: the guidance's line breaks end its sentences.
  QString orientacao = orientacaoBancoNaoEncontrado(nome).replace(u"\n"_s, u". "_s);
  // The command to copy must create the database that was asked for, not the default one.
  if (!contexto.bancoDado.isEmpty()) {
    const QString padrao = u"tarvo-paletra-cli criar-banco"_s;
    const QString comBanco =
        u"tarvo-paletra-cli --banco "_s + destinoNoComando(contexto.bancoDado) + u" criar-banco"_s;
    if (orientacao.contains(padrao)) {
      orientacao.replace(padrao, comBanco);
    } else {
      orientacao += u" Para criá-lo, use: "_s + comBanco;
    }
  }
  saida::erro(mensagemBancoNaoEncontrado(nome) + u' ' + orientacao);
  return kFalha;
}

QString pastaDasCopias(const Contexto& contexto) {
  if (ehServidor(contexto.destino)) return QDir::tempPath();
  // A database on media the tool cannot write (a disc) is still read: `comparar -` there.
  const QString pasta = QFileInfo(contexto.destino).absolutePath();
  return ::access(QFile::encodeName(pasta).constData(), W_OK) == 0 ? pasta : QDir::tempPath();
}

}  // namespace cli
