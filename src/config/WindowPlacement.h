#pragma once

namespace qk {

// A window rectangle in twips.
struct WindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

// Fits a saved main-window rectangle to the virtual screen (all monitors):
// negative values take the window's current ones, the rectangle is pulled
// inside the screen but never left of or above 0, and is at least 50 wide and
// high. The caller moves the window when the result differs from `current`.
WindowRect PlaceMainWindow(WindowRect wanted, const WindowRect &current, const WindowRect &virtualScreen);

} // namespace qk
