/*
 * Writes an .xlsx file of typed cells through libxlsxwriter. The constructor first creates or
 * empties the file with the system call, to learn the system's reason for a failure. It then
 * starts a constant-memory workbook and registers one number format per Tipo, plus a bold,
 * bordered header format. novaFolha puts a filter on the sheet in progress and opens the next one.
 * linha appends rows and continues in a numbered sheet once a sheet is full. fechar puts a filter
 * on the last sheet and writes the file; if fechar never ran, the destructor frees the workbook
 * and deletes the file.
 */
#include "planilha/PlanilhaXlsx.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The number formats, in the spreadsheet's own notation (its locale shows the separators).
const char* formatoDoTipo(PlanilhaXlsx::Tipo tipo) {
  // "@" keeps a cell as text; the reais format shows at least two and at most four decimals; the
  // percentage format shows one decimal.
  switch (tipo) {
    case PlanilhaXlsx::Tipo::Texto:
      return "@";
    case PlanilhaXlsx::Tipo::Reais:
      return "\"R$\" #,##0.00##";
    case PlanilhaXlsx::Tipo::Percentual:
      return "0.0%";
    case PlanilhaXlsx::Tipo::Inteiro:
      return "#,##0";
  }
  // Reached only for a value outside the enum.
  return "General";
}

}  // namespace

PlanilhaXlsx::PlanilhaXlsx(const QString& arquivo) : arquivo_(arquivo) {
  // The library says only that it could not write; the system's reason is asked first.
  const QByteArray caminho = QFile::encodeName(arquivo_);
  // O_TRUNC empties an existing file now; the descriptor is closed right away, since it only
  // serves to get errno when creation fails.
  const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int motivo = errno;
    throw Erro::doCatalogo(erros::numeroDoErroDoSistema(motivo), arquivo_).comMotivo(motivo);
  }
  ::close(fd);
  lxw_workbook_options opcoes{};
  // In constant-memory mode rows must be written in ascending order, which linhaAtual_ keeps;
  // zip64 lets the file pass the plain zip size limits.
  opcoes.constant_memory = LXW_TRUE;
  opcoes.use_zip64 = LXW_TRUE;
  livro_ = workbook_new_opt(caminho.constData(), &opcoes);
  if (!livro_) throw Erro::doCatalogo(erros::kMemoriaInsuficiente);
  // The loop follows the enum's order, so that formatos_[static_cast<size_t>(tipo)] finds that
  // Tipo's format.
  for (const Tipo tipo : {Tipo::Texto, Tipo::Reais, Tipo::Percentual, Tipo::Inteiro}) {
    lxw_format* formato = workbook_add_format(livro_);
    format_set_num_format(formato, formatoDoTipo(tipo));
    formatos_.push_back(formato);
  }
  cabecalho_ = workbook_add_format(livro_);
  format_set_bold(cabecalho_);
  format_set_bottom(cabecalho_, LXW_BORDER_THIN);
}

PlanilhaXlsx::~PlanilhaXlsx() {
  // fechar sets livro_ to null, so a spreadsheet that was written keeps its file.
  if (!livro_) return;
  // Nothing of a spreadsheet given up is kept: its file was only a placeholder so far.
  lxw_workbook_free(livro_);
  QFile::remove(arquivo_);
}

void PlanilhaXlsx::novaFolha(const QString& nome, std::vector<Coluna> colunas) {
  // The sheet being left gets its filter first, while colunas_ and linhaAtual_ still describe it.
  filtrarFolha();
  nomeDaFolha_ = nome;
  colunas_ = std::move(colunas);
  // Resetting the count makes the first sheet of the new name unsuffixed.
  partes_ = 0;
  abrirFolha();
}

void PlanilhaXlsx::abrirFolha() {
  ++partes_;
  // Example: "Produtos" in its second part becomes "Produtos (2)"; cutting to 25 characters keeps
  // " (NNN)" within the 31-character limit.
  const QString nome =
      partes_ == 1 ? nomeDaFolha_ : nomeDaFolha_.left(25) + u" ("_s + QString::number(partes_) + u')';
  folha_ = workbook_add_worksheet(livro_, nome.toUtf8().constData());
  // The library returns null for a name it refuses, such as a repeated one.
  if (!folha_) throw Erro::comDetalhe(erros::kArgumentoInvalido, u"nome de folha inválido"_s, nome);
  for (size_t i = 0; i < colunas_.size(); ++i) {
    const auto coluna = static_cast<lxw_col_t>(i);
    worksheet_set_column(folha_, coluna, coluna, colunas_[i].largura, nullptr);
    worksheet_write_string(folha_, 0, coluna, colunas_[i].titulo.toUtf8().constData(), cabecalho_);
  }
  worksheet_freeze_panes(folha_, 1, 0);
  // Row 0 holds the header, so data starts at row 1.
  linhaAtual_ = 1;
}

void PlanilhaXlsx::filtrarFolha() {
  if (!folha_ || colunas_.empty()) return;
  // With a header and three rows, linhaAtual_ is 4 and the filter covers rows 0 to 3.
  worksheet_autofilter(folha_, 0, 0, static_cast<lxw_row_t>(linhaAtual_ - 1),
                       static_cast<lxw_col_t>(colunas_.size() - 1));
}

void PlanilhaXlsx::linha(const std::vector<Valor>& valores) {
  if (!folha_) throw Erro::doCatalogo(erros::kOperacaoInvalida);
  // Rows 0 to 1,048,575 are used once linhaAtual_ reaches 1,048,576, so the row goes to row 1 of a
  // new sheet.
  if (linhaAtual_ >= kLinhasPorFolha) {
    filtrarFolha();
    abrirFolha();
  }
  const auto linha = static_cast<lxw_row_t>(linhaAtual_);
  // Values past the last column are dropped; missing ones and std::monostate leave the cell empty.
  for (size_t i = 0; i < valores.size() && i < colunas_.size(); ++i) {
    const auto coluna = static_cast<lxw_col_t>(i);
    // The cell takes its column's format, whatever the value's kind.
    lxw_format* formato = formatos_[static_cast<size_t>(colunas_[i].tipo)];
    if (const QString* texto = std::get_if<QString>(&valores[i])) {
      worksheet_write_string(folha_, linha, coluna, texto->toUtf8().constData(), formato);
    } else if (const double* numero = std::get_if<double>(&valores[i])) {
      worksheet_write_number(folha_, linha, coluna, *numero, formato);
    }
  }
  ++linhaAtual_;
}

void PlanilhaXlsx::fechar() {
  filtrarFolha();
  // Taking livro_ out first means the destructor neither frees the workbook nor removes the file
  // again, whatever the close returns.
  lxw_workbook* livro = std::exchange(livro_, nullptr);
  const lxw_error erro = workbook_close(livro);
  if (erro != LXW_NO_ERROR) {
    // errno is read before QFile::remove, which could change it.
    const int motivo = errno;
    QFile::remove(arquivo_);
    throw Erro::comDetalhe(erros::kErroEntradaSaida, u"a planilha não pôde ser escrita"_s,
                           arquivo_)
        .comMotivo(motivo);
  }
}
