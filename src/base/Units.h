#pragma once

// Window geometry is designed in twips: 1440 per inch, 15 per logical pixel. Every
// conversion between twips and pixels is here.

#include <QRect>
#include <QSize>

namespace qk {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel. 15 is odd, so a length is never exactly half a pixel off: there is
// no tie to break, and negative lengths round like positive ones.
constexpr int TwipsToPixels(int twips)
{
    const int whole = twips / kTwipsPerPixel;
    const int rest = twips % kTwipsPerPixel;
    const int sign = twips < 0 ? -1 : 1;
    const int absRest = rest < 0 ? -rest : rest;
    return absRest * 2 > kTwipsPerPixel ? whole + sign : whole;
}

// The fewest whole pixels that hold the length.
constexpr int twipsToPixelsCeil(int twips)
{
    const int whole = twips / kTwipsPerPixel;
    return twips % kTwipsPerPixel > 0 ? whole + 1 : whole;
}

constexpr int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// The twip at the centre of a pixel: a hit test there finds what the pixel shows,
// even on the edge pixel of an area.
constexpr int pixelCentreTwips(int pixels)
{
    return pixels * kTwipsPerPixel + kTwipsPerPixel / 2;
}

// A rectangle in twips, converted edge by edge (left and right, top and bottom), so
// that rectangles which meet in twips meet in pixels without gap or overlap.
inline QRect twipsRectToPixels(const QRect &twips)
{
    const int left = TwipsToPixels(twips.x());
    const int top = TwipsToPixels(twips.y());
    return QRect(left, top, TwipsToPixels(twips.x() + twips.width()) - left,
        TwipsToPixels(twips.y() + twips.height()) - top);
}

// A control's placement as designed: each of the four values on its own. Neighbouring
// rectangles can then be a pixel apart; use twipsRectToPixels for those that must meet.
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

inline QSize TwipsSize(int width, int height)
{
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

} // namespace qk
