#include "comparacao/Comparacao.h"
