/*
 * Opens the product database for writing with the default wait, then a recordset on PRODUTOS with
 * its index set, and returns both together.
 */
#include "TabelaAberta.h"

#include "database/sqlite/SqliteEngine.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

TabelaAberta TabelaAberta::abrir(const QString& nome) {
  TabelaAberta aberta;
  aberta.banco = sqlite::abrirArquivo(nome, DBEngine::Acesso::Escrita, DBEngine::kEsperaPadrao);
  aberta.tabela = aberta.banco->OpenRecordset(produtos::tabela());
  aberta.tabela->setIndex(produtos::indice());
  return aberta;
}
