#pragma once

#include <QString>

#include <memory>
#include <variant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A spreadsheet file (.xlsx) of typed cells: a text stays a text ("00123" keeps its zeros, "1/4"
// is no date, "=1+1" no formula, since no cell holds a formula), an amount is a number shown in
// reais, a percentage a number shown as one. Each sheet's header row is frozen and carries a
// filter. Rows go to the file as they are written (the library's constant-memory mode), so
// memory stays flat however many rows there are; a sheet that fills the format's 1,048,576 rows
// goes on in another of the same columns, named with " (2)", " (3)"...
class PlanilhaXlsx {
 public:
  enum class Tipo { Texto, Reais, Percentual, Inteiro };
  struct Coluna {
    QString titulo;
    Tipo tipo = Tipo::Texto;
    double largura = 14;  // in characters
  };
  // A cell: empty, a text, or a number (reais for Reais, a fraction for Percentual: 0.05 is 5 %).
  using Valor = std::variant<std::monostate, QString, double>;

  // Starts `arquivo`, replacing it. Throws the run-time error of the system's reason (70, 76…)
  // when it cannot be created.
  explicit PlanilhaXlsx(const QString& arquivo);
  // An unfinished spreadsheet is left unwritten: its file removed.
  ~PlanilhaXlsx();
  PlanilhaXlsx(const PlanilhaXlsx&) = delete;
  PlanilhaXlsx& operator=(const PlanilhaXlsx&) = delete;

  // Begins a sheet `nome` (at most 31 characters, none of []:*?/\) with `colunas` as its header.
  void novaFolha(const QString& nome, std::vector<Coluna> colunas);
  // Appends a row to the current sheet, a value per column.
  void linha(const std::vector<Valor>& valores);
  // Writes the file; throws 57 with the reason when it cannot.
  void fechar();

  // The most rows a sheet holds, its header among them.
  static constexpr int kLinhasPorFolha = 1'048'576;

 private:
  void abrirFolha();
  void filtrarFolha();

  QString arquivo_;
  lxw_workbook* livro_ = nullptr;
  lxw_worksheet* folha_ = nullptr;
  std::vector<lxw_format*> formatos_;  // one per Tipo
  lxw_format* cabecalho_ = nullptr;
  QString nomeDaFolha_;
  std::vector<Coluna> colunas_;
  int partes_ = 0;  // sheets of the current name so far
  int linhaAtual_ = 0;
};
