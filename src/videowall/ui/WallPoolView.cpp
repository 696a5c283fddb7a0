/*
 * Draws one wall in the pool area as a grid of cells and reports clicks and drops on them. Cell
 * rectangles come from WallPoolLayout in twips; they are converted to pixels for painting, and
 * pointer positions are converted back to twips for hit tests. Each cell shows a picture turned or
 * mirrored as its output shows it, a caption, and either a number badge or a red cross; a red
 * frame marks the selected cell. The owner sets the content with showWall or clearWall and the
 * selection with setSelectedCell, where 0 means no cell. Cell numbers start at 1 in every method
 * and signal.
 */
#include "videowall/ui/WallPoolView.h"

#include "base/Units.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Pen width in pixels. The frame rect is inset by half of it so that the whole pen stays inside
// the cell.
constexpr int kFrameWidth = 4;
const QColor kFrameColour(255, 0, 0); // &H000000FF&

QString outputMime()
{
    return QString::fromUtf16(WallPoolView::kOutputMime);
}

} // namespace

WallPoolView::WallPoolView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"imgPOOL"_s);
    setAcceptDrops(true);
    setFixedSize(TwipsSize(WallPoolLayout::kPoolWidth, WallPoolLayout::kPoolHeight));
}

QColor WallPoolView::slotColour(int slot)
{
    static const QColor colours[] = { QColor(70, 130, 200), QColor(60, 160, 90), QColor(200, 140, 40),
        QColor(150, 80, 180), QColor(40, 160, 170) };
    // Slots below 1 are treated as slot 1, and the colours repeat every five slots: slot 6 gives
    // (6 - 1) % 5 = 0, the same colour as slot 1.
    return colours[(std::max(slot, 1) - 1) % 5];
}

void WallPoolView::showWall(int cols, int rows, const QColor &colour, const QList<Cell> &cells)
{
    m_layout = WallPoolLayout(cols, rows);
    m_colour = colour;
    m_cells = cells;
    // Resizing to the cell count lets paintEvent read one entry for every cell: extra entries are
    // dropped and missing ones are default-constructed. A selection past the new count is cleared.
    m_cells.resize(m_layout.cellCount());
    if (m_selected > m_layout.cellCount())
        m_selected = 0;
    update();
}

void WallPoolView::clearWall()
{
    m_layout = WallPoolLayout(0, 0);
    m_cells.clear();
    m_selected = 0;
    update();
}

void WallPoolView::setSelectedCell(int k)
{
    // Any k outside 1..cellCount, including 0 and negative numbers, clears the selection.
    m_selected = k >= 1 && k <= m_layout.cellCount() ? k : 0;
    update();
}

QRect WallPoolView::cellPixelRect(int k) const
{
    const QRect t = m_layout.cellRect(k);
    // An empty twips rect, which a cell number outside the layout gives, becomes an empty pixel
    // rect.
    return t.isEmpty() ? QRect() : TwipsRect(t.left(), t.top(), t.width(), t.height());
}

int WallPoolView::cellAtPixel(const QPoint &pixel) const
{
    return m_layout.cellAt(QPoint(PixelsToTwips(pixel.x()), PixelsToTwips(pixel.y())));
}

void WallPoolView::paintCellPicture(
    QPainter &p, const QRect &place, WallPoolLayout::Picture picture, const QColor &colour)
{
    using Picture = WallPoolLayout::Picture;
    // save and restore keep the translation, rotation and pens made here out of the caption and
    // badge drawn after it.
    p.save();
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawRect(place.adjusted(0, 0, -1, -1));
    // The content: an upright arrow with a flag on its right, turned or mirrored as the output
    // shows its picture, so that every rotation looks different.
    p.translate(QRectF(place).center());
    switch (picture) {
    case Picture::Rotate90:
        p.rotate(90);
        break;
    case Picture::Rotate180:
        p.rotate(180);
        break;
    case Picture::Rotate270:
        p.rotate(270);
        break;
    case Picture::MirrorHorizontal:
        p.scale(-1, 1);
        break;
    case Picture::MirrorVertical:
        p.scale(1, -1);
        break;
    case Picture::Plain:
        break;
    }
    // h is 35% of the smaller side, and the arrow runs from -h to h. A 100×80 cell gives h = 28,
    // which makes an arrow 56 px tall.
    const qreal h = std::min(place.width(), place.height()) * 0.35;
    QPainterPath arrow;
    arrow.moveTo(0, -h);
    arrow.lineTo(h * 0.4, -h * 0.5);
    arrow.lineTo(h * 0.12, -h * 0.5);
    arrow.lineTo(h * 0.12, h);
    arrow.lineTo(-h * 0.12, h);
    arrow.lineTo(-h * 0.12, -h * 0.5);
    arrow.lineTo(-h * 0.4, -h * 0.5);
    arrow.closeSubpath();
    // The flag on one side breaks the arrow's symmetry, which is what makes mirrored pictures
    // differ from the plain one.
    arrow.addRect(QRectF(h * 0.12, -h * 0.1, h * 0.45, h * 0.25));
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(170));
    p.drawPath(arrow);
    p.restore();
}

void WallPoolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(232, 234, 240));
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 1; k <= m_layout.cellCount(); ++k) {
        const Cell &cell = m_cells.at(k - 1);
        const QRect place = cellPixelRect(k);
        paintCellPicture(p, place, cell.picture, m_colour);

        QFont font = p.font();
        // The caption font is a ninth of the cell height, but never smaller than 8 px.
        font.setPixelSize(std::max(8, place.height() / 9));
        p.setFont(font);
        p.setPen(Qt::white);
        const QRect caption = place.adjusted(4, TwipsToPixels(WallPoolLayout::kCaptionDrop), -4, 0);
        p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, cell.caption);

        // A badge is drawn only for a cell that has an output, and it shows the cell's input
        // number.
        if (cell.output > 0) {
            const QRect b = m_layout.badgeRect(k);
            const QRect badge = TwipsRect(b.left(), b.top(), b.width(), b.height());
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 30, 30, 200));
            p.drawEllipse(badge);
            QFont bold = font;
            bold.setBold(true);
            bold.setPixelSize(std::max(7, badge.height() * 2 / 3));
            p.setFont(bold);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, QString::number(cell.input));
        } else {
            // The cross of a cell without output, under the caption while it fits in the cell.
            const int size = std::min(place.width(), place.height()) / 3;
            const QRect cross(place.center().x() - size / 2, place.top() + place.height() / 3, size, size);
            if (cross.bottom() < place.bottom()) {
                p.setPen(QPen(QColor(200, 30, 30), std::max(2, size / 8), Qt::SolidLine, Qt::RoundCap));
                p.drawLine(cross.topLeft(), cross.bottomRight());
                p.drawLine(cross.topRight(), cross.bottomLeft());
            }
        }
    }
    if (m_selected > 0) {
        // The selection frame is drawn after all cells so that it lies on top of them, with
        // antialiasing off.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(kFrameColour, kFrameWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellPixelRect(m_selected)
                       .adjusted(kFrameWidth / 2, kFrameWidth / 2, -kFrameWidth / 2, -kFrameWidth / 2));
    }
}

void WallPoolView::mousePressEvent(QMouseEvent *event)
{
    const int k = cellAtPixel(event->position().toPoint());
    // Only a left-button press on a cell emits; a press between cells gives k = 0 and is ignored.
    if (k > 0 && event->button() == Qt::LeftButton)
        emit cellClicked(k);
}

void WallPoolView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(outputMime()))
        event->acceptProposedAction();
}

void WallPoolView::dragMoveEvent(QDragMoveEvent *event)
{
    // Accepting only over a cell makes the cursor show "no drop" between cells and outside the
    // wall.
    if (event->mimeData()->hasFormat(outputMime()) && cellAtPixel(event->position().toPoint()) > 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void WallPoolView::dropEvent(QDropEvent *event)
{
    const int k = cellAtPixel(event->position().toPoint());
    bool ok = false;
    // The payload is read as Latin-1 decimal text. Text that is not a number sets ok to false, and
    // that drop is ignored, as is a drop outside any cell.
    const int output = QString::fromLatin1(event->mimeData()->data(outputMime())).toInt(&ok);
    if (k == 0 || !ok)
        return;
    event->acceptProposedAction();
    emit outputDropped(k, output);
}

} // namespace qk
