#pragma once

#include <QColor>
#include <QtGlobal>

// The control speaks in twips and in 32-bit colour values, as the windows that hold it do; Qt
// speaks in pixels and QColor. These helpers are the one place where the two meet.
namespace controlunits {

// 15 twips make one pixel at the 96 dots per inch the geometry is given for.
inline constexpr double kTwipsPerPixel = 15.0;

// Rounds to the nearest pixel, so a length that falls between two pixels is never cut short.
int twipsToPixels(double twips);
double pixelsToTwips(double pixels);

// A colour value is laid out as 0x00BBGGRR: red in the lowest byte. The top byte is ignored.
QColor colorFromValue(quint32 value);
quint32 valueFromColor(const QColor& color);

}  // namespace controlunits
