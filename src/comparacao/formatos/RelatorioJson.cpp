#include "comparacao/formatos/RelatorioJson.h"

#include "produtos/ExportarCsv.h"

#include "base/Erro.h"
#include "base/Erros.h"

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

// A JSON string in UTF-8, escaped as the export escapes its own.
void acrescentarTexto(QByteArray& destino, const QString& texto) { destino += textoJson(texto); }

void acrescentarPreco(QByteArray& destino, const std::optional<Moeda>& valor) {
  if (valor)
    destino += '"' + valor->paraTexto().toLatin1() + '"';
  else
    destino += "null";
}

void escrever(std::FILE* saida, const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
}

}  // namespace

void escreverJson(const Comparacao& comparacao, std::FILE* saida) {
  const Resumo resumo = comparacao.resumo();
  QByteArray trecho = "{\"resumo\": {";
  for (int i = 0; i < kTipos; ++i) {
    const auto tipo = static_cast<Tipo>(i);
    if (i > 0) trecho += ", ";
    acrescentarTexto(trecho, nomeDoTipo(tipo));
    trecho += ": " + QByteArray::number(resumo.de(tipo));
  }
  trecho += "}, \"erro\": ";
  if (const std::optional<Interrupcao>& parada = comparacao.interrupcao()) {
    trecho += "{\"numero\": " + QByteArray::number(parada->numero) + ", \"arquivo\": ";
    acrescentarTexto(trecho, parada->arquivo);
    trecho += ", \"linha\": " + QByteArray::number(parada->linha) + '}';
  } else {
    trecho += "null";
  }
  trecho += ", \"mudancas\": [";
  escrever(saida, trecho);

  bool primeira = true;
  comparacao.percorrer([&](const Mudanca& mudanca) {
    if (mudanca.tipo == Tipo::Igual) return;
    trecho = primeira ? "\n  {\"tipo\": " : ",\n  {\"tipo\": ";
    primeira = false;
    acrescentarTexto(trecho, nomeDoTipo(mudanca.tipo));
    trecho += ", \"acabamento\": ";
    acrescentarTexto(trecho, mudanca.acabamento);
    trecho += ", \"codigo\": ";
    acrescentarTexto(trecho, mudanca.codigo);
    trecho += ", \"cor\": ";
    acrescentarTexto(trecho, mudanca.cor);
    trecho += ", \"embalagem\": ";
    acrescentarTexto(trecho, mudanca.embalagem);
    trecho += ", \"antes\": ";
    acrescentarPreco(trecho, mudanca.antes);
    trecho += ", \"depois\": ";
    acrescentarPreco(trecho, mudanca.depois);
    trecho += '}';
    escrever(saida, trecho);
  });
  escrever(saida, primeira ? "]}\n" : "\n]}\n");
  if (std::fflush(saida) != 0 || std::ferror(saida))
    throw Erro::doCatalogo(erros::kErroEntradaSaida);
}

}  // namespace comparacao
