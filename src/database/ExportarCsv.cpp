#include "ExportarCsv.h"

#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"
#include "Moeda.h"
#include "Sqlite.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray campoCsv(const unsigned char* texto, int bytes) {
  QByteArray campo(reinterpret_cast<const char*>(texto), bytes);
  if (campo.contains('"') || campo.contains(',') || campo.contains('\r') || campo.contains('\n')) {
    campo.replace("\"", "\"\"");
    campo = '"' + campo + '"';
  }
  return campo;
}

}  // namespace

void exportarProdutosCsv(const QString& banco, std::FILE* saida) {
  sqlite::Conexao conexao = sqlite::abrir(banco, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  sqlite3* db = conexao.get();
  sqlite3_busy_timeout(db, static_cast<int>(DBEngine::kEsperaPadrao.count()));
  sqlite::Instrucao linhas = sqlite::preparar(
      db,
      u"SELECT Acabamento, Codigo, Cor, Embalagem, Preco FROM PRODUTOS INDEXED BY ID_PRODUTO "
      u"ORDER BY Acabamento, Codigo, Cor, Embalagem"_s,
      banco);
  std::fputs("Acabamento,Codigo,Cor,Embalagem,Preco\r\n", saida);
  int rc;
  while ((rc = sqlite3_step(linhas.get())) == SQLITE_ROW) {
    QByteArray linha;
    for (int coluna = 0; coluna < 4; ++coluna) {
      linha += campoCsv(sqlite3_column_text(linhas.get(), coluna),
                        sqlite3_column_bytes(linhas.get(), coluna));
      linha += ',';
    }
    linha += Moeda::deDezMilesimos(sqlite3_column_int64(linhas.get(), 4)).paraTexto().toLatin1();
    linha += "\r\n";
    std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), saida);
  }
  sqlite::check(db, rc, banco);
  if (std::fflush(saida) != 0) throw Erro::doCatalogo(erros::kErroEntradaSaida);
}
