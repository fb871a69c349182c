#pragma once

#include <QColor>
#include <QtGlobal>

// The control speaks in 32-bit colour values, as the windows that hold it do; Qt speaks in
// QColor. These helpers are the one place where the two meet. (Its lengths, in twips, go
// through Twips.h, which the window shares.)
namespace colorvalues {

// A colour value is laid out as 0x00BBGGRR: red in the lowest byte. The top byte is ignored.
QColor colorFromValue(quint32 value);
quint32 valueFromColor(const QColor& color);

}  // namespace colorvalues
