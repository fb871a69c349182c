#pragma once

#include <QStringView>

// `texto` without its leading and trailing blanks. Only the space character is a blank in this
// tool, wherever it trims: tabs and every other character stay.
QStringView aparar(QStringView texto);
