#pragma once

// Fixed measures of the crosspoint matrix and the cell-size rule. Every length
// is in twips; base/Units.h turns them into pixels.

namespace qk {

namespace crosspoint {

inline constexpr int kCellGap = 45; // G
inline constexpr int kCaptionHalfWidth = 1215; // L; the caption column is 2L wide
inline constexpr int kHeaderHeight = 525; // Hx
inline constexpr int kCellMin = 495;
inline constexpr int kCellMax = 1335;
inline constexpr int kDoubleCellMin = 990;
inline constexpr int kDoubleCellMax = 2670;
inline constexpr int kCellOverlap = 10; // a cell is 10 twips wider than its column

inline constexpr int kBarThickness = 60; // signal bar under a header, connection bar left of a row
inline constexpr int kMarkerWidth = 480;
inline constexpr int kMarkerHeight = 285;
inline constexpr int kShowBoxWidth = 250;
inline constexpr int kShowBoxHeight = 255;
inline constexpr int kMv4BoxWidth = 2115;

inline constexpr int kRereadLeft = 2100;
inline constexpr int kRereadTop = 300;
inline constexpr int kRereadWidth = 375;
inline constexpr int kRereadHeight = 315;

// Colours as 0xRRGGBB.
inline constexpr unsigned kWindowColour = 0xCACED8; // 202,206,216
inline constexpr unsigned kPanelColour = 0xDADEE8; // 218,222,232: headers, row backgrounds
inline constexpr unsigned kMv4HeaderColour = 0xFFC0C0; // 255,192,192
inline constexpr unsigned kBarColour = 0x9D1A17; // 157,26,23
inline constexpr unsigned kShowBoxColour = 0xCACEE8; // 202,206,232
inline constexpr unsigned kStagedColour = 0xF07800; // 240,120,0: routes staged in take mode
inline constexpr unsigned kLockColour = 0x303030; // 48,48,48: the lock mark of a locked output

} // namespace crosspoint

struct CellSize
{
    int width = 0; // W: the column pitch
    int height = 0; // H: the row height (rows are H + 2G apart)
    friend bool operator==(const CellSize &, const CellSize &) = default;
};

// Rounds a / b to the nearest integer, halves to even (b > 0).
long long RoundDivHalfEven(long long a, long long b);

// Cell size for a frame of frameWidth x frameHeight twips showing the given
// numbers of columns and rows. Counts below 1 count as 1.
CellSize ComputeCellSize(int frameWidth, int frameHeight, int shownInputs, int shownRows, bool doubleWidth);

} // namespace qk
