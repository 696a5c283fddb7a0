#pragma once

#include "videowall/WallPoolLayout.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace qk {

// The cell pool of the wall editor (imgPOOL): one painted widget that draws the cells of the
// selected wall as WallPoolLayout places them: each cell's picture for its rotation in the
// wall's colour, its caption, the badge with the routed input or the cross of a cell without
// output, and the red frame of the selected cell. A click on a cell selects it; an output
// dragged from the editor's output list onto a cell assigns it.
class WallPoolView : public QWidget
{
    Q_OBJECT

public:
    // The mime type of an output number dragged onto a cell.
    static constexpr char16_t kOutputMime[] = u"application/x-kestrelix-output";

    struct Cell
    {
        int output = 0; // 0 = none
        QString caption;
        int input = 0; // routed to the output
        WallPoolLayout::Picture picture = WallPoolLayout::Picture::Plain;
    };

    explicit WallPoolView(QWidget *parent = nullptr);

    void showWall(int cols, int rows, const QColor &colour, const QList<Cell> &cells);
    void clearWall();
    bool hasWall() const { return m_layout.cellCount() > 0; }
    void setSelectedCell(int k);
    int selectedCell() const { return m_selected; }
    const QList<Cell> &cells() const { return m_cells; }
    const WallPoolLayout &layout() const { return m_layout; }
    // Cell k in the widget's pixels.
    QRect cellPixelRect(int k) const;

    // The colour of a slot's walls; five colours, one per slot number.
    static QColor slotColour(int slot);
    // A cell's picture: a display in colour whose content shows the rotation.
    static void paintCellPicture(
        QPainter &painter, const QRect &place, WallPoolLayout::Picture picture, const QColor &colour);

signals:
    void cellClicked(int k);
    void outputDropped(int k, int output);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int cellAtPixel(const QPoint &pixel) const;

    WallPoolLayout m_layout { 0, 0 };
    QColor m_colour;
    QList<Cell> m_cells;
    int m_selected = 0;
};

} // namespace qk
