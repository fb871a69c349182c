#include "app/cli/Ajuda.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

constexpr QStringView kInicio =
    u"Uso: tarvo-paletra-cli [--banco DESTINO] COMANDO [OPÇÕES]\n"
    u"\n"
    u"Importa as tabelas de preços Paletra para a tabela PRODUTOS do banco de dados\n"
    u"Paletra.mdb da pasta atual, como a ferramenta com janela.\n"
    u"\n"
    u"Comandos:\n";

constexpr QStringView kFim =
    u"\n"
    u"Opções:\n"
    u"  --banco DESTINO  o banco a usar: um arquivo, ou um servidor PostgreSQL\n"
    u"                   (postgresql://máquina/banco ou \"host=... dbname=...\");\n"
    u"                   sem ela, TARVO_BANCO, a chave \"Banco Paletra\" da seção\n"
    u"                   Tintas de $XDG_CONFIG_HOME/Tarvo.ini (~/.config) ou\n"
    u"                   Paletra.mdb na pasta atual; a senha vai em ~/.pgpass ou\n"
    u"                   em TARVO_BANCO, não aqui, onde outros usuários a veem\n"
    u"  -h, --help       mostra esta ajuda (depois de um comando, a ajuda dele)\n"
    u"  -V, --version    mostra a versão\n"
    u"\n"
    u"Antes de mudar a tabela, cada importação guarda um ponto de restauração em\n"
    u"Paletra.pontos/ (os 10 mais recentes; a chave \"Pontos de restauracao\" da seção\n"
    u"Tintas de $XDG_CONFIG_HOME/Tarvo.ini muda o número, 0 desliga).\n"
    u"\n"
    u"Saída: 0 em caso de sucesso, 1 em caso de falha, 2 para uso incorreto,\n"
    u"128+N quando encerrado pelo sinal N (130 com Ctrl+C; as linhas já gravadas\n"
    u"permanecem).\n";

// The help's lines fit a terminal of 80 columns, the cursor's last one left free.
constexpr qsizetype kUltimaColuna = 79;

// The commands' column in the program's help: indented by two, the summaries after it.
constexpr qsizetype kRecuo = 2;
constexpr qsizetype kColuna = 30;
constexpr qsizetype kEntreColunas = 2;
// Under "tarvo-paletra-cli" of "Uso: tarvo-paletra-cli".
constexpr qsizetype kRecuoDoUso = 4;

QString comUso(const Comando& comando, QStringView argumentos) {
  QString linha = comando.nome.toString();
  if (!argumentos.isEmpty()) linha.append(u' ').append(argumentos);
  return linha;
}

// "Uso: ..." with the command's arguments, broken before a group ("[...]" or a word) that would
// pass the last column, the next lines indented under the first argument, or under the
// program's name when a group would not fit there either.
QString linhaDeUso(const Comando& comando) {
  const QString inicio = u"Uso: tarvo-paletra-cli "_s + comando.nome.toString();
  QStringList grupos;
  int profundidade = 0;
  QString grupo;
  for (const QChar c : comando.argumentos) {
    if (c == u' ' && profundidade == 0) {
      if (!grupo.isEmpty()) grupos << grupo;
      grupo.clear();
      continue;
    }
    if (c == u'[') ++profundidade;
    if (c == u']') --profundidade;
    grupo += c;
  }
  if (!grupo.isEmpty()) grupos << grupo;
  QString texto = inicio;
  qsizetype coluna = inicio.size();
  for (const QString& g : grupos) {
    if (coluna + 1 + g.size() > kUltimaColuna) {
      const qsizetype recuo =
          inicio.size() + 1 + g.size() > kUltimaColuna ? kRecuoDoUso : inicio.size();
      texto += u'\n' + QString(recuo, u' ');
      coluna = recuo;
    }
    texto += u' ' + g;
    coluna += 1 + g.size();
  }
  return texto;
}

}  // namespace

QString ajudaDoPrograma() {
  QString texto = kInicio.toString();
  const QString recuoDoResumo(kRecuo + kColuna + kEntreColunas, u' ');
  for (const Comando& comando : comandos()) {
    const QStringView argumentos =
        comando.argumentosNaLista.isEmpty() ? comando.argumentos : comando.argumentosNaLista;
    texto += QString(kRecuo, u' ') + comUso(comando, argumentos).leftJustified(kColuna) +
             QString(kEntreColunas, u' ');
    texto += comando.resumo.toString().replace(u'\n', u"\n"_s + recuoDoResumo) + u'\n';
  }
  texto += kFim;
  return texto;
}

QString ajudaDe(const Comando& comando) {
  QString texto = linhaDeUso(comando) + u"\n\n"_s;
  texto += comando.ajuda;
  return texto;
}

}  // namespace cli
