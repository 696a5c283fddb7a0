#pragma once

// Draws a crosspoint layout into any QPainter, one logical pixel per 15 twips.
// Only the rows and columns that touch the exposed area are drawn, so a paint
// costs what is visible, not what the device has.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>

#include "crosspoint/CrosspointLayout.h"

class QPainter;

namespace qk {

// What the view adds on top of the layout.
struct CrosspointDecorations
{
    // A cell of a route staged in take mode, outlined, with its pending input written in it.
    struct StagedCell
    {
        int column = -1;
        int row = -1;
        QString text;
    };

    int pressedHeader = -1; // column whose header is held down
    int focusColumn = -1; // keyboard focus cell, -1 = none drawn
    int focusRow = -1;
    QList<StagedCell> staged;
    QList<int> lockedRows; // rows whose output is locked: a lock mark by the caption
};

class CrosspointPainter
{
public:
    using Decorations = CrosspointDecorations;

    void setFont(const QFont &font) { m_font = font; }

    // Paints the part of the layout inside exposed (logical pixels).
    void paint(QPainter &painter, const CrosspointLayout &layout, const QRect &exposed,
        const Decorations &decorations = {});

    // The picture of a cell at a size in pixels (cached).
    const QPixmap &cellPixmap(CellPicture picture, const QSize &size);
    // The pictures on their own, for tests and anyone who wants to show them.
    static QImage renderCell(CellPicture picture, const QSize &size);
    static QImage renderMarker(RowMarker marker, int index, const QSize &size);
    static QImage renderRereadIcon(const QSize &size);
    // Where the lock mark of a row goes: at the left of its caption (logical pixels).
    static QRect lockMarkRect(const CrosspointLayout &layout, int row);

    static QColor colour(unsigned rgb) { return QColor::fromRgb(rgb); }

private:
    void paintHeaders(QPainter &p, const CrosspointLayout &l, int c0, int c1, const Decorations &d);
    void paintRows(QPainter &p, const CrosspointLayout &l, int r0, int r1);
    void paintCells(QPainter &p, const CrosspointLayout &l, int c0, int c1, int r0, int r1);
    void paintStaged(QPainter &p, const CrosspointLayout &l, const Decorations &d);
    static void paintLock(QPainter &p, const QRect &r);
    const QPixmap &markerPixmap(RowMarker marker, int index, const QSize &size);

    QFont m_font;
    QHash<quint64, QPixmap> m_cells;
    QHash<quint64, QPixmap> m_markers;
};

} // namespace qk
