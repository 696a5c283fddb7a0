/*
 * Derives every rectangle from a column's left, a row's top and the shared cell size. It finds the
 * columns and rows under a twip range by binary search over their increasing positions, then
 * resolves a point to the topmost element there. Pictures sit in one column-major list indexed c ×
 * rows + r.
 */
#include "crosspoint/CrosspointLayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {

using namespace crosspoint;

QRect CrosspointLayout::rereadRect()
{
    return QRect(kRereadLeft, kRereadTop, kRereadWidth, kRereadHeight);
}

QRect CrosspointLayout::headerRect(int column) const
{
    // column and row are positions in columns and rows, not input or output numbers, and must be
    // in range.
    return QRect(columns.at(column).left, headerTop(), cell.width, kHeaderHeight);
}

QRect CrosspointLayout::signalBarRect(int column) const
{
    return QRect(columns.at(column).left, signalBarTop(), cell.width, kBarThickness);
}

QRect CrosspointLayout::backgroundRect(int row) const
{
    return QRect(0, rows.at(row).top, 2 * kCaptionHalfWidth, cell.height);
}

QRect CrosspointLayout::connectionBarRect(int row) const
{
    return QRect(2 * kCaptionHalfWidth + kCellGap, rows.at(row).top, kBarThickness, cell.height);
}

QRect CrosspointLayout::cellRect(int column, int row) const
{
    return QRect(columns.at(column).left, rows.at(row).top, cell.width + kCellOverlap, cell.height);
}

bool CrosspointLayout::sameExceptPictures(const CrosspointLayout &other) const
{
    // Pictures are compared by count only, so layouts that differ only in cell pictures compare
    // equal.
    return cell == other.cell && doubleWidth == other.doubleWidth && columns == other.columns
        && rows == other.rows && pictures.size() == other.pictures.size() && mv4BoxShown == other.mv4BoxShown
        && mv4BoxChecked == other.mv4BoxChecked && mv4BoxRect == other.mv4BoxRect
        && rereadShown == other.rereadShown && mv4InputText == other.mv4InputText
        && usedRight == other.usedRight && usedBottom == other.usedBottom;
}

CellPicture CrosspointLayout::picture(int column, int row) const
{
    return pictures.at(column * rows.size() + row);
}

void CrosspointLayout::setPicture(int column, int row, CellPicture picture)
{
    // An out-of-range column or row is ignored rather than written.
    if (column >= 0 && column < columns.size() && row >= 0 && row < rows.size())
        pictures[column * rows.size() + row] = picture;
}

std::pair<int, int> CrosspointLayout::columnsIn(int from, int to) const
{
    // Both searches need columns sorted by left, which build() guarantees by appending inputs in
    // increasing order. With W = 900 (span 910), columns start at 2565 and 3465, so x = 3470
    // touches both and yields (0, 1).
    const int span = cell.width + kCellOverlap;
    auto first = std::partition_point(
        columns.begin(), columns.end(), [&](const CrosspointColumn &c) { return c.left + span <= from; });
    auto end
        = std::partition_point(first, columns.end(), [&](const CrosspointColumn &c) { return c.left < to; });
    return { int(first - columns.begin()), int(end - columns.begin()) - 1 };
}

std::pair<int, int> CrosspointLayout::rowsIn(int from, int to) const
{
    const int h = cell.height;
    auto first = std::partition_point(
        rows.begin(), rows.end(), [&](const CrosspointRow &r) { return r.top + h <= from; });
    auto end = std::partition_point(first, rows.end(), [&](const CrosspointRow &r) { return r.top < to; });
    // The second value is the last index, inclusive, so no match gives first = last + 1.
    return { int(first - rows.begin()), int(end - rows.begin()) - 1 };
}

CrosspointHit CrosspointLayout::hitTest(int x, int y) const
{
    if (isEmpty())
        return {};
    if (y >= headerTop() && y < headerTop() + kHeaderHeight) {
        auto [c0, c1] = columnsIn(x, x + 1);
        for (int c = c1; c >= c0; --c) {
            if (headerRect(c).contains(x, y))
                return { CrosspointHit::Header, c, -1 };
        }
        return {};
    }
    auto [r0, r1] = rowsIn(y, y + 1);
    // Rows never overlap, so a one-twip range touches one row or none. A point between rows, above
    // them or below them hits nothing.
    if (r0 != r1)
        return {};
    const int r = r0;
    const CrosspointRow &row = rows.at(r);
    if (x >= 0 && x < 2 * kCaptionHalfWidth) {
        if (row.marker != RowMarker::None && row.markerRect.contains(x, y))
            return { CrosspointHit::Marker, -1, r };
        if (row.showBox && row.showBoxRect.contains(x, y))
            return { CrosspointHit::ShowBox, -1, r };
        if (row.captionRect.contains(x, y))
            return { CrosspointHit::Caption, -1, r };
        return { CrosspointHit::Background, -1, r };
    }
    // Neighbouring cells overlap by a few twips; the later column lies on top.
    auto [c0, c1] = columnsIn(x, x + 1);
    // c1 is the later column and lies on top; in the x = 3470 case, column 1 is hit.
    if (c0 <= c1)
        return { CrosspointHit::Cell, c1, r };
    return {};
}

int CrosspointLayout::rowOfOutput(int output) const
{
    // Linear search; the first match wins.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).output == output)
            return r;
    }
    return -1;
}

int CrosspointLayout::columnOfInput(int input) const
{
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).input == input)
            return c;
    }
    return -1;
}

QString CrosspointLayout::cellTooltip(int column, int row) const
{
    const CrosspointColumn &col = columns.at(column);
    const CrosspointRow &r = rows.at(row);
    QString caption = r.caption;
    caption.replace(u'\n', u' ');
    // Cells fed by multiviewer 4 name mv4InputText instead of the column's own input.
    const QString &input = (col.mv4 && r.mv4Fed) ? mv4InputText : col.inputText;
    return input + u" --> "_s + caption;
}

} // namespace qk
