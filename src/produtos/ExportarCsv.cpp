#include "produtos/ExportarCsv.h"

#include "database/Erro.h"
#include "database/Erros.h"
#include "produtos/Produtos.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray campoCsv(const QString& texto) {
  QByteArray campo = texto.toUtf8();
  if (campo.contains('"') || campo.contains(',') || campo.contains('\r') || campo.contains('\n')) {
    campo.replace("\"", "\"\"");
    campo = '"' + campo + '"';
  }
  return campo;
}

}  // namespace

void exportarProdutosCsv(DBEngine& motor, std::FILE* saida) {
  std::unique_ptr<Database> banco = motor.OpenDatabase(false, true);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(produtos::tabela());
  tabela->setIndex(produtos::indice());
  const QStringList& chaves = produtos::definicao().camposDoIndice;
  std::fputs((produtos::camposGravados().join(u',').toUtf8() + "\r\n").constData(), saida);
  QStringList valores;
  for (tabela->MoveFirst(); !tabela->Eof(); tabela->MoveNext()) {
    valores.clear();
    QByteArray linha;
    for (const QString& chave : chaves) {
      valores << tabela->texto(chave);
      linha += campoCsv(valores.last());
      linha += ',';
    }
    linha += tabela->moeda(produtos::preco(), valores).paraTexto().toLatin1();
    linha += "\r\n";
    std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), saida);
  }
  tabela->Close();
  banco->Close();
  if (std::fflush(saida) != 0) throw Erro::doCatalogo(erros::kErroEntradaSaida);
}
