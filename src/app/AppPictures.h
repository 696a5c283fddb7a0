#pragma once

// The pictures of the main window and the about box, drawn rather than stored so they
// stay sharp at any scale: the six link LEDs, the button pictures and the logo.

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace qk {

// The six link LEDs, in the order of their hidden base pictures.
enum class LedColour { Blue, Off, Grey, Green, Red, Yellow };
inline constexpr int kLedColourCount = 6;

QColor LedFaceColour(LedColour colour);
// A round LED of `size` logical pixels, for a device pixel ratio `dpr`.
QPixmap LedPixmap(LedColour colour, int size, qreal dpr = 1.0);

QPixmap SettingsButtonPixmap(int size, qreal dpr = 1.0);
QPixmap AboutButtonPixmap(int size, qreal dpr = 1.0);
QPixmap PresetsButtonPixmap(int size, qreal dpr = 1.0);

// The product logo: a small crosspoint grid with its switched cells lit, and the name.
void PaintLogo(QPainter &painter, const QRectF &rect);
QPixmap LogoPixmap(const QSize &size, qreal dpr = 1.0);

} // namespace qk
