#pragma once

#include <QString>

namespace comparacao {

// `texto` safe as an HTML text or attribute value: keys may hold "<", "&" and quotes.
QString escaparHtml(const QString& texto);

}  // namespace comparacao
