/*
 * Draws every picture at run time with an antialiased QPainter into transparent pixmaps. Each
 * pixmap is sized in logical pixels times the device pixel ratio, so drawing code works in logical
 * coordinates at any scale. Two shared colours, kInk and kRed, tie the button pictures and the
 * logo together. PaintLogo draws into any painter and rectangle; LogoPixmap wraps it in a pixmap.
 */
#include "app/AppPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

QPixmap blankPixmap(const QSize &size, qreal dpr)
{
    // A 16-pixel picture at ratio 2.0 gets 32 by 32 device pixels; setting the ratio lets the
    // painter still address it as 16 by 16.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new QPixmap holds undefined pixels, so it is cleared to transparent before drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor kInk(60, 66, 84);
const QColor kRed(157, 26, 23);

} // namespace

QColor LedFaceColour(LedColour colour)
{
    switch (colour) {
    case LedColour::Blue:
        return QColor(30, 110, 255);
    case LedColour::Off:
        return QColor(72, 76, 72);
    case LedColour::Grey:
        return QColor(165, 168, 172);
    case LedColour::Green:
        return QColor(20, 205, 40);
    case LedColour::Red:
        return QColor(235, 20, 20);
    case LedColour::Yellow:
        return QColor(250, 215, 0);
    }
    // This covers values outside the enumerators and gives the same face as Off.
    return QColor(72, 76, 72);
}

QPixmap LedPixmap(LedColour colour, int size, qreal dpr)
{
    QPixmap pixmap = blankPixmap(QSize(size, size), dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor face = LedFaceColour(colour);
    // The half-pixel inset keeps the one-pixel rim stroke inside the pixmap.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    // Dark rim, then the lens with a highlight towards the upper left.
    p.setPen(QPen(face.darker(220), 1.0));
    // For size 16 the highlight centre moves from (8, 8) to (5.6, 5.6), and the gradient radius is
    // 9.6.
    QRadialGradient lens(r.center() - QPointF(size * 0.15, size * 0.15), size * 0.6);
    lens.setColorAt(0.0, face.lighter(170));
    lens.setColorAt(0.55, face);
    lens.setColorAt(1.0, face.darker(150));
    p.setBrush(lens);
    p.drawEllipse(r);
    return pixmap;
}

QPixmap SettingsButtonPixmap(int size, qreal dpr)
{
    // A cog wheel.
    QPixmap pixmap = blankPixmap(QSize(size, size), dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const qreal outer = size * 0.46;
    const qreal inner = size * 0.34;
    QPainterPath wheel;
    const int teeth = 8;
    // There are 16 arcs of pi/8 each (22.5 degrees), alternating between the outer radius (a
    // tooth) and the inner radius (a gap). The lineTo to p0 draws each radial flank.
    for (int t = 0; t < teeth * 2; ++t) {
        const qreal a0 = (t - 0.5) * M_PI / teeth;
        const qreal a1 = (t + 0.5) * M_PI / teeth;
        const qreal radius = (t % 2 == 0) ? outer : inner;
        const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * radius;
        const QPointF p1 = c + QPointF(std::cos(a1), std::sin(a1)) * radius;
        if (t == 0)
            wheel.moveTo(p0);
        else
            wheel.lineTo(p0);
        wheel.lineTo(p1);
    }
    wheel.closeSubpath();
    wheel.addEllipse(c, size * 0.14, size * 0.14);
    // With odd-even filling, the circle added inside the wheel is punched out as the hub hole.
    wheel.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(wheel);
    return pixmap;
}

QPixmap AboutButtonPixmap(int size, qreal dpr)
{
    // An "i" in a circle.
    QPixmap pixmap = blankPixmap(QSize(size, size), dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setBrush(Qt::white);
    // For size 20, w is 3.2. The dot starts 4 pixels down, and the stem starts at 8.4 and runs 7.6
    // long.
    const qreal w = size * 0.16;
    p.drawEllipse(QRectF(size / 2.0 - w / 2, size * 0.2, w, w));
    p.drawRoundedRect(QRectF(size / 2.0 - w / 2, size * 0.42, w, size * 0.38), w / 3, w / 3);
    return pixmap;
}

QPixmap PresetsButtonPixmap(int size, qreal dpr)
{
    // A pencil over a small grid: edit the stored scenes.
    QPixmap pixmap = blankPixmap(QSize(size, size), dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    // The result is a 2 by 2 block of thirds in the lower-left corner. j counts the rows upward
    // from the bottom edge, and each cell is inset by 2 pixels.
    const qreal cell = size / 3.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(1 + i * cell, size - 1 - (j + 1) * cell, cell - 2, cell - 2));
    // The origin moves and the axes turn 45 degrees, so the pencil is drawn upright. The red body
    // runs from -0.38 to 0.22 of size, and the ink tip runs from 0.22 to its point at 0.38.
    p.translate(size * 0.62, size * 0.38);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(-size * 0.1, -size * 0.38, size * 0.2, size * 0.6));
    p.setBrush(kInk);
    QPolygonF tip;
    tip << QPointF(-size * 0.1, size * 0.22) << QPointF(size * 0.1, size * 0.22) << QPointF(0, size * 0.38);
    p.drawPolygon(tip);
    return pixmap;
}

void PaintLogo(QPainter &p, const QRectF &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Left: a 4 x 4 crosspoint with one lit cell per row, as the matrix shows a routing.
    const qreal side = std::min(rect.height(), rect.width() * 0.45);
    const QRectF grid(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
    const qreal gap = side * 0.06;
    // Four cells share the side with five gaps: with side 90, gap is 5.4 and cell is (90 - 27) / 4
    // = 15.75.
    const qreal cell = (side - 5 * gap) / 4;
    // Entry row gives that row's lit column; each row and each column is lit exactly once.
    const int routed[4] = { 2, 0, 3, 1 };
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRectF r(
                grid.left() + gap + col * (cell + gap), grid.top() + gap + row * (cell + gap), cell, cell);
            const bool lit = routed[row] == col;
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? kRed : ((col % 2 == 0) ? QColor(150, 150, 150) : QColor(129, 129, 129)));
            p.drawRoundedRect(r, cell * 0.12, cell * 0.12);
            if (lit) {
                p.setBrush(QColor(255, 255, 255, 70));
                // A translucent white band over the top 30 percent gives the lit cell a sheen.
                p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3));
            }
        }
    }
    // Right: the product name on two lines.
    const QRectF words(
        grid.right() + side * 0.12, rect.top(), rect.right() - grid.right() - side * 0.12, rect.height());
    QFont font = p.font();
    font.setBold(true);
    // As large as the two words fit the space beside the grid.
    int pixels = std::max(6, int(rect.height() * 0.24));
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(u"Kestrelix"_s) <= words.width()
            && metrics.height() * 2 <= words.height())
            break;
    }
    // This is needed when the loop ends at 6 without breaking, because the font still holds the
    // last size tried, 7.
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, u"Quillon\nKestrelix"_s);
    // Restoring returns the caller's painter hints, font, pen and brush as they were before this
    // function.
    p.restore();
}

QPixmap LogoPixmap(const QSize &size, qreal dpr)
{
    QPixmap pixmap = blankPixmap(size, dpr);
    QPainter p(&pixmap);
    PaintLogo(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace qk
