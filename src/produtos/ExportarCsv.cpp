/*
 * Reads the product table and writes it out. percorrerProdutos opens the database read-only and
 * walks the rows in index order, typing each value by its field's definition. exportarProdutos
 * turns the rows into CSV, spreadsheet CSV or JSON through one fwrite wrapper; the wrapper keeps
 * the first errno, and that stops the walk. exportarProdutosXlsx creates the .xlsx file only
 * inside the `aberta` callback, after the table is open.
 */
#include "produtos/ExportarCsv.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "planilha/PlanilhaXlsx.h"
#include "produtos/Produtos.h"

#include <algorithm>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Quotes only when needed: ab"c becomes "ab""c"; a field with no quote, separator or line break
// stays bare.
QByteArray campoCsv(const QString& texto, char separador) {
  QByteArray campo = texto.toUtf8();
  if (campo.contains('"') || campo.contains(separador) || campo.contains('\r') ||
      campo.contains('\n')) {
    campo.replace("\"", "\"\"");
    campo = '"' + campo + '"';
  }
  return campo;
}

// A text cell a spreadsheet would read as a formula (or, for "-" and "+", as a number or a
// formula) is made plain text by a leading apostrophe, the spreadsheets' own mark for it.
QString inerte(const QString& texto) {
  static const QString kInicioDeFormula = u"=+-@\t\r"_s;
  // Example: "=SOMA(A1)" becomes "'=SOMA(A1)"; an empty text stays empty.
  return !texto.isEmpty() && kInicioDeFormula.contains(texto.front()) ? u'\'' + texto : texto;
}

}  // namespace

QByteArray textoJson(const QString& texto) {
  static constexpr char kHex[] = "0123456789abcdef";
  QByteArray destino = "\"";
  // Works on UTF-8 bytes: bytes from 0x80 up pass through, so multi-byte characters stay whole,
  // and only bytes below 0x20 are escaped.
  for (const char byte : texto.toUtf8()) {
    const auto valor = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      destino += '\\';
      destino += byte;
    } else if (valor < 0x20) {
      destino += "\\u00";
      destino += kHex[valor >> 4];
      destino += kHex[valor & 0xf];
    } else {
      destino += byte;
    }
  }
  destino += '"';
  return destino;
}

void percorrerProdutos(DBEngine& motor, const std::function<void()>& aberta,
                       const std::function<bool(const std::vector<ValorDoProduto>&)>& cadaLinha) {
  std::unique_ptr<Database> banco = motor.OpenDatabase(DBEngine::Acesso::Leitura);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(produtos::tabela());
  tabela->setIndex(produtos::indice());
  // Called after the index is set and before any row is read.
  aberta();
  // The columns are the table's fields as its definition gives them: a field added there is
  // exported with no change here.
  const DefinicaoDeTabela& definicao = produtos::definicao();
  QStringList chaves;
  // Sized once and overwritten for each row.
  std::vector<ValorDoProduto> valores(definicao.campos.size());
  for (tabela->MoveFirst(); !tabela->Eof(); tabela->MoveNext()) {
    // The row's keys first: an amount that is no exact one is an error naming them.
    chaves.clear();
    for (const QString& chave : definicao.camposDoIndice) chaves << tabela->texto(chave);
    for (size_t i = 0; i < definicao.campos.size(); ++i) {
      const DefinicaoDeTabela::Campo& campo = definicao.campos[i];
      // A field with a declared size is read as text; one without a size is read as an amount.
      if (campo.tamanho.has_value()) {
        valores[i] = tabela->texto(campo.nome);
      } else {
        valores[i] = tabela->moeda(campo.nome, chaves);
      }
    }
    // A false from the callback only ends the walk; the table and the database are still closed
    // below.
    if (!cadaLinha(valores)) break;
  }
  tabela->Close();
  banco->Close();
}

void exportarProdutos(DBEngine& motor, std::FILE* saida, FormatoDeExportacao formato) {
  const DefinicaoDeTabela& definicao = produtos::definicao();
  const bool planilha = formato == FormatoDeExportacao::Planilha;
  const char separador = planilha ? ';' : ',';
  // The first write that fails ends the rows: its errno is the reason, which a later call
  // would overwrite.
  int erroDeEscrita = 0;
  const auto escrever = [saida, &erroDeEscrita](const QByteArray& bytes) {
    const auto tamanho = static_cast<size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, tamanho, saida) != tamanho && erroDeEscrita == 0) {
      // A short write may leave errno at 0; EIO then stands as the reason.
      erroDeEscrita = errno != 0 ? errno : EIO;
    }
  };
  const auto cabecalho = [&] {
    if (formato == FormatoDeExportacao::Json) {
      escrever("[");
    } else {
      QStringList nomes;
      for (const DefinicaoDeTabela::Campo& campo : definicao.campos) nomes << campo.nome;
      // The byte-order mark is written only for the spreadsheet format.
      escrever((planilha ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
               nomes.join(QChar::fromLatin1(separador)).toUtf8() + "\r\n");
    }
  };
  QByteArray linha;
  bool primeira = true;
  percorrerProdutos(motor, cabecalho, [&](const std::vector<ValorDoProduto>& valores) {
    // Two rows give "[\n{…},\n{…}\n]\n"; no rows give "[]\n".
    linha = formato == FormatoDeExportacao::Json ? (primeira ? "\n{" : ",\n{") : "";
    for (size_t i = 0; i < valores.size(); ++i) {
      const QString* texto = std::get_if<QString>(&valores[i]);
      const QString valor = texto ? *texto : std::get<Moeda>(valores[i]).paraTexto();
      if (formato == FormatoDeExportacao::Json) {
        if (i > 0) linha += ", ";
        linha += textoJson(definicao.campos[i].nome.toLower()) + ": " + textoJson(valor);
      } else {
        if (i > 0) linha += separador;
        if (texto) {
          linha += campoCsv(planilha ? inerte(valor) : valor, separador);
        } else {
          // An amount is written bare, with its "." turned into "," for the spreadsheet: "20.5000"
          // becomes "20,5000".
          linha += planilha ? QString(valor).replace(u'.', u',').toLatin1() : valor.toLatin1();
        }
      }
    }
    linha += formato == FormatoDeExportacao::Json ? "}" : "\r\n";
    escrever(linha);
    primeira = false;
    // Stops the walk at the first failed write.
    return erroDeEscrita == 0;
  });
  if (formato == FormatoDeExportacao::Json) escrever(primeira ? "]\n" : "\n]\n");
  // Buffered data can fail only at the flush, so it is checked unless a write already failed.
  if (erroDeEscrita == 0 && std::fflush(saida) != 0) erroDeEscrita = errno != 0 ? errno : EIO;
  if (erroDeEscrita != 0) {
    throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(erroDeEscrita);
  }
}

void exportarProdutosXlsx(DBEngine& motor, const QString& arquivo) {
  const DefinicaoDeTabela& definicao = produtos::definicao();
  std::vector<PlanilhaXlsx::Coluna> colunas;
  for (const DefinicaoDeTabela::Campo& campo : definicao.campos) {
    // Text columns get 0.9 characters of width per declared character, at least 12: a size of 10
    // gives 12 and a size of 30 gives 27; amounts keep the default of 14.
    colunas.push_back(campo.tamanho ? PlanilhaXlsx::Coluna{campo.nome, PlanilhaXlsx::Tipo::Texto,
                                                           std::max(12.0, *campo.tamanho * 0.9)}
                                    : PlanilhaXlsx::Coluna{campo.nome, PlanilhaXlsx::Tipo::Reais});
  }
  // Made once the table is open: a database that cannot be read leaves `arquivo` as it was.
  std::optional<PlanilhaXlsx> planilha;
  const auto aberta = [&] {
    // `aberta` runs once, so moving colunas is done a single time, and the file is created only
    // after the table has opened.
    planilha.emplace(arquivo);
    planilha->novaFolha(u"Produtos"_s, std::move(colunas));
  };
  std::vector<PlanilhaXlsx::Valor> celulas;
  percorrerProdutos(motor, aberta, [&](const std::vector<ValorDoProduto>& valores) {
    celulas.clear();
    for (const ValorDoProduto& valor : valores) {
      if (const QString* texto = std::get_if<QString>(&valor)) {
        celulas.emplace_back(*texto);
      } else {
        celulas.emplace_back(std::get<Moeda>(valor).emReais());
      }
    }
    planilha->linha(celulas);
    return true;
  });
  // planilha is engaged here, since percorrerProdutos calls `aberta` before the loop.
  planilha->fechar();
}
