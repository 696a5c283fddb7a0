/*
 * Checks WallPoolView's painting and drop handling without a dialog. paintCellPicture must draw a
 * distinct picture for each rotation. A rendered view must show red in a cell without an output
 * and around the selected cell. A drop of the view's own MIME type on a cell must emit
 * outputDropped with that cell and output.
 */
#include "videowall/ui/WallPoolView.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Picture = WallPoolLayout::Picture;

QImage render(Picture picture)
{
    // A small white image in the cell's proportions, painted with slot 1's colour.
    QImage image(96, 54, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    WallPoolView::paintCellPicture(p, image.rect(), picture, WallPoolView::slotColour(1));
    return image;
}

TEST(WallPoolView, EveryRotationHasAPictureOfItsOwn)
{
    const Picture pictures[] = { Picture::Plain, Picture::Rotate90, Picture::Rotate180, Picture::Rotate270,
        Picture::MirrorHorizontal, Picture::MirrorVertical };
    QList<QImage> images;
    for (const Picture p : pictures)
        images.append(render(p));
    // Each pair is compared once; all six pictures must differ.
    for (qsizetype a = 0; a < images.size(); ++a) {
        for (qsizetype b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images.at(a), images.at(b)) << a << " and " << b;
    }
}

TEST(WallPoolView, ACellWithoutOutputShowsTheCrossAndOneWithOutputTheBadge)
{
    WallPoolView view;
    view.showWall(2, 1, WallPoolView::slotColour(2),
        { { 3, u"Выход 3"_s, 5, Picture::Plain }, { 0, u"Выход не назначен"_s, 0, Picture::Plain } });
    const qreal ratio = view.devicePixelRatioF();
    // The image uses the widget's device pixel ratio, so logical coordinates are scaled by it when
    // pixels are read.
    QImage image(view.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    view.render(&image);
    const auto reddish = [&](const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(int(x * ratio), int(y * ratio));
                // A pixel counts as red when its red is above 150 and its green and blue are below
                // 80.
                count += c.red() > 150 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        }
        return count;
    };
    // Cell 2 has no output and draws the red cross; cell 1, with output 3, draws its badge without
    // red.
    EXPECT_GT(reddish(view.cellPixelRect(2)), 20);
    EXPECT_EQ(reddish(view.cellPixelRect(1)), 0);
    // The selected cell gets the red frame.
    view.setSelectedCell(1);
    view.render(&image);
    EXPECT_GT(reddish(view.cellPixelRect(1)), 20);
}

TEST(WallPoolView, AnOutputDroppedOnACellIsReportedForThatCell)
{
    WallPoolView view;
    // Four empty cells in a 2 x 2 wall.
    view.showWall(2, 2, WallPoolView::slotColour(1), QList<WallPoolView::Cell>(4));
    // Drop events reach the widget straight: the application delivers them only during a drag.
    QObject &target = view;
    QList<std::pair<int, int>> dropped;
    QObject::connect(&view, &WallPoolView::outputDropped, &view, [&dropped](int k, int output) {
        dropped.append({ k, output });
    });
    QMimeData data;
    // kOutputMime is UTF-16 text; the payload is output 6.
    data.setData(QString::fromUtf16(WallPoolView::kOutputMime), "6");
    QDropEvent onCell(view.cellPixelRect(4).center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    target.event(&onCell);
    // A point in the margin lies in no cell and emits nothing.
    QDropEvent between(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    target.event(&between);
    QMimeData text;
    text.setText(u"6"_s);
    // Plain text is not an output drag, even though it reads 6.
    QDropEvent other(view.cellPixelRect(1).center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    target.event(&other);
    // Only the drop on cell 4 with the output MIME type is reported.
    EXPECT_EQ(dropped, (QList<std::pair<int, int>> { { 4, 6 } }));
}

} // namespace
} // namespace qk
