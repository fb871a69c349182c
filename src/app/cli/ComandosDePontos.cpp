/*
 * Lists the restore points kept for the products table and puts one back. Both commands first make
 * sure the database exists, and answer semBanco when it does not. They then turn any Erro from the
 * engine into falhar's message and code, and otherwise end with kSucesso. The list is printed
 * either as JSON for scripts or as a fixed-width table for people.
 */
#include "app/cli/Executores.h"

#include "app/cli/Saida.h"
#include "produtos/ExportarCsv.h"
#include "produtos/Produtos.h"
#include "produtos/RestauracaoDePonto.h"

#include <QLocale>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Sizes use the Brazilian Portuguese locale, so the unit and decimal comma follow it. A point
// whose size could not be read never reaches here.
QString tamanhoLegivel(int64_t bytes) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes);
}

// For scripts: the fields named in the manual page, the time in ISO 8601 and UTC, the size in
// bytes; null for what could not be read.
void escreverPontosJson(const std::vector<DBEngine::Ponto>& todos) {
  QByteArray texto = "[";
  for (const DBEngine::Ponto& ponto : todos) {
    // A size above 1 means an object already follows the "[", so only the objects after the first
    // get a comma.
    texto += texto.size() > 1 ? ",\n" : "\n";
    texto +=
        "{\"nome\": " + textoJson(ponto.nome) + ", \"data\": " +
        (ponto.quando.isValid() ? textoJson(ponto.quando.toUTC().toString(Qt::ISODate))
                                : QByteArray("null")) +
        ", \"linhas\": " + (ponto.linhas ? QByteArray::number(*ponto.linhas) : QByteArray("null")) +
        ", \"bytes\": " + (ponto.bytes ? QByteArray::number(*ponto.bytes) : QByteArray("null")) +
        '}';
  }
  // An empty list closes on the same line as "[]\n"; a filled one puts "]" on a line of its own.
  texto += todos.empty() ? "]\n" : "\n]\n";
  // The bytes are written as built, with no translation, so the JSON stays exactly what was
  // assembled.
  std::fwrite(texto.constData(), 1, static_cast<size_t>(texto.size()), stdout);
}

void escreverPontos(const std::vector<DBEngine::Ponto>& todos) {
  // A negative width pads on the right and so left-aligns the text; a positive one right-aligns
  // it. The header and every row share the widths 25, 19, 10 and 10, so the columns line up.
  saida::linha(stdout, u"%1  %2  %3  %4"_s.arg(u"PONTO"_s, -25)
                           .arg(u"DATA"_s, -19)
                           .arg(u"LINHAS"_s, 10)
                           .arg(u"TAMANHO"_s, 10));
  for (const DBEngine::Ponto& ponto : todos) {
    saida::linha(stdout, u"%1  %2  %3  %4"_s.arg(ponto.nome, -25)
                             .arg(ponto.quando.toString(u"dd/MM/yyyy HH:mm:ss"_s), -19)
                             .arg(ponto.linhas ? QString::number(*ponto.linhas) : u"ilegível"_s, 10)
                             .arg(ponto.bytes ? tamanhoLegivel(*ponto.bytes) : u"-"_s, 10));
  }
}

}  // namespace

int pontos(Contexto& contexto, const Chamada& chamada) {
  SemEventos semEventos;
  // semEventos is reused by the existence check, which runs before anything is read.
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  std::vector<DBEngine::Ponto> todos;
  try {
    todos = contexto.motor->listarPontos(produtos::tabela());
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  // With --json an empty list still prints "[]", so a script can always parse the output; the "no
  // points" sentence is for the table only.
  if (chamada.lidos.tem(u"json"_s)) {
    escreverPontosJson(todos);
  } else if (todos.empty()) {
    saida::linha(stdout, u"Não há pontos de restauração de "_s + contexto.motor->nome());
  } else {
    escreverPontos(todos);
  }
  return kSucesso;
}

int restaurar(Contexto& contexto, const Chamada& chamada) {
  const QStringList& posicionais = chamada.lidos.posicionais;
  // "restaurar ''" or "restaurar --" left a name out by mistake (an unset variable, say):
  // only a command without any argument means the newest point.
  if (chamada.comArgumentos && posicionais.value(0).isEmpty()) {
    return uso(u"restaurar: o PONTO dado está vazio; sem argumentos, restaura o mais recente"_s,
               chamada.nome);
  }
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  try {
    const DBEngine::Restauracao feita =
        restauracao::restaurar(*contexto.motor, posicionais.value(0),
                               contexto.configuracoes.pontosDeRestauracao(), semEventos);
    // The message names the point that keeps the state from before the restore, so the command
    // shown undoes this one.
    saida::linha(stdout, u"Ponto "_s + feita.restaurado.nome + u" restaurado em "_s +
                             contexto.motor->nome() + u". O estado anterior ficou no ponto "_s +
                             feita.anterior.nome +
                             u" (desfaça com: tarvo-paletra-cli restaurar "_s +
                             feita.anterior.nome + u")."_s);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return kSucesso;
}

}  // namespace cli
