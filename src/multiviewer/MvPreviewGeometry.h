#pragma once

#include "multiviewer/MvWindow.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <array>

namespace qk {

// The preview of the multiviewer editor in twips of its layout panel: where each window's
// rectangle lies in the preview area BOX, which window a press hits, and what a drag does
// (move, width, height or corner) until its release turns the frame back into output pixels.
class MvPreviewGeometry
{
public:
    static constexpr QRect kBox { 240, 420, 6915, 4110 };
    // A press this close to the right or bottom edge resizes.
    static constexpr int kEdge = 199;
    // A frame this small or smaller is not made by a drag.
    static constexpr int kMinDrag = 200;
    // Edges closer than this are pulled together while dragging (8 pixels).
    static constexpr int kSnap = 120;

    enum class Drag { None, Move, Width, Height, Corner };

    struct Item
    {
        bool valid = false;
        int layer = 0;
        QRect frame;
    };
    using Items = std::array<Item, 4>; // windows 1..4

    explicit MvPreviewGeometry(MvCanvas canvas = {});
    void setCanvas(MvCanvas canvas) { m_canvas = canvas; }
    MvCanvas canvas() const { return m_canvas; }

    // The window's rectangle in the preview.
    QRect frameOf(const MvWindow &window) const;
    // The window at p, 0 for none: the selected one when it is hit, else the hit window with
    // the highest layer (the lower number on equal layers).
    static int hitTest(const Items &items, int selected, QPoint p);

    // A press on the selected window, whose frame is given: starts a drag; returns its mode.
    Drag press(QPoint p, const QRect &frame);
    // The pointer moved to p with the button down. snap: pull edges to the area's edges and to
    // others (the other windows' frames); keep169: keep 16:9 while resizing.
    void drag(QPoint p, bool snap, bool keep169, const QList<QRect> &others);
    // Ends the drag: writes what changed into window (then ClampView) and returns the mark
    // (0x1000 position, 0x2000 size; 0 when nothing moved).
    int release(MvWindow &window);

    Drag mode() const { return m_mode; }
    QRect frame() const { return m_frame; }
    QRect frameAtPress() const { return m_start; }

private:
    int snapped(int value, const QList<int> &targets) const;
    double heightFor169(int width) const;

    MvCanvas m_canvas;
    Drag m_mode = Drag::None;
    QPoint m_pressAt;
    QRect m_start;
    QRect m_frame;
};

} // namespace qk
