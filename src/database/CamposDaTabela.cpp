/*
 * Finds a table's fields by name, an exact spelling before a case-insensitive match, lists the
 * fields a new row must fill, and quotes names as SQL identifiers.
 */
#include "database/CamposDaTabela.h"

#include "base/Erro.h"
#include "base/Erros.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int CamposDaTabela::indice(const QString& nome) const {
  for (size_t i = 0; i < campos_.size(); ++i) {
    if (campos_[i].nome == nome) return static_cast<int>(i);
  }
  // Reached only without an exact match; of several fields differing only in case, the first in
  // order wins.
  for (size_t i = 0; i < campos_.size(); ++i) {
    if (campos_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  throw Erro::doCatalogo(erros::kItemNaoEncontrado, nome);
}

bool CamposDaTabela::existe(const QString& nome) const {
  return std::any_of(campos_.begin(), campos_.end(), [&](const CampoDaTabela& campo) {
    return campo.nome.compare(nome, Qt::CaseInsensitive) == 0;
  });
}

QStringList CamposDaTabela::obrigatorios() const {
  QStringList nomes;
  for (const CampoDaTabela& campo : campos_) {
    if (campo.obrigatorio) nomes << campo.nome;
  }
  return nomes;
}

QString identificador(const QString& nome) {
  QString citado = nome;
  // Doubled quotes stay inside the identifier: a"b gives "a""b".
  citado.replace(u'"', u"\"\""_s);
  return u'"' + citado + u'"';
}
