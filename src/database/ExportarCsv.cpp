/*
 * Writes the product table as CSV. One read-only statement walks the rows in the order of
 * ID_PRODUTO. Each row becomes one output line: the four key texts pass through campoCsv, and the
 * price goes through precoDaLinha, which refuses any stored value that is not an exact amount.
 */
#include "ExportarCsv.h"

#include "DBEngine.h"
#include "Erro.h"
#include "Erros.h"
#include "Moeda.h"
#include "Sqlite.h"

using namespace Qt::StringLiterals;

namespace {

// Only a field holding a quote, comma, CR or LF is enclosed in quotes, with each inner quote
// doubled: a"b becomes "a""b". A NULL column comes with no bytes and gives an empty field.
QByteArray campoCsv(const unsigned char* texto, int bytes) {
  QByteArray campo(reinterpret_cast<const char*>(texto), bytes);
  if (campo.contains('"') || campo.contains(',') || campo.contains('\r') || campo.contains('\n')) {
    campo.replace("\"", "\"\"");
    campo = '"' + campo + '"';
  }
  return campo;
}

// The price of the current row. Prices are integers of ten-thousandths; another program may
// have stored something else, which is converted only when exact, and is otherwise an error
// naming the row: never a wrong number.
Moeda precoDaLinha(sqlite3_stmt* linhas, int coluna) {
  switch (sqlite3_column_type(linhas, coluna)) {
    case SQLITE_INTEGER:
      return Moeda::deDezMilesimos(sqlite3_column_int64(linhas, coluna));
    case SQLITE_FLOAT:
      if (auto preco = Moeda::deReal(sqlite3_column_double(linhas, coluna))) return *preco;
      break;
    default:
      break;
  }
  QStringList chaves;
  for (int i = 0; i < coluna; ++i) {
    chaves << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(linhas, i)));
  }
  // Indexed by SQLite's type codes 1 to 5; only TEXT and REAL also show their value, as in TEXT
  // 'abc'.
  const char* tipos[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
  const int tipo = sqlite3_column_type(linhas, coluna);
  QString valor = QString::fromLatin1(tipos[tipo]);
  if (tipo == SQLITE_TEXT || tipo == SQLITE_FLOAT) {
    valor += u" '"_s +
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(linhas, coluna))) +
             u"'"_s;
  }
  throw Erro(erros::kTiposIncompativeis, erros::descricao(erros::kTiposIncompativeis) +
                                             u": o preço do produto ("_s + chaves.join(u", "_s) +
                                             u") é "_s + valor + u", não um valor monetário"_s);
}

}  // namespace

void exportarProdutosCsv(const QString& banco, std::FILE* saida) {
  sqlite::Conexao conexao = sqlite::abrir(banco, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  sqlite3* db = conexao.get();
  // A writer holding the lock makes the read wait up to the engine's usual time instead of failing
  // at once.
  sqlite3_busy_timeout(db, static_cast<int>(DBEngine::kEsperaPadrao.count()));
  // INDEXED BY makes preparing fail when the table has no ID_PRODUTO index, rather than reading
  // the rows in some other order.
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
    // Ten-thousandths 123450 print as 12.3450. The text is ASCII, so Latin-1 loses nothing.
    linha += precoDaLinha(linhas.get(), 4).paraTexto().toLatin1();
    linha += "\r\n";
    std::fwrite(linha.constData(), 1, static_cast<size_t>(linha.size()), saida);
  }
  // The loop stops on SQLITE_DONE or on the step's error code; either way the code goes to
  // sqlite::check.
  sqlite::check(db, rc, banco);
  // Writes to the stream are buffered, so a failing disk may show only at this flush.
  if (std::fflush(saida) != 0) throw Erro::doCatalogo(erros::kErroEntradaSaida);
}
