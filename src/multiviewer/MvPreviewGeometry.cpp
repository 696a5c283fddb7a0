/*
 * Converts multiviewer windows between output pixels and the twips of the preview area kBox, finds
 * the window under a press, and runs one press, drag and release cycle at a time. press stores the
 * pointer, the frame at press (m_start) and the drag mode in members that drag and release read.
 * drag always rebuilds m_frame from m_start plus the pointer's offset, so moves never pile up
 * rounding, and can pull edges to the area's edges and to other frames. release turns only the
 * changed parts of m_frame back into pixels with the inverse scales, clamps through
 * MvModel::ClampView and resets the mode to None. hitTest is static and works only on the Items
 * its caller fills in.
 */
#include "multiviewer/MvPreviewGeometry.h"

#include "base/TextNumbers.h"
#include "multiviewer/MvModel.h"

#include <cstdlib>

namespace qk {

MvPreviewGeometry::MvPreviewGeometry(MvCanvas canvas)
    : m_canvas(canvas)
{ }

// The scale is the box size over the canvas size, taken per axis. On 1920 x 1080, sx is 6915 /
// 1920 = 3.6015625, so X = 1280 gives 4610 and a left edge of 240 + 4610 = 4850 twips.
QRect MvPreviewGeometry::frameOf(const MvWindow &v) const
{
    const double sx = double(kBox.width()) / m_canvas.W;
    const double sy = double(kBox.height()) / m_canvas.H;
    return QRect(kBox.left() + RoundHalfEven(sx * v.X), kBox.top() + RoundHalfEven(sy * v.Y),
        RoundHalfEven(sx * v.LX), RoundHalfEven(sy * v.LY));
}

// The frame's right and bottom lines count as inside, one twip more than QRect::contains allows. A
// hit window with layer 0 is never picked by layer. Example: the pointer is over window 2 (layer
// 3) and window 4 (layer 1) and window 1 is selected: window 2 is returned.
int MvPreviewGeometry::hitTest(const Items &items, int selected, QPoint p)
{
    int result = 0;
    for (int w = 1; w <= 4; ++w) {
        const Item &item = items[w - 1];
        if (!item.valid)
            continue;
        const QRect &f = item.frame;
        const bool hit = f.left() <= p.x() && p.x() <= f.left() + f.width() && f.top() <= p.y()
            && p.y() <= f.top() + f.height();
        if (!hit)
            continue;
        // The selected window wins over any higher layer, so a press on it always starts its drag.
        if (w == selected)
            return w;
        // The strict comparison keeps the lower window number when layers are equal, because
        // windows are visited from 1 upwards.
        if (item.layer > 0 && (result == 0 || item.layer > items[result - 1].layer))
            result = w;
    }
    return result;
}

// Every press starts as Move. The edge zones are checked only when the frame's left and top lie at
// least kMinDrag inside the area's right and bottom. h and m are the press's distances from the
// frame's bottom and right lines. Within kEdge of both, the corner resizes.
MvPreviewGeometry::Drag MvPreviewGeometry::press(QPoint p, const QRect &frame)
{
    m_pressAt = p;
    m_start = frame;
    m_frame = frame;
    m_mode = Drag::Move;
    if (frame.left() <= kBox.left() + kBox.width() - kMinDrag
        && frame.top() <= kBox.top() + kBox.height() - kMinDrag) {
        const int h = std::abs(frame.top() + frame.height() - p.y());
        const int m = std::abs(frame.left() + frame.width() - p.x());
        if (h <= kEdge && m <= kEdge)
            m_mode = Drag::Corner;
        else if (h <= kEdge)
            m_mode = Drag::Height;
        else if (m <= kEdge)
            m_mode = Drag::Width;
    }
    return m_mode;
}

// Returns the nearest target no more than kSnap away, else the value unchanged. Equal distances
// keep the earlier target. With targets {240, 7155}, 350 becomes 240 (distance 110), while 365
// stays (distance 125).
int MvPreviewGeometry::snapped(int value, const QList<int> &targets) const
{
    int best = value;
    int distance = kSnap + 1;
    for (int t : targets) {
        if (std::abs(t - value) < distance) {
            distance = std::abs(t - value);
            best = t;
        }
    }
    return best;
}

// The width is taken back to output pixels, given a 9/16 height and scaled up again with the
// vertical factor. On 1920 x 1080, 1800 twips is about 499.8 px, which needs about 281.1 px, or
// about 1070 twips. heightFor169(1) is the height-per-width ratio that the Height mode divides by.
double MvPreviewGeometry::heightFor169(int width) const
{
    // 16:9 in output pixels, turned into the preview's own scale.
    const double sx = double(kBox.width()) / m_canvas.W;
    const double sy = double(kBox.height()) / m_canvas.H;
    return width / sx * 9.0 / 16.0 * sy;
}

void MvPreviewGeometry::drag(QPoint p, bool snap, bool keep169, const QList<QRect> &others)
{
    const int dx = p.x() - m_pressAt.x();
    const int dy = p.y() - m_pressAt.y();
    // The snap targets are the area's edges plus the left, right, top and bottom lines of every
    // other frame, built before the mode is known.
    QList<int> xs { kBox.left(), kBox.left() + kBox.width() };
    QList<int> ys { kBox.top(), kBox.top() + kBox.height() };
    for (const QRect &r : others) {
        xs << r.left() << r.left() + r.width();
        ys << r.top() << r.top() + r.height();
    }
    switch (m_mode) {
    case Drag::None:
        return;
    case Drag::Move: {
        int left = m_start.left() + dx;
        int top = m_start.top() + dy;
        if (snap) {
            // Whichever edge lies closer to a target pulls the frame.
            const int l = snapped(left, xs) - left;
            const int r = snapped(left + m_start.width(), xs) - (left + m_start.width());
            // The left edge's pull is taken when it snapped and is no longer than the right
            // edge's. Otherwise the right edge's pull is taken, which is 0 when neither edge
            // snapped.
            left += (l != 0 && (r == 0 || std::abs(l) <= std::abs(r))) ? l : r;
            const int t = snapped(top, ys) - top;
            const int b = snapped(top + m_start.height(), ys) - (top + m_start.height());
            top += (t != 0 && (b == 0 || std::abs(t) <= std::abs(b))) ? t : b;
        }
        // moveTo keeps m_start's size, so a move never resizes.
        m_frame.moveTo(left, top);
        return;
    }
    case Drag::Corner: {
        // One factor for both sides, the larger of the two the pointer asks for, so that a
        // tall window keeps its shape.
        const double fx = double(m_start.width() + dx) / m_start.width();
        const double fy = double(m_start.height() + dy) / m_start.height();
        const double f = std::max(fx, fy);
        // Example: a 1000 x 500 frame dragged by (200, 50) gives fx 1.2 and fy 1.1, so both sides
        // grow by 1.2 to 1200 x 600, unless keep169 sets the height.
        int w = RoundHalfEven(m_start.width() * f);
        if (snap)
            w = snapped(m_start.left() + w, xs) - m_start.left();
        // A width this small leaves m_frame at its last size rather than shrinking it further. The
        // same holds in the Height and Width cases below.
        if (w <= kMinDrag)
            return;
        const int h = keep169 ? RoundHalfEven(heightFor169(w))
                              : RoundHalfEven(double(w) * m_start.height() / m_start.width());
        m_frame.setWidth(w);
        m_frame.setHeight(h);
        return;
    }
    case Drag::Height: {
        int h = m_start.height() + dy;
        if (snap)
            h = snapped(m_start.top() + h, ys) - m_start.top();
        if (h <= kMinDrag)
            return;
        m_frame.setHeight(h);
        if (keep169)
            m_frame.setWidth(RoundHalfEven(h / heightFor169(1)));
        return;
    }
    case Drag::Width: {
        int w = m_start.width() + dx;
        if (snap)
            w = snapped(m_start.left() + w, xs) - m_start.left();
        if (w <= kMinDrag)
            return;
        m_frame.setWidth(w);
        if (keep169)
            m_frame.setHeight(RoundHalfEven(heightFor169(w)));
        return;
    }
    }
}

// The mode is reset before anything else, so a second release without a new press returns 0 and
// changes nothing.
int MvPreviewGeometry::release(MvWindow &v)
{
    const Drag mode = m_mode;
    m_mode = Drag::None;
    if (mode == Drag::None)
        return 0;
    const double kx = double(m_canvas.W) / kBox.width();
    const double ky = double(m_canvas.H) / kBox.height();
    int mark = 0;
    if (mode == Drag::Move) {
        // A move rewrites X and Y from the frame even when they did not change, but marks
        // kPosition only when the frame actually moved.
        v.X = RoundHalfEven((m_frame.left() - kBox.left()) * kx);
        v.Y = RoundHalfEven((m_frame.top() - kBox.top()) * ky);
        if (m_frame.left() != m_start.left() || m_frame.top() != m_start.top())
            mark |= MvMask::kPosition;
    }
    // A Ctrl drag on one side changes the other side too.
    if (mode != Drag::Move) {
        // A side is written back only when its twips changed, so an untouched side keeps its exact
        // pixel value. For example, 1800 twips wide on a 1920 canvas becomes 1800 × 1920 / 6915,
        // about 499.8, so 500 px.
        if (m_frame.width() != m_start.width()) {
            v.LX = RoundHalfEven(m_frame.width() * kx);
            mark |= MvMask::kSize;
        }
        if (m_frame.height() != m_start.height()) {
            v.LY = RoundHalfEven(m_frame.height() * ky);
            mark |= MvMask::kSize;
        }
    }
    // The clamp runs on every release, including a release that changed nothing.
    MvModel::ClampView(v, m_canvas);
    return mark;
}

} // namespace qk
