#pragma once

// Window geometry is designed in twips: 1440 per inch, 15 per logical pixel.

#include <QRect>
#include <QSize>

namespace qk {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves to even.
constexpr int TwipsToPixels(int twips)
{
    const int whole = twips / kTwipsPerPixel;
    const int rest = twips % kTwipsPerPixel;
    const int sign = twips < 0 ? -1 : 1;
    const int absRest = rest < 0 ? -rest : rest;
    // 15 is odd, so a remainder is never exactly half a pixel.
    return absRest * 2 > kTwipsPerPixel ? whole + sign : whole;
}

constexpr int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

inline QSize TwipsSize(int width, int height)
{
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace qk
