/*
 * Converts colour values laid out 0x00BBGGRR to QColor and back by byte shifts.
 */
#include "ui/controls/ColorValues.h"

namespace colorvalues {

// 0x00336699 gives red 0x99, green 0x66, blue 0x33.
QColor colorFromValue(quint32 value) {
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

quint32 valueFromColor(const QColor& color) {
  const QRgb rgb = color.rgb();
  return static_cast<quint32>(qRed(rgb)) | (static_cast<quint32>(qGreen(rgb)) << 8) |
         (static_cast<quint32>(qBlue(rgb)) << 16);
}

}  // namespace colorvalues
