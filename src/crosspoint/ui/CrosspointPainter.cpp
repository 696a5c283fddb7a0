/*
 * Draws a crosspoint layout given in twips. paint clips to the exposed pixel rectangle, converts
 * it to the range of columns and rows it touches, then draws headers, row captions, cell pictures,
 * staged cells, lock marks and the focus frame in that order, each layer over the ones before it.
 * Cell and marker pictures are rendered once per picture and pixel size into images and kept as
 * pixmaps in two hash caches, each emptied whole once it passes its size limit. The static render
 * functions use no cache and need no painter instance, so tests can call them directly. Themed
 * colours come through colour() from packed RGB values; the fixed ones below belong to the cell
 * pictures.
 */
#include "crosspoint/ui/CrosspointPainter.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "base/Units.h"

using namespace Qt::StringLiterals;

namespace qk {

using namespace crosspoint;

namespace {

const QColor kRed(157, 26, 23);
const QColor kDullRed(110, 57, 55);
const QColor kGreen(25, 155, 41);
const QColor kDullGreen(55, 110, 76);
const QColor kEmptyGrey(150, 150, 150);
const QColor kDarkGrey(129, 129, 129);
const QColor kPaleRed(211, 180, 180);
const QColor kStopText(255, 170, 170);
const QColor kBrickMortar(214, 150, 140);

quint64 cacheKey(int kind, int index, const QSize &size)
{
    // Puts kind in the top 16 bits and index, width and height in 16 bits each, keeping only the
    // low 16 bits of each of the last three: kind 1, index 3 at 20 x 15 gives 0x000100030014000F.
    return (quint64(kind) << 48) | (quint64(index & 0xFFFF) << 32) | (quint64(size.width() & 0xFFFF) << 16)
        | quint64(size.height() & 0xFFFF);
}

// A face with a light upper-left edge and a dark lower-right edge.
void drawRaised(QPainter &p, const QRect &r, const QColor &face, bool sunken = false)
{
    p.fillRect(r, face);
    // The bevel is a twelfth of the shorter side, kept within 1 to 4 pixels: a 30 x 18 cell gets 1
    // and a 60 x 48 cell gets 4.
    const int b = std::clamp(std::min(r.width(), r.height()) / 12, 1, 4);
    // Sunken swaps the edges: the upper-left one turns dark and the lower-right one light, so a
    // pressed face looks pushed in.
    const QColor light = sunken ? face.darker(170) : face.lighter(sunken ? 100 : 175);
    const QColor dark = sunken ? face.lighter(130) : face.darker(190);
    // x1 and y1 are left + width and top + height, one past the last pixel, so the polygons reach
    // the outer border of r.
    const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width(), y1 = r.top() + r.height();
    QPolygon upper;
    // The upper band runs along the top and left edges with its inner corners inset by b; the
    // lower band mirrors it along the bottom and right, and the two meet on the diagonals at the
    // top-right and bottom-left corners.
    upper << QPoint(x0, y0) << QPoint(x1, y0) << QPoint(x1 - b, y0 + b) << QPoint(x0 + b, y0 + b)
          << QPoint(x0 + b, y1 - b) << QPoint(x0, y1);
    QPolygon lower;
    lower << QPoint(x1, y1) << QPoint(x0, y1) << QPoint(x0 + b, y1 - b) << QPoint(x1 - b, y1 - b)
          << QPoint(x1 - b, y0 + b) << QPoint(x1, y0);
    p.save();
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(light);
    p.drawPolygon(upper);
    p.setBrush(dark);
    p.drawPolygon(lower);
    p.restore();
}

// Courses of bricks, every other course shifted by half a brick.
void drawBricks(QPainter &p, const QRect &area, const QColor &mortar, int courses)
{
    // An area under 2 pixels in either direction gets no bricks.
    if (area.height() < 2 || area.width() < 2)
        return;
    p.save();
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(mortar, 1));
    // A course may be a fractional number of pixels; each course top is truncated on its own, so
    // the error does not add up: 18 pixels in 4 courses gives tops at 0, 4, 9 and 13.
    const double course = double(area.height()) / courses;
    // A brick is twice a course in length and at least 3 pixels.
    const double brick = std::max(3.0, course * 2.0);
    for (int i = 0; i < courses; ++i) {
        const int y = area.top() + int(i * course);
        const int yNext = area.top() + int((i + 1) * course);
        // No joint is drawn along the top of the first course or at the left edge, where the
        // area's own border lies.
        if (i > 0)
            p.drawLine(area.left(), y, area.right(), y);
        const double shift = (i % 2) ? brick / 2 : 0.0;
        for (double x = area.left() + shift; x <= area.right(); x += brick) {
            if (x > area.left())
                p.drawLine(int(x), y, int(x), yNext);
        }
    }
    p.restore();
}

void drawTick(QPainter &p, const QRect &r, const QColor &colour)
{
    const int side = std::min(r.width(), r.height());
    // The tick is laid out in a centred square of the shorter side, so it keeps its shape in a
    // wide cell; each point is a fraction of that side.
    const QRectF box(r.center().x() - side / 2.0, r.center().y() - side / 2.0, side, side);
    QPainterPath tick;
    tick.moveTo(box.left() + 0.22 * side, box.top() + 0.52 * side);
    tick.lineTo(box.left() + 0.42 * side, box.top() + 0.72 * side);
    tick.lineTo(box.left() + 0.80 * side, box.top() + 0.28 * side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The stroke is a ninth of the side, but never thinner than 1.5 pixels.
    p.setPen(QPen(colour, std::max(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.restore();
}

void drawShowBox(QPainter &p, const QRect &r, bool checked)
{
    p.fillRect(r, CrosspointPainter::colour(kShowBoxColour));
    // The box side is the shorter side less 4, held within 7 to 13: a 20-pixel row gets 13 and a
    // 9-pixel row still gets 7.
    const int side = std::clamp(std::min(r.width(), r.height()) - 4, 7, 13);
    const QRect box(r.left() + 1, r.top() + (r.height() - side) / 2, side, side);
    p.fillRect(box, Qt::white);
    p.save();
    p.setPen(QColor(96, 96, 96));
    // A 1-pixel pen extends a rectangle by one pixel to the right and bottom, so the outline is
    // shrunk by one to land exactly on box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.restore();
    if (checked)
        drawTick(p, box.adjusted(1, 1, -1, -1), Qt::black);
}

} // namespace

QImage CrosspointPainter::renderCell(CellPicture picture, const QSize &size)
{
    // A size below 1 x 1 is raised to it, so an empty size still yields a valid image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRect r = image.rect();
    switch (picture) {
    case CellPicture::Empty:
        p.fillRect(r, kEmptyGrey);
        break;
    case CellPicture::Gray:
        p.fillRect(r, kDarkGrey);
        break;
    case CellPicture::EmptyMv4:
        p.fillRect(r, kPaleRed);
        break;
    case CellPicture::On:
        drawRaised(p, r, kRed);
        break;
    case CellPicture::OnNotActive:
        p.fillRect(r, kDullRed);
        break;
    case CellPicture::OnWall: {
        drawRaised(p, r, kRed);
        // Same bevel width as drawRaised, so the bricks fill only the flat face inside the bevel.
        const int b = std::clamp(std::min(r.width(), r.height()) / 12, 1, 4);
        drawBricks(p, r.adjusted(b, b, -b, -b), kBrickMortar, 4);
        break;
    }
    case CellPicture::OnMultiviewer: {
        drawRaised(p, r, kRed);
        // The knob is 46% of the shorter side, at least 3 pixels; the half-pixel offset centres it
        // on pixel centres.
        const double d = std::max(3.0, std::min(r.width(), r.height()) * 0.46);
        const QRectF knob(r.center().x() + 0.5 - d / 2, r.center().y() + 0.5 - d / 2, d, d);
        // The gradient's bright focus sits up and to the left of the knob's centre, on the same
        // side as the light edge of the raised face.
        QRadialGradient g(knob.center() - QPointF(d / 6, d / 6), d / 1.6);
        g.setColorAt(0, QColor(235, 95, 85));
        g.setColorAt(1, QColor(125, 16, 12));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(80, 8, 6), 1));
        p.setBrush(g);
        p.drawEllipse(knob);
        break;
    }
    case CellPicture::OnAudio:
        drawRaised(p, r, kGreen);
        break;
    case CellPicture::OnNotActiveAudio:
        p.fillRect(r, kDullGreen);
        break;
    case CellPicture::Freeze: {
        p.fillRect(r, kDullRed);
        QFont f = QFont(u"Sans"_s);
        f.setBold(true);
        // The text starts at 42% of the height and shrinks in proportion if wider than 86% of the
        // cell: a 24-pixel-high cell starts at 10 pixels, and if "STOP" then measures 43 pixels in
        // a 40-pixel-wide cell the size becomes int(10 × 34.4 / 43) = 8.
        f.setPixelSize(std::max(4, int(r.height() * 0.42)));
        const QFontMetrics fm(f);
        const int textWidth = fm.horizontalAdvance(u"STOP"_s);
        if (textWidth > r.width() * 0.86)
            f.setPixelSize(std::max(4, int(f.pixelSize() * r.width() * 0.86 / textWidth)));
        p.setFont(f);
        p.setPen(kStopText);
        p.drawText(r, Qt::AlignCenter, u"STOP"_s);
        break;
    }
    case CellPicture::Blank: {
        p.fillRect(r, Qt::black);
        // The border is a tenth of the shorter side, at least 2 pixels.
        const int b = std::max(2, std::min(r.width(), r.height()) / 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kDullRed);
        p.drawRect(QRect(r.left(), r.top(), r.width(), b));
        // QRect::bottom() is top + height - 1, so the +1 makes the lower band end exactly on the
        // last row; the same holds for right().
        p.drawRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b));
        p.drawRect(QRect(r.left(), r.top(), b, r.height()));
        p.drawRect(QRect(r.right() - b + 1, r.top(), b, r.height()));
        break;
    }
    case CellPicture::Clicked:
        p.fillRect(r, kEmptyGrey);
        drawTick(p, r.adjusted(2, 2, -2, -2), Qt::black);
        break;
    }
    return image;
}

QImage CrosspointPainter::renderMarker(RowMarker marker, int index, const QSize &size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // None returns the transparent image without opening a painter.
    if (marker == RowMarker::None)
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Designed on a 32 x 19 grid and scaled to the marker.
    p.scale(size.width() / 32.0, size.height() / 19.0);
    // Wraps any index into 0..3, negatives included: -1 gives 3 and 5 gives 1.
    const int i = ((index % 4) + 4) % 4;
    if (marker == RowMarker::Multiviewer) {
        static const QColor grounds[4]
            = { QColor(255, 221, 87), QColor(146, 208, 80), QColor(141, 180, 226), QColor(250, 191, 143) };
        const QColor ground = grounds[i];
        p.setPen(QPen(ground.darker(150), 1));
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(0.5, 0.5, 31, 18), 2, 2);
        const QColor frame(45, 45, 50);
        auto monitor = [&](QRectF screen, const QColor &glass) {
            p.setPen(QPen(frame, 1.2));
            p.setBrush(glass);
            p.drawRect(screen);
            p.setPen(QPen(frame, 1.4));
            const double cx = screen.center().x();
            p.drawLine(QPointF(cx, screen.bottom()), QPointF(cx, screen.bottom() + 2));
            p.drawLine(QPointF(cx - 2.5, screen.bottom() + 2), QPointF(cx + 2.5, screen.bottom() + 2));
        };
        monitor(QRectF(3.5, 2.5, 14, 9), QColor(190, 205, 225));
        monitor(QRectF(13.5, 5.5, 14, 9), QColor(225, 235, 250));
    } else {
        static const QColor tints[4]
            = { QColor(250, 225, 110), QColor(165, 215, 145), QColor(150, 190, 240), QColor(245, 175, 200) };
        const QColor tint = tints[i];
        p.setPen(QPen(tint.darker(170), 1));
        p.setBrush(tint);
        p.drawRect(QRectF(0.5, 0.5, 31, 18));
        // The bricks are laid in device pixels, so the 32 x 19 scale is dropped first; the 1-pixel
        // inset keeps them inside the tinted rectangle.
        p.resetTransform();
        drawBricks(p, QRect(1, 1, size.width() - 2, size.height() - 2), tint.darker(170), 4);
    }
    return image;
}

QImage CrosspointPainter::renderRereadIcon(const QSize &size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double side = std::min(size.width(), size.height());
    // The circle is the middle 60% of a square of the shorter side, centred in the image.
    const QRectF circle((size.width() - side) / 2 + side * 0.2, (size.height() - side) / 2 + side * 0.2,
        side * 0.6, side * 0.6);
    const QColor ink(30, 70, 140);
    p.setPen(QPen(ink, std::max(1.5, side / 9), Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree: the arc runs from 60 to 340 degrees, leaving an
    // 80-degree gap on the right.
    p.drawArc(circle, 60 * 16, 280 * 16);
    // Arrow head at the open end of the arc.
    const QPointF tip(circle.center().x() + circle.width() / 2 * 0.5, circle.top() + circle.height() * 0.07);
    QPolygonF head;
    head << tip + QPointF(side * 0.16, -side * 0.1) << tip + QPointF(side * 0.02, side * 0.2)
         << tip + QPointF(-side * 0.14, -side * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(head);
    return image;
}

const QPixmap &CrosspointPainter::cellPixmap(CellPicture picture, const QSize &size)
{
    // Cell keys use kind 1 in a hash of their own, so they never meet marker keys.
    const quint64 key = cacheKey(1, int(picture), size);
    auto it = m_cells.constFind(key);
    if (it != m_cells.constEnd())
        return *it;
    // Past 256 entries the whole cache is dropped rather than trimmed; it refills as cells are
    // drawn. The returned reference points into the hash, so it should be used before the next
    // call that may insert.
    if (m_cells.size() > 256)
        m_cells.clear();
    return *m_cells.insert(key, QPixmap::fromImage(renderCell(picture, size)));
}

const QPixmap &CrosspointPainter::markerPixmap(RowMarker marker, int index, const QSize &size)
{
    const quint64 key = cacheKey(int(marker), index, size);
    auto it = m_markers.constFind(key);
    if (it != m_markers.constEnd())
        return *it;
    // Same rule as the cell cache, with a limit of 64 entries.
    if (m_markers.size() > 64)
        m_markers.clear();
    return *m_markers.insert(key, QPixmap::fromImage(renderMarker(marker, index, size)));
}

void CrosspointPainter::paint(
    QPainter &p, const CrosspointLayout &l, const QRect &exposed, const Decorations &d)
{
    // Everything below sits between save and restore, so the caller's clip, font and pen come back
    // unchanged.
    p.save();
    p.setClipRect(exposed, Qt::IntersectClip);
    p.fillRect(exposed, colour(kWindowColour));
    // An empty layout leaves only the background fill.
    if (l.isEmpty()) {
        p.restore();
        return;
    }
    p.setFont(m_font);
    // One pixel of slack on each side: edges round to the nearest pixel.
    const int x0 = PixelsToTwips(exposed.left() - 1);
    const int x1 = PixelsToTwips(exposed.left() + exposed.width() + 1);
    const int y0 = PixelsToTwips(exposed.top() - 1);
    const int y1 = PixelsToTwips(exposed.top() + exposed.height() + 1);
    // The ranges are inclusive: the loops below run from c0 through c1 and from r0 through r1.
    const auto [c0, c1] = l.columnsIn(x0, x1);
    const auto [r0, r1] = l.rowsIn(y0, y1);

    // Headers are drawn only when the exposed area reaches above the bottom of the signal bar, and
    // row captions only when it reaches into the strip left of the cells; a repaint of cells alone
    // skips both.
    if (y0 < CrosspointLayout::signalBarTop() + kBarThickness)
        paintHeaders(p, l, c0, c1, d);
    if (x0 < 2 * kCaptionHalfWidth + kCellGap + kBarThickness)
        paintRows(p, l, r0, r1);
    paintCells(p, l, c0, c1, r0, r1);
    // Staged outlines and lock marks come after the cells so that they are drawn over the
    // pictures.
    paintStaged(p, l, d);
    for (const int r : d.lockedRows) {
        if (r >= r0 && r <= r1)
            paintLock(p, lockMarkRect(l, r));
    }

    // The focus frame is two rings: a black one on the cell's edge and a white dotted one a pixel
    // inside it.
    if (d.focusColumn >= c0 && d.focusColumn <= c1 && d.focusRow >= r0 && d.focusRow <= r1) {
        const QRect r = twipsRectToPixels(l.cellRect(d.focusColumn, d.focusRow));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    p.restore();
}

void CrosspointPainter::paintStaged(QPainter &p, const CrosspointLayout &l, const Decorations &d)
{
    for (const Decorations::StagedCell &cell : d.staged) {
        // Entries that fall outside the layout's columns or rows are skipped.
        if (cell.column < 0 || cell.column >= l.columns.size() || cell.row < 0 || cell.row >= l.rows.size())
            continue;
        const QRect r = twipsRectToPixels(l.cellRect(cell.column, cell.row));
        p.save();
        p.setPen(QPen(colour(kStagedColour), 2));
        p.setBrush(Qt::NoBrush);
        // A 2-pixel pen centred on a rectangle inset by 1 keeps the outline inside the cell.
        p.drawRect(r.adjusted(1, 1, -1, -1));
        QFont bold = m_font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(r, Qt::AlignCenter, cell.text);
        p.restore();
    }
}

QRect CrosspointPainter::lockMarkRect(const CrosspointLayout &l, int row)
{
    // A row outside the layout gives an empty rectangle, which paintLock skips.
    if (row < 0 || row >= l.rows.size())
        return {};
    const QRect caption = twipsRectToPixels(l.rows.at(row).captionRect);
    // The side is a quarter of the caption height, held within 10 to 16, and the width three
    // quarters of it: a 48-pixel caption gives a 9 x 12 mark, 4 pixels in from the caption's left
    // and centred vertically.
    const int side = std::clamp(caption.height() / 4, 10, 16);
    return { caption.left() + 4, caption.center().y() - side / 2, side * 3 / 4, side };
}

void CrosspointPainter::paintLock(QPainter &p, const QRect &r)
{
    if (r.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = colour(kLockColour);
    // Shackle on the upper half, body on the lower.
    const int bodyTop = r.top() + r.height() * 2 / 5;
    const int inset = r.width() / 5;
    p.setPen(QPen(ink, std::max(1, r.width() / 6)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(r.left() + inset, r.top(), r.width() - 2 * inset, (bodyTop - r.top()) * 2), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRect(r.left(), bodyTop, r.width(), r.bottom() - bodyTop + 1));
    p.restore();
}

void CrosspointPainter::paintHeaders(
    QPainter &p, const CrosspointLayout &l, int c0, int c1, const Decorations &d)
{
    for (int c = c0; c <= c1; ++c) {
        const CrosspointColumn &col = l.columns.at(c);
        if (col.signal)
            p.fillRect(twipsRectToPixels(l.signalBarRect(c)), colour(kBarColour));
        const QRect r = twipsRectToPixels(l.headerRect(c));
        // The held header is drawn sunken, and its text is moved one pixel down and to the right.
        drawRaised(p, r, colour(col.background), c == d.pressedHeader);
        p.save();
        // The clip keeps a long wrapped caption from spilling into the next header.
        p.setClipRect(r, Qt::IntersectClip);
        p.setPen(Qt::black);
        const QRect text
            = r.adjusted(2, 2, -2, -2).translated(c == d.pressedHeader ? QPoint(1, 1) : QPoint());
        p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, col.caption);
        p.restore();
    }
}

void CrosspointPainter::paintRows(QPainter &p, const CrosspointLayout &l, int r0, int r1)
{
    p.setPen(Qt::black);
    for (int r = r0; r <= r1; ++r) {
        const CrosspointRow &row = l.rows.at(r);
        const QRect background = twipsRectToPixels(l.backgroundRect(r));
        p.fillRect(background, colour(kPanelColour));
        if (row.connected)
            p.fillRect(twipsRectToPixels(l.connectionBarRect(r)), colour(kBarColour));
        const QRect caption = twipsRectToPixels(row.captionRect);
        p.save();
        // The caption is clipped to its overlap with the row background, so wrapped text stays
        // inside the row.
        p.setClipRect(caption.intersected(background), Qt::IntersectClip);
        p.drawText(caption, Qt::AlignCenter | Qt::TextWordWrap, row.caption);
        p.restore();
        if (row.marker != RowMarker::None) {
            const QRect marker = twipsRectToPixels(row.markerRect);
            p.drawPixmap(marker.topLeft(), markerPixmap(row.marker, row.markerIndex, marker.size()));
        }
        if (row.showBox)
            drawShowBox(p, twipsRectToPixels(row.showBoxRect), row.showBoxChecked);
    }
}

void CrosspointPainter::paintCells(QPainter &p, const CrosspointLayout &l, int c0, int c1, int r0, int r1)
{
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const QRect rect = twipsRectToPixels(l.cellRect(c, r));
            // Cells of the same picture and pixel size share one cached pixmap.
            p.drawPixmap(rect.topLeft(), cellPixmap(l.picture(c, r), rect.size()));
        }
    }
}

} // namespace qk
