/*
 * Reads a spreadsheet file back for tests without a spreadsheet library. The whole file is loaded,
 * each needed member is found through the zip central directory, inflated with zlib and parsed
 * with QXmlStreamReader. lerXlsx first maps relationship ids to sheet members and style indexes to
 * number format codes. It then reads each sheet named in the workbook, in the workbook's order,
 * into rows of cells with type, value and format. A missing member, a truncated record, a bad
 * deflate stream or an XML error ends in std::runtime_error.
 */
#include "LerXlsx.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Reads a little-endian unsigned number of `bytes` bytes, as zip records store them: bytes 0x34
// then 0x12 give 0x1234. The range is checked first, so a record cut short throws instead of
// reading past the data.
uint32_t numero(const QByteArray& dados, qsizetype onde, int bytes) {
  if (onde < 0 || onde + bytes > dados.size()) throw std::runtime_error("zip truncado");
  uint32_t valor = 0;
  for (int i = bytes - 1; i >= 0; --i)
    valor = (valor << 8) | static_cast<unsigned char>(dados[onde + i]);
  return valor;
}

// A member of a zip file, found through its central directory (small files only: no zip64
// offsets) and inflated.
QByteArray membro(const QByteArray& zip, const QString& nome) {
  // The end record of the central directory is searched from the back, since it lies at the end of
  // the file. Its entry count and the directory's start are read at their fixed offsets in the zip
  // format.
  const qsizetype fim = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (fim < 0) throw std::runtime_error("sem diretório central");
  const uint32_t entradas = numero(zip, fim + 10, 2);
  qsizetype onde = numero(zip, fim + 16, 4);
  // Each central entry has a fixed 46-byte part followed by the name, extra field and comment,
  // whose lengths give the start of the next entry.
  for (uint32_t i = 0; i < entradas; ++i) {
    const uint32_t metodo = numero(zip, onde + 10, 2);
    const uint32_t tamanho = numero(zip, onde + 24, 4);
    const uint32_t tamanhoDoNome = numero(zip, onde + 28, 2);
    const qsizetype seguinte =
        onde + 46 + tamanhoDoNome + numero(zip, onde + 30, 2) + numero(zip, onde + 32, 2);
    // Names are compared as exact UTF-8 bytes, so the match is case-sensitive.
    if (zip.mid(onde + 46, tamanhoDoNome) != nome.toUtf8()) {
      onde = seguinte;
      continue;
    }
    const qsizetype local = numero(zip, onde + 42, 4);
    // The data follows the local header's 30 fixed bytes, its name and its extra field. Those
    // lengths can differ from the central entry's, so they are read again here.
    const qsizetype dados = local + 30 + numero(zip, local + 26, 2) + numero(zip, local + 28, 2);
    // Method 0 is stored, uncompressed data, returned as it is.
    if (metodo == 0) return zip.mid(dados, tamanho);
    // The output buffer is sized to the uncompressed size from the central entry.
    QByteArray saida(static_cast<qsizetype>(tamanho), '\0');
    z_stream fluxo{};
    // Negative window bits make zlib inflate raw deflate data with no zlib header, which is how
    // zip members hold it.
    if (inflateInit2(&fluxo, -MAX_WBITS) != Z_OK) throw std::runtime_error("zlib");
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + dados));
    fluxo.avail_in = static_cast<uInt>(zip.size() - dados);
    fluxo.next_out = reinterpret_cast<Bytef*>(saida.data());
    fluxo.avail_out = tamanho;
    // A single Z_FINISH call must inflate the whole member into the buffer. Anything short of
    // Z_STREAM_END, such as a buffer too small, is reported as corrupt.
    const int resultado = inflate(&fluxo, Z_FINISH);
    inflateEnd(&fluxo);
    if (resultado != Z_STREAM_END) throw std::runtime_error("membro corrompido");
    return saida;
  }
  throw std::runtime_error("membro ausente: " + nome.toStdString());
}

// "C" is 2, "AA" 26.
int indiceDaColuna(QStringView referencia) {
  int indice = 0;
  for (const QChar letra : referencia) {
    if (!letra.isLetter()) break;
    // A reference such as "C7" is read up to its first non-letter: C gives 3 and AA gives 26 + 1 =
    // 27. The result is zero-based.
    indice = indice * 26 + (letra.unicode() - u'A' + 1);
  }
  return indice - 1;
}

// The number format code of each cell style, by its index.
std::vector<QString> formatosDosEstilos(const QByteArray& estilos) {
  // Built-in number formats that styles can name without declaring them; numFmt elements add or
  // replace entries.
  QHash<QString, QString> codigos{{u"0"_s, u"General"_s},
                                  {u"3"_s, u"#,##0"_s},
                                  {u"9"_s, u"0%"_s},
                                  {u"10"_s, u"0.00%"_s},
                                  {u"49"_s, u"@"_s}};
  std::vector<QString> formatos;
  // The flag keeps xf entries outside cellXfs, such as those in cellStyleXfs, out of the list, so
  // a cell's style index s points at the right entry.
  bool dentroDosXf = false;
  QXmlStreamReader xml(estilos);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == u"cellXfs") dentroDosXf = false;
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes atributos = xml.attributes();
    if (xml.name() == u"numFmt") {
      codigos.insert(atributos.value(u"numFmtId"_s).toString(),
                     atributos.value(u"formatCode"_s).toString());
    } else if (xml.name() == u"cellXfs") {
      dentroDosXf = true;
    } else if (xml.name() == u"xf" && dentroDosXf) {
      // An unknown format id gives an empty code.
      formatos.push_back(codigos.value(atributos.value(u"numFmtId"_s).toString()));
    }
  }
  return formatos;
}

FolhaLida lerFolha(const QByteArray& conteudo, const std::vector<QString>& formatos) {
  FolhaLida folha;
  QXmlStreamReader xml(conteudo);
  std::vector<CelulaLida>* linha = nullptr;
  CelulaLida* celula = nullptr;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes atributos = xml.attributes();
    if (xml.name() == u"pane") {
      // The header counts as frozen only when the pane splits after exactly one row and its state
      // is frozen.
      folha.cabecalhoFixo =
          atributos.value(u"ySplit"_s) == u"1" && atributos.value(u"state"_s) == u"frozen";
    } else if (xml.name() == u"autoFilter") {
      folha.filtro = atributos.value(u"ref"_s).toString();
    } else if (xml.name() == u"row") {
      // linha always points at the newest row. celula is reset, so a value that comes before the
      // row's first cell is ignored.
      linha = &folha.linhas.emplace_back();
      celula = nullptr;
    } else if (xml.name() == u"c" && linha) {
      const auto indice = static_cast<size_t>(indiceDaColuna(atributos.value(u"r"_s)));
      // Columns skipped in the row are padded with empty CelulaLida, so a cell's position in the
      // vector is its column.
      if (linha->size() <= indice) linha->resize(indice + 1);
      celula = &(*linha)[indice];
      celula->tipo = atributos.value(u"t"_s).toString();
      // A missing s reads as 0, which gives style 0's format.
      const size_t estilo = atributos.value(u"s"_s).toUInt();
      if (estilo < formatos.size()) celula->formato = formatos[estilo];
    } else if ((xml.name() == u"v" || xml.name() == u"t") && celula) {
      celula->valor = xml.readElementText();
    }
  }
  // An error ends the loop through atEnd, so it is checked once afterwards.
  if (xml.hasError()) throw std::runtime_error(xml.errorString().toStdString());
  return folha;
}

}  // namespace

std::vector<FolhaLida> lerXlsx(const QString& arquivo) {
  QFile arquivoZip(arquivo);
  if (!arquivoZip.open(QIODevice::ReadOnly)) throw std::runtime_error("não abre");
  const QByteArray zip = arquivoZip.readAll();
  QHash<QString, QString> alvos;  // relationship id → the sheet's member
  QXmlStreamReader relacoes(membro(zip, u"xl/_rels/workbook.xml.rels"_s));
  while (!relacoes.atEnd()) {
    relacoes.readNext();
    if (relacoes.isStartElement() && relacoes.name() == u"Relationship") {
      // Targets are relative to the xl folder, hence the prefix.
      alvos.insert(relacoes.attributes().value(u"Id"_s).toString(),
                   u"xl/"_s + relacoes.attributes().value(u"Target"_s).toString());
    }
  }
  const std::vector<QString> formatos = formatosDosEstilos(membro(zip, u"xl/styles.xml"_s));
  std::vector<FolhaLida> folhas;
  QXmlStreamReader livro(membro(zip, u"xl/workbook.xml"_s));
  while (!livro.atEnd()) {
    livro.readNext();
    if (!livro.isStartElement() || livro.name() != u"sheet") continue;
    const QXmlStreamAttributes atributos = livro.attributes();
    FolhaLida folha =
        lerFolha(membro(zip, alvos.value(atributos.value(u"r:id"_s).toString())), formatos);
    folha.nome = atributos.value(u"name"_s).toString();
    folhas.push_back(std::move(folha));
  }
  return folhas;
}
