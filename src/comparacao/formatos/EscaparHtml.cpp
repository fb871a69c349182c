#include "comparacao/formatos/EscaparHtml.h"

using namespace Qt::StringLiterals;

namespace comparacao {

QString escaparHtml(const QString& texto) {
  QString escapado;
  escapado.reserve(texto.size());
  for (const QChar c : texto) {
    switch (c.unicode()) {
      case u'&':
        escapado += u"&amp;"_s;
        break;
      case u'<':
        escapado += u"&lt;"_s;
        break;
      case u'>':
        escapado += u"&gt;"_s;
        break;
      case u'"':
        escapado += u"&quot;"_s;
        break;
      case u'\'':
        escapado += u"&#39;"_s;
        break;
      default:
        // A control character is not allowed in a page (nor in XML): a key that holds one
        // shows a replacement instead.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n')
          escapado += QChar(0xfffd);
        else
          escapado += c;
    }
  }
  return escapado;
}

}  // namespace comparacao
