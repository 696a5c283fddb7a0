/*
 * Lays out a cols × rows grid of cells inside the fixed pool. The constructor picks one scale: the
 * smaller of how many pitches fit across and down inside the margins, capped at kMaxScale. It also
 * picks a horizontal offset that centres the grid. cellRect, badgeRect and cellAt all derive from
 * that scale and offset.
 */
#include "videowall/WallPoolLayout.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace qk {

WallPoolLayout::WallPoolLayout(int cols, int rows)
    : m_cols(std::max(0, cols))
    , m_rows(std::max(0, rows))
{
    // With zero columns or rows the scale stays 0 and cellCount is 0, so every cell query gives an
    // empty result.
    if (m_cols == 0 || m_rows == 0)
        return;
    const double across = double(kPoolWidth - 2 * kBox) / (m_cols * kPitchX);
    const double down = double(kPoolHeight - 2 * kBox) / (m_rows * kPitchY);
    // For example, 2×2 gives across = 7185 / 3920 ≈ 1.83 and down = 6945 / 2240 ≈ 3.10, so the
    // scale is about 1.83 and a cell is about 3519 twips wide.
    m_scale = std::min({ across, down, kMaxScale });
    m_offset = (kPoolWidth - m_cols * kPitchX * m_scale) / 2;
}

QRect WallPoolLayout::cellRect(int k) const
{
    if (k < 1 || k > cellCount())
        return {};
    // Cells run row by row. For example, with 3 columns, cell 5 is row 2, column 2.
    const int row = (k - 1) / m_cols + 1;
    const int col = (k - 1) % m_cols + 1;
    const double left = (col - 1) * kPitchX * m_scale + m_offset + kBox;
    const double top = (row - 1) * kPitchY * m_scale + kBox;
    return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(kCellWidth * m_scale)),
        int(std::lround(kCellHeight * m_scale)));
}

QRect WallPoolLayout::badgeRect(int k) const
{
    const QRect cell = cellRect(k);
    if (cell.isEmpty())
        return {};
    // The badge sits in the cell's bottom-right corner, 50 twips smaller in each dimension than
    // the corner area it is placed in.
    return QRect(cell.left() + cell.width() - kBadgeWidth, cell.top() + cell.height() - kBadgeHeight,
        kBadgeWidth - 50, kBadgeHeight - 50);
}

int WallPoolLayout::cellAt(const QPoint &twips) const
{
    for (int k = 1; k <= cellCount(); ++k) {
        if (cellRect(k).contains(twips))
            return k;
    }
    return 0;
}

WallPoolLayout::Picture WallPoolLayout::pictureOf(const OptionList &rotation, const QString &code)
{
    // OutMirror holds an entry's key, which may list several codes.
    const QString first = code.section(u'|', 0, 0);
    // A FindOption result of 0 or below is treated as "not found". The checks below run in a fixed
    // order, and the first code the entry holds decides the picture.
    const int i = first.isEmpty() ? 0 : FindOption(rotation, first);
    if (i <= 0)
        return Picture::Plain;
    if (OptionHasCode(rotation, i, u"90"_s))
        return Picture::Rotate90;
    if (OptionHasCode(rotation, i, u"1"_s))
        return Picture::Rotate180;
    if (OptionHasCode(rotation, i, u"2"_s))
        return Picture::MirrorHorizontal;
    if (OptionHasCode(rotation, i, u"3"_s))
        return Picture::MirrorVertical;
    if (OptionHasCode(rotation, i, u"270"_s))
        return Picture::Rotate270;
    return Picture::Plain;
}

} // namespace qk
