#pragma once

// The result of a crosspoint rebuild: where every header, row and cell sits
// (in twips), what it shows and what it says. Painting and hit tests read it;
// nothing here knows about widgets.

#include <utility>

#include <QList>
#include <QRect>
#include <QString>

#include "crosspoint/CellPicture.h"
#include "crosspoint/CrosspointMetrics.h"

namespace qk {

enum class RowMarker : unsigned char { None, Multiviewer, Wall };

struct CrosspointColumn
{
    int input = 0; // k; also the tag of the header
    int left = 0; // header and cell left
    bool signal = false; // the signal bar under the header is shown
    bool mv4 = false; // the column carries the multiviewer-4 picture
    unsigned background = crosspoint::kPanelColour;
    QString caption;
    QString tooltip;
    QString inputText; // how a cell tooltip names this column's input
    friend bool operator==(const CrosspointColumn &, const CrosspointColumn &) = default;
};

struct CrosspointRow
{
    int output = 0; // o; also the tag of the row caption
    int top = 0;
    int kind = DisplayCell::kPlain;
    bool connected = false; // the connection bar left of the cells is shown
    bool mv4Fed = false; // in an MV4 column, this row's cell carries the multiviewer-4 picture
    QString caption; // may hold a line break (multiviewer rows)
    QString tooltip;
    QRect captionRect;
    RowMarker marker = RowMarker::None;
    int markerIndex = 0; // 0..3
    int markerTag = 0; // the multiviewer output, 0 on other rows
    QString markerTooltip;
    QRect markerRect;
    bool showBox = false;
    bool showBoxChecked = false;
    QRect showBoxRect;
    friend bool operator==(const CrosspointRow &, const CrosspointRow &) = default;
};

struct CrosspointHit
{
    enum Kind { Nothing, Header, Background, Caption, Marker, ShowBox, Cell };
    Kind kind = Nothing;
    int column = -1; // index into columns
    int row = -1; // index into rows
    friend bool operator==(const CrosspointHit &, const CrosspointHit &) = default;
};

class CrosspointLayout
{
public:
    CellSize cell; // W and H
    bool doubleWidth = false;
    QList<CrosspointColumn> columns; // in display order
    QList<CrosspointRow> rows; // in display order
    QList<CellPicture> pictures; // column-major: pictures[c * rows.size() + r]
    bool mv4BoxShown = false; // chkIN4_FROM_MV
    bool mv4BoxChecked = false;
    QRect mv4BoxRect;
    bool rereadShown = false; // cmdREREAD
    QString mv4InputText; // how a cell fed by multiviewer 4 names its input
    int usedRight = 0; // right edge used by the layout
    int usedBottom = 0; // bottom edge used by the layout

    bool isEmpty() const { return columns.isEmpty() || rows.isEmpty(); }
    // Everything but the cells' pictures is the same as in other.
    bool sameExceptPictures(const CrosspointLayout &other) const;

    static int headerTop() { return 3 * crosspoint::kCellGap; }
    // Top of the signal bars; the rows start 2G lower.
    static int signalBarTop() { return headerTop() + crosspoint::kHeaderHeight + crosspoint::kCellGap; }
    static int gridTop() { return signalBarTop() + 2 * crosspoint::kCellGap; }
    static QRect rereadRect();

    int rowPitch() const { return cell.height + 2 * crosspoint::kCellGap; }
    QRect headerRect(int column) const;
    QRect signalBarRect(int column) const;
    QRect backgroundRect(int row) const;
    QRect connectionBarRect(int row) const;
    QRect cellRect(int column, int row) const;

    CellPicture picture(int column, int row) const;
    void setPicture(int column, int row, CellPicture picture);

    // Columns and rows that touch the half-open twip range [from, to).
    // Returns an empty range (first > last) when none do.
    std::pair<int, int> columnsIn(int from, int to) const;
    std::pair<int, int> rowsIn(int from, int to) const;

    // What lies at a point (twips), topmost first: headers, row markers and
    // show boxes, captions, row backgrounds, then cells.
    CrosspointHit hitTest(int x, int y) const;

    // Index of the row whose caption tag is output o, -1 when none.
    int rowOfOutput(int output) const;
    int columnOfInput(int input) const;

    // "Вх. 2 --> Вых. 7": the tooltip of a cell.
    QString cellTooltip(int column, int row) const;
};

} // namespace qk
