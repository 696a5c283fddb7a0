#pragma once

#include "multiviewer/MvPreviewGeometry.h"

#include <QStringList>
#include <QWidget>

#include <array>

namespace qk {

struct DeviceState;

// The multiviewer editor's preview area (BOX): the windows of one multiviewer scaled to the
// area, painted in layer order, with the selected window's red frame. A press selects a window
// or starts a drag on the selected one; the release reports the new values and their mark.
// The geometry (hit test, drag modes, snapping) is MvPreviewGeometry's.
class MvPreview : public QWidget
{
    Q_OBJECT

public:
    explicit MvPreview(QWidget *parent = nullptr);

    struct Window
    {
        bool valid = false;
        MvWindow view;
        QString input; // the input's name, shown under the number
    };

    // What to show: the four windows (1..4 as 0..3), the selected one (0 none), whether hidden
    // windows are drawn and whether the multiviewer is on at all.
    void setWindows(
        const std::array<Window, 4> &windows, MvCanvas canvas, int selected, bool showHidden, bool enabled);

    const MvPreviewGeometry &geometry() const { return m_geometry; }
    int selected() const { return m_selected; }
    // The point in the panel's twips for a point of this widget, and back.
    static QPoint toTwips(QPointF widgetPoint);
    static QRectF toWidget(const QRect &twips);

signals:
    // A press chose another window (0: none).
    void windowSelected(int window);
    // A drag of the selected window ended with these values; mark 0 when nothing moved.
    void windowDragged(int window, const qk::MvWindow &view, int mark);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MvPreviewGeometry::Items items() const;

    MvPreviewGeometry m_geometry;
    std::array<Window, 4> m_windows;
    int m_selected = 0;
    bool m_showHidden = true;
    bool m_enabled = false;
};

} // namespace qk
