#include "crosspoint/CrosspointMetrics.h"

#include <algorithm>

namespace qk {

using namespace crosspoint;

long long RoundDivHalfEven(long long a, long long b)
{
    long long q = a / b;
    long long r = a % b;
    if (r < 0) { // floor division for negative numerators
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q & 1) != 0))
        ++q;
    return q;
}

namespace {

// Clears the lowest bit. Negative values stay negative, so an overfull frame
// falls to the minimum cell size instead of wrapping to a huge one.
int clearLowestBit(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)) & ~1;
}

} // namespace

CellSize ComputeCellSize(int frameWidth, int frameHeight, int shownInputs, int shownRows, bool doubleWidth)
{
    const long long columns = std::max(1, shownInputs);
    const long long rows = std::max(1, shownRows);
    int w = clearLowestBit(
        RoundDivHalfEven(static_cast<long long>(frameWidth) - 2 * kCaptionHalfWidth - 4 * kCellGap, columns));
    int h = clearLowestBit(
        RoundDivHalfEven(static_cast<long long>(frameHeight) - kHeaderHeight - 4 * kCellGap, rows)
        - 2 * kCellGap);
    h = std::min(std::max(h, kCellMin), kCellMax);
    if (doubleWidth) {
        w = std::min(std::max(w, kDoubleCellMin), kDoubleCellMax);
        if (w > 2 * h)
            w = 2 * h;
        if (w < 2 * h)
            h = w / 2;
    } else {
        w = std::min(std::max(w, kCellMin), kCellMax);
        if (h < w)
            w = h;
        if (w < h)
            h = w;
    }
    return { w, h };
}

} // namespace qk
