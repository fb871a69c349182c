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
  const QStringList& chaves = produtos::definicao().camposDoIndice;
  const bool planilha = formato == FormatoDeExportacao::Planilha;
  const char separador = planilha ? ';' : ',';
  const auto escrever = [saida](const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida);
  };
  if (formato == FormatoDeExportacao::Json) {
    escrever("[");
  } else {
    escrever((planilha ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
             produtos::camposGravados().join(QChar::fromLatin1(separador)).toUtf8() + "\r\n");
  }
  QStringList valores;
  bool primeira = true;
  for (tabela->MoveFirst(); !tabela->Eof(); tabela->MoveNext()) {
    valores.clear();
    for (const QString& chave : chaves) valores << tabela->texto(chave);
    QByteArray preco = tabela->moeda(produtos::preco(), valores).paraTexto().toLatin1();
    QByteArray linha;
    if (formato == FormatoDeExportacao::Json) {
      linha = primeira ? "\n" : ",\n";
      linha += "{";
      for (qsizetype i = 0; i < chaves.size(); ++i) {
        linha += textoJson(chaves[i].toLower()) + ": " + textoJson(valores[i]) + ", ";
      }
      linha += "\"preco\": \"" + preco + "\"}";
    } else {
      for (const QString& valor : std::as_const(valores)) {
        linha += campoCsv(planilha ? inerte(valor) : valor, separador);
        linha += separador;
      }
      if (planilha) preco.replace('.', ',');
      linha += preco + "\r\n";
    }
    escrever(linha);
    primeira = false;
  }
  if (formato == FormatoDeExportacao::Json) escrever(primeira ? "]\n" : "\n]\n");
  tabela->Close();
  banco->Close();
  if (std::fflush(saida) != 0 || std::ferror(saida)) {
    throw Erro::doCatalogo(erros::kErroEntradaSaida).comMotivo(errno);
  }
}
