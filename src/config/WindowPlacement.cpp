/*
 * Fits a wanted window rectangle to the screen. Negative fields are first taken from the current
 * rectangle. The rectangle is then shifted inside the right and bottom edges, kept at or past 0,
 * shrunk if too large, and held to at least 50.
 */
#include "config/WindowPlacement.h"

namespace qk {

WindowRect PlaceMainWindow(WindowRect r, const WindowRect &current, const WindowRect &screen)
{
    const int right = screen.left + screen.width;
    const int bottom = screen.top + screen.height;
    if (r.left < 0)
        r.left = current.left;
    if (r.top < 0)
        r.top = current.top;
    if (r.width < 0)
        r.width = current.width;
    if (r.height < 0)
        r.height = current.height;

    if (r.left + r.width > right)
        r.left = right - r.width;
    if (r.left < 0)
        r.left = 0;
    if (r.top + r.height > bottom)
        r.top = bottom - r.height;
    if (r.top < 0)
        r.top = 0;
    // This holds only when the width exceeds right and left was reset to 0; the width then becomes
    // right.
    if (right - r.width - r.left < 0)
        r.width = right - r.left;
    if (r.width < 50)
        r.width = 50;
    if (bottom - r.height - r.top < 0)
        r.height = bottom - r.top;
    if (r.height < 50)
        r.height = 50;
    return r;
}

} // namespace qk
