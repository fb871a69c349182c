#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace comparacao {

// The histogram for a narrow screen, where the drawing's labels would shrink past reading: the
// same intervals (faixasDoHistograma) as rows of HTML, each its name, a bar as long as its
// share of the largest and its count, so that it reflows to any width. One li with
// data-quantos per interval, the falls' bars striped.
QString histogramaEstreito(const std::vector<int64_t>& quantos);

}  // namespace comparacao
