// A frame of the multiviewer editor's preview while a window is dragged over a 1920 x 1080
// canvas: the move event (drag geometry with snapping) and the repaint it causes.
// Goal: at most 4 ms per frame.

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include "multiviewer/MvModel.h"
#include "multiviewer/ui/MvPreview.h"

using namespace qk;

namespace {

MvPreview *preview = nullptr;

void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, preview->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(preview, &event);
}

void dragFrames(benchmark::State &s, Qt::KeyboardModifiers mods)
{
    const QPointF from(100, 60);
    mouse(QEvent::MouseButtonPress, from, mods);
    int k = 0;
    for (auto _ : s) {
        // Back and forth across the area, past the other windows' edges.
        const double dx = (k++ % 200) - 100;
        mouse(QEvent::MouseMove, from + QPointF(dx, dx / 3), mods);
        preview->repaint();
    }
    mouse(QEvent::MouseButtonRelease, from, mods);
    s.SetItemsProcessed(s.iterations());
}

void BM_DragFrameSnapping(benchmark::State &s)
{
    dragFrames(s, Qt::NoModifier);
}
BENCHMARK(BM_DragFrameSnapping)->Unit(benchmark::kMillisecond);

void BM_DragFrameFree(benchmark::State &s)
{
    dragFrames(s, Qt::ShiftModifier);
}
BENCHMARK(BM_DragFrameFree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    MvPreview view;
    preview = &view;
    std::array<MvPreview::Window, 4> windows;
    const QList<QRect> rects = MvModel::LayoutRects(MvModel::Layout::Quad, {});
    for (int w = 1; w <= 4; ++w) {
        MvWindow &v = windows[w - 1].view;
        const QRect &r = rects.at(w - 1);
        v.Show = w != 4;
        v.Layer = 5 - w;
        v.X = r.x(), v.Y = r.y(), v.LX = r.width(), v.LY = r.height();
        windows[w - 1].valid = true;
        windows[w - 1].input = QStringLiteral("Camera %1").arg(w);
    }
    view.setWindows(windows, MvCanvas {}, 1, true, true);
    view.show();
    QApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
