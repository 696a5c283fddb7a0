/*
 * Draws the four windows of one multiviewer in a fixed-size widget scaled from twips, and turns
 * left-button presses and drags into selection and geometry edits. setWindows stores windows,
 * canvas and flags and repaints; paintEvent draws them by layer with the selected frame last. A
 * press off the selected window only emits windowSelected; a press on it starts a drag in
 * MvPreviewGeometry, which moves feed and release ends, writing the result back into that window's
 * view and emitting windowDragged with the geometry's mark.
 */
#include "multiviewer/ui/MvPreview.h"

#include "base/Units.h"
#include "multiviewer/MvModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QColor kAreaColour(0xC0, 0xC0, 0xC0);
const QColor kShownColour(0xC0, 0xFF, 0xFF); // &H00FFFFC0&
const QColor kHiddenColour(0x80, 0x80, 0x80);
const QColor kNumberColour(0xC0, 0xC0, 0xC0);
const QColor kSelectedColour(0xFF, 0x00, 0x00);
constexpr int kSelectedWidth = 4;
constexpr int kDottedInset = 120; // twips
constexpr int kDottedMinimum = 80;

} // namespace

MvPreview::MvPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"BOX"_s);
    setFixedSize(
        TwipsToPixels(MvPreviewGeometry::kBox.width()), TwipsToPixels(MvPreviewGeometry::kBox.height()));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

// Widget pixels become twips by scaling and adding kBox's top-left corner; toWidget undoes both
// without rounding, since it returns fractional pixels.
QPoint MvPreview::toTwips(QPointF p)
{
    return QPoint(MvPreviewGeometry::kBox.left() + qRound(p.x() * kTwipsPerPixel),
        MvPreviewGeometry::kBox.top() + qRound(p.y() * kTwipsPerPixel));
}

QRectF MvPreview::toWidget(const QRect &t)
{
    return QRectF(double(t.left() - MvPreviewGeometry::kBox.left()) / kTwipsPerPixel,
        double(t.top() - MvPreviewGeometry::kBox.top()) / kTwipsPerPixel, double(t.width()) / kTwipsPerPixel,
        double(t.height()) / kTwipsPerPixel);
}

void MvPreview::setWindows(
    const std::array<Window, 4> &windows, MvCanvas canvas, int selected, bool showHidden, bool enabled)
{
    m_windows = windows;
    m_geometry.setCanvas(canvas);
    m_selected = selected;
    m_showHidden = showHidden;
    m_enabled = enabled;
    update();
}

MvPreviewGeometry::Items MvPreview::items() const
{
    MvPreviewGeometry::Items items;
    for (int k = 0; k < 4; ++k) {
        // A hidden window that is not drawn still takes part in the hit test.
        items[k] = { m_windows[k].valid, m_windows[k].view.Layer, m_geometry.frameOf(m_windows[k].view) };
    }
    return items;
}

void MvPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kAreaColour);
    if (!m_enabled)
        return;
    // stable_sort by Layer paints lower layers first so higher ones cover them; windows on equal
    // layers keep number order, so 2 is painted over 1.
    std::array<int, 4> order { 1, 2, 3, 4 };
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return m_windows[a - 1].view.Layer < m_windows[b - 1].view.Layer; });
    QFont numberFont = font();
    numberFont.setBold(true);
    numberFont.setPointSizeF(13.5);
    const QFont nameFont = font();
    const bool dragging = m_geometry.mode() != MvPreviewGeometry::Drag::None;
    for (int w : order) {
        const Window &win = m_windows[w - 1];
        // Invalid windows are never drawn, and hidden ones only when showHidden is set.
        if (!win.valid || (!win.view.Show && !m_showHidden))
            continue;
        const QRectF r = toWidget(m_geometry.frameOf(win.view));
        p.setPen(Qt::black);
        p.setBrush(win.view.Show ? kShownColour : kHiddenColour);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setFont(numberFont);
        p.setPen(kNumberColour.darker(150));
        p.drawText(r, Qt::AlignCenter, QString::number(w));
        // The input name is drawn only when the frame is taller than 40 pixels.
        if (!win.input.isEmpty() && r.height() > 40) {
            p.setFont(nameFont);
            p.setPen(Qt::black);
            p.drawText(
                r.adjusted(2, 0, -2, -4), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, win.input);
        }
    }
    // The selection is painted after all windows so it stays on top; none is drawn for 0 or an
    // invalid window.
    if (m_selected < 1 || !m_windows[m_selected - 1].valid)
        return;
    // While dragging, the frame comes from the geometry's live drag state rather than the stored
    // view.
    const QRect frame = dragging ? m_geometry.frame() : m_geometry.frameOf(m_windows[m_selected - 1].view);
    if (!dragging && frame.width() >= MvPreviewGeometry::kMinDrag
        && frame.height() >= MvPreviewGeometry::kMinDrag) {
        // The dotted box shrinks by kDottedInset but never below kDottedMinimum: a 1000-twip-wide
        // frame gives 880, a 150-twip one gives 80.
        const QRect dotted(frame.left(), frame.top(),
            std::clamp(frame.width() - kDottedInset, kDottedMinimum, 10000),
            std::clamp(frame.height() - kDottedInset, kDottedMinimum, 10000));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(toWidget(dotted));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kSelectedColour, kSelectedWidth));
    // Inset by half the pen width so the 4-pixel outline stays inside the frame.
    p.drawRect(toWidget(frame).adjusted(
        kSelectedWidth / 2.0, kSelectedWidth / 2.0, -kSelectedWidth / 2.0, -kSelectedWidth / 2.0));
}

void MvPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_enabled)
        return;
    const QPoint p = toTwips(event->position());
    const MvPreviewGeometry::Items all = items();
    const int hit = MvPreviewGeometry::hitTest(all, m_selected, p);
    // A hit on another window or on empty space (0) only selects; a drag starts only on the
    // already selected window.
    if (hit != m_selected || hit == 0) {
        emit windowSelected(hit);
        return;
    }
    m_geometry.press(p, all[hit - 1].frame);
    update();
}

void MvPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_geometry.mode() == MvPreviewGeometry::Drag::None)
        return;
    QList<QRect> others;
    const MvPreviewGeometry::Items all = items();
    for (int w = 1; w <= 4; ++w) {
        const Window &win = m_windows[w - 1];
        // Valid windows other than the selected one that the preview actually shows are passed to
        // drag.
        if (w != m_selected && win.valid && (win.view.Show || m_showHidden))
            others.append(all[w - 1].frame);
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Shift clears the first drag flag; Control sets the second.
    m_geometry.drag(
        toTwips(event->position()), !(mods & Qt::ShiftModifier), mods & Qt::ControlModifier, others);
    update();
}

void MvPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_geometry.mode() == MvPreviewGeometry::Drag::None
        || m_selected < 1)
        return;
    // The release edits a copy, which is stored back so the repaint shows it before the signal
    // goes out.
    MvWindow v = m_windows[m_selected - 1].view;
    const int mark = m_geometry.release(v);
    m_windows[m_selected - 1].view = v;
    update();
    emit windowDragged(m_selected, v, mark);
}

} // namespace qk
