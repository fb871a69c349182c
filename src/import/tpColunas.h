#pragma once

#include <cstdint>

// Where the columns of the file being read begin, in characters, as its last column-title
// line fixed them. Reset to zero for every file.
struct tpColunas {
  int32_t LarguraCodigo = 0;     // the code runs from column 1
  int32_t LarguraCor = 0;        // the colour follows the code
  int32_t LarguraEmbalagem = 0;  // the package follows the colour; the price follows it
};
