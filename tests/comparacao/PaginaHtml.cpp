/*
 * Walks the page's start elements once, collecting ids, the data-tipo counts and each rect of
 * class barra into a PaginaLida, and records the first XML error with its position.
 */
#include "PaginaHtml.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

PaginaLida lerPagina(const QString& html) {
  PaginaLida pagina;
  QXmlStreamReader leitor(html);
  while (!leitor.atEnd()) {
    if (leitor.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes atributos = leitor.attributes();
    if (atributos.hasAttribute(u"id"_s)) pagina.ids.push_back(atributos.value(u"id"_s).toString());
    // Split on single spaces, so class="barra queda" gives both tokens; a missing class gives one
    // empty token.
    const QStringList classes = atributos.value(u"class"_s).toString().split(u' ');
    if (atributos.hasAttribute(u"data-tipo"_s)) {
      // A repeated data-tipo keeps the last count; a missing or non-numeric data-quantos reads as
      // 0.
      pagina.cartoes[atributos.value(u"data-tipo"_s).toString()] =
          atributos.value(u"data-quantos"_s).toLongLong();
    }
    if (leitor.name() == u"rect"_s && classes.contains(u"barra"_s)) {
      pagina.barras.push_back(atributos.value(u"data-quantos"_s).toLongLong());
      pagina.barrasDeQueda.push_back(classes.contains(u"queda"_s));
    }
  }
  // Reading stops at the first error, so the lists hold only what came before it.
  if (leitor.hasError())
    pagina.erroXml = u"%1 (linha %2, coluna %3)"_s.arg(leitor.errorString())
                         .arg(leitor.lineNumber())
                         .arg(leitor.columnNumber());
  return pagina;
}
