#include "TabelaAberta.h"

#include "DBEngine.h"

using namespace Qt::StringLiterals;

TabelaAberta TabelaAberta::abrir(const QString& nome) {
  TabelaAberta aberta;
  aberta.banco = DBEngine::OpenDatabase(nome, false, false);
  aberta.tabela = aberta.banco->OpenRecordset(u"PRODUTOS"_s);
  aberta.tabela->setIndex(u"ID_PRODUTO"_s);
  return aberta;
}
