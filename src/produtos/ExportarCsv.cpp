#include "produtos/ExportarCsv.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "produtos/Produtos.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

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
  return !texto.isEmpty() && kInicioDeFormula.contains(texto.front()) ? u'\'' + texto : texto;
}

}  // namespace

QByteArray textoJson(const QString& texto) {
  static constexpr char kHex[] = "0123456789abcdef";
  QByteArray destino = "\"";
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

void exportarProdutos(DBEngine& motor, std::FILE* saida, FormatoDeExportacao formato) {
  std::unique_ptr<Database> banco = motor.OpenDatabase(false, true);
  std::unique_ptr<Recordset> tabela = banco->OpenRecordset(produtos::tabela());
  tabela->setIndex(produtos::indice());
  // The columns are the table's fields as its definition gives them: a field added there is
  // exported with no change here.
  const DefinicaoDeTabela& definicao = produtos::definicao();
  const bool planilha = formato == FormatoDeExportacao::Planilha;
  const char separador = planilha ? ';' : ',';
  // The first write that fails ends the rows: its errno is the reason, which a later call
  // would overwrite.
  int erroDeEscrita = 0;
  const auto escrever = [saida, &erroDeEscrita](const QByteArray& bytes) {
    const auto tamanho = static_cast<size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, tamanho, saida) != tamanho && erroDeEscrita == 0) {
      erroDeEscrita = errno != 0 ? errno : EIO;
    }
  };
  if (formato == FormatoDeExportacao::Json) {
    escrever("[");
  } else {
    QStringList nomes;
    for (const DefinicaoDeTabela::Campo& campo : definicao.campos) nomes << campo.nome;
    escrever((planilha ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
             nomes.join(QChar::fromLatin1(separador)).toUtf8() + "\r\n");
  }
  QStringList chaves;
  QByteArray linha;
  bool primeira = true;
  for (tabela->MoveFirst(); !tabela->Eof() && erroDeEscrita == 0; tabela->MoveNext()) {
    // The row's keys first: an amount that is no exact one is an error naming them.
    chaves.clear();
    for (const QString& chave : definicao.camposDoIndice) chaves << tabela->texto(chave);
    linha = formato == FormatoDeExportacao::Json ? (primeira ? "\n{" : ",\n{") : "";
    for (size_t i = 0; i < definicao.campos.size(); ++i) {
      const DefinicaoDeTabela::Campo& campo = definicao.campos[i];
      const bool ehTexto = campo.tamanho.has_value();
      const QString valor =
          ehTexto ? tabela->texto(campo.nome) : tabela->moeda(campo.nome, chaves).paraTexto();
      if (formato == FormatoDeExportacao::Json) {
        if (i > 0) linha += ", ";
        linha += textoJson(campo.nome.toLower()) + ": " + textoJson(valor);
      } else {
        if (i > 0) linha += separador;
        if (ehTexto) {
          linha += campoCsv(planilha ? inerte(valor) : valor, separador);
        } else {
          linha += planilha ? QString(valor).replace(u'.', u',').toLatin1() : valor.toLatin1();
        }
      }
    }
    linha += formato == FormatoDeExportacao::Json ? "}" : "\r\n";
    escrever(linha);
    primeira = false;
  }
  if (formato == FormatoDeExportacao::Json) escrever(primeira ? "]\n" : "\n]\n");
  tabela->Close();
  banco->Close();
  if (erroDeEscrita == 0 && std::fflush(saida) != 0) erroDeEscrita = errno != 0 ? errno : EIO;
  if (erroDeEscrita != 0) {
    throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(erroDeEscrita);
  }
}
