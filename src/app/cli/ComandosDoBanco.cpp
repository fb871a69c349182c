/*
 * Creates the products database, or updates the table of one that exists, and exports its
 * products. Each command reports success on standard output. Any Erro raised becomes falhar's
 * message and code.
 */
#include "app/cli/Executores.h"

#include "app/cli/Saida.h"
#include "produtos/CriarBanco.h"
#include "produtos/ExportarCsv.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace cli {

int criarBanco(Contexto& contexto, const Chamada& chamada) {
  // Updating needs an existing database; plain creation skips the check and leaves any failure to
  // criarBancoProdutos.
  if (chamada.lidos.tem(u"atualizar"_s)) {
    SemEventos semEventos;
    if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
    bool mudou = false;
    try {
      mudou = atualizarBancoProdutos(*contexto.motor);
    } catch (const Erro& erro) {
      return falhar(erro);
    }
    saida::linha(stdout, u"Tabela PRODUTOS de "_s + contexto.motor->nome() +
                             (mudou ? u" atualizada: as chaves comparam-se ignorando só "
                                      u"maiúsculas e minúsculas."_s
                                    : u" já compara as chaves como esta versão; nada mudou."_s));
    return kSucesso;
  }
  try {
    criarBancoProdutos(*contexto.motor);
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  saida::linha(stdout, u"Banco de dados "_s + contexto.motor->nome() + u" criado."_s);
  return kSucesso;
}

int exportar(Contexto& contexto, const Chamada& chamada) {
  const argumentos::Lidos& lidos = chamada.lidos;
  // The flags are added as integers, so two or more of them give a sum above 1. The usage error
  // then comes before the database is touched.
  if (lidos.tem(u"planilha"_s) + lidos.tem(u"json"_s) + lidos.tem(u"xlsx"_s) > 1) {
    return uso(u"escolha um formato só: --planilha, --json ou --xlsx"_s, chamada.nome);
  }
  // With no flag the format is CSV. With --xlsx this value goes unused, since the file path is
  // taken instead.
  const FormatoDeExportacao formato = lidos.tem(u"planilha"_s) ? FormatoDeExportacao::Planilha
                                      : lidos.tem(u"json"_s)   ? FormatoDeExportacao::Json
                                                               : FormatoDeExportacao::Csv;
  SemEventos semEventos;
  if (!contexto.motor->existe(semEventos)) return semBanco(contexto);
  try {
    if (lidos.tem(u"xlsx"_s)) {
      exportarProdutosXlsx(*contexto.motor, lidos.valor(u"xlsx"_s));
    } else {
      exportarProdutos(*contexto.motor, stdout, formato);
    }
  } catch (const Erro& erro) {
    return falhar(erro);
  }
  return kSucesso;
}

}  // namespace cli
