#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The fields of a table as an engine reads them from its schema, found by name as the original
// engine finds them: ignoring case, the exact spelling tried first because callers nearly
// always use it and it is cheaper.
struct CampoDaTabela {
  QString nome;
  std::optional<int> tamanho;  // the declared size of a text field, e.g. TEXT(50)
  bool obrigatorio = false;    // a new row must give it a value
};

class CamposDaTabela {
 public:
  void acrescentar(CampoDaTabela campo) { campos_.push_back(std::move(campo)); }

  // The position of the field `nome`; throws 3265 when the table has none.
  int indice(const QString& nome) const;
  bool existe(const QString& nome) const;
  QStringList obrigatorios() const;

  const CampoDaTabela& operator[](size_t i) const { return campos_[i]; }
  CampoDaTabela& operator[](size_t i) { return campos_[i]; }
  size_t size() const { return campos_.size(); }
  bool empty() const { return campos_.empty(); }
  auto begin() const { return campos_.begin(); }
  auto end() const { return campos_.end(); }

 private:
  std::vector<CampoDaTabela> campos_;
};

// `nome` as a quoted SQL identifier, so that no name can change what a statement does.
QString identificador(const QString& nome);
