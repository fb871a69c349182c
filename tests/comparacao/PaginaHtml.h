#pragma once

#include <QString>
#include <QXmlStreamAttributes>

#include <map>
#include <vector>

// What the tests look for in a report page (as written, or as a browser rendered it).
struct PaginaLida {
  QString erroXml;                    // empty when the page reads as XML
  std::map<QString, qint64> cartoes;  // data-tipo → data-quantos under id="resumo"
  std::vector<qint64> barras;         // data-quantos of each rect class="barra", in order
  std::vector<bool> barrasDeQueda;    // whether each of them is drawn as falls
  std::vector<QString> ids;           // every id, in order
};

// Reads `html` as XML: the page is written to be XML too, so a program can read it so.
PaginaLida lerPagina(const QString& html);
