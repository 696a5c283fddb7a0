// How long the crosspoint of a 128 x 128 device takes to lay out and to paint
// one full-HD viewport scrolled to its middle, and what memory the view takes.
// Goal: rebuild plus paint within one frame (16 ms) on one core.

#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include "base/Units.h"
#include "crosspoint/CrosspointBuilder.h"
#include "crosspoint/SimpleCrosspointContext.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"

using namespace qk;

namespace {

// Inputs and outputs of the benchmarked matrix.
constexpr int kSize = 128;
const QSize kViewport(1920, 1080);

// std::stol skips the spaces after "VmRSS:" and stops at " kB"; returns -1 when the line is
// absent.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Fixed seed 9 gives the same random routes and states on every run, so results can be compared.
struct Rig
{
    Rig()
    {
        state.ResizeDeviceState(kSize, kSize, 0);
        context.outputCount = kSize;
        QRandomGenerator random(9);
        // InState gets 0..2, Route gets 1..128 (upper bound exclusive), OutState gets 0 or 1, and
        // about one output in 20 is frozen.
        for (int i = 1; i <= kSize; ++i)
            state.InState[i] = random.bounded(3);
        for (int o = 1; o <= kSize; ++o) {
            state.Route[o] = random.bounded(1, kSize + 1);
            state.OutState[o] = random.bounded(2);
            state.OutFreeze[o] = random.bounded(20) == 0 ? QStringLiteral("1") : QStringLiteral("0");
        }
        // Called only after every state array is filled.
        state.RefreshCells(true, true);
    }

    CrosspointLayout rebuild()
    {
        // A fresh measure each time: the first rebuild after start has no cached caption heights.
        const QFontMetrics fm(QApplication::font());
        CrosspointBuilder builder(state, context, messages);
        // Converts the twip width to pixels and measures centred wrapped text in a box with an
        // effectively unlimited height (1 << 20 px), then returns the height in twips.
        builder.setTextHeight([&fm](const QString &text, int width) {
            return PixelsToTwips(fm.boundingRect(QRect(0, 0, TwipsToPixels(width), 1 << 20),
                                       Qt::AlignHCenter | Qt::TextWordWrap, text)
                                     .height());
        });
        return builder.build(PixelsToTwips(kViewport.width()), PixelsToTwips(kViewport.height()));
    }

    // Paints what a 1920 x 1080 scroll area shows when scrolled to the middle of the matrix.
    void paintMiddle(const CrosspointLayout &layout, QImage &image)
    {
        // Centres the viewport on the whole matrix; a matrix smaller than 1920 x 1080 gives a
        // negative offset.
        const QSize full(TwipsToPixels(layout.usedRight), TwipsToPixels(layout.usedBottom));
        const QPoint offset((full.width() - kViewport.width()) / 2, (full.height() - kViewport.height()) / 2);
        QPainter p(&image);
        // Shifts matrix coordinates so the viewport's corner lands at the image origin, while the
        // painter is given the exposed rectangle in matrix coordinates.
        p.translate(-offset);
        painter.paint(p, layout, QRect(offset, kViewport));
    }

    // Declared before `context`, which refers to it; members are built in declaration order, so it
    // exists first.
    Messages messages;
    SimpleCrosspointContext context { messages };
    DeviceState state;
    CrosspointPainter painter;
};

// Set by main before any benchmark runs.
Rig *rig = nullptr;

void BM_RebuildMatrix(benchmark::State &s)
{
    for (auto _ : s) {
        CrosspointLayout layout = rig->rebuild();
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_RebuildMatrix)->Unit(benchmark::kMillisecond);

void BM_PaintViewport(benchmark::State &s)
{
    // The layout is built once outside the loop and the image is reused without clearing, so only
    // painting is timed.
    const CrosspointLayout layout = rig->rebuild();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s)
        rig->paintMiddle(layout, image);
}
BENCHMARK(BM_PaintViewport)->Unit(benchmark::kMillisecond);

void BM_RebuildAndPaint(benchmark::State &s)
{
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    // Both steps in each iteration: the figure compared against the 16 ms goal.
    for (auto _ : s) {
        const CrosspointLayout layout = rig->rebuild();
        rig->paintMiddle(layout, image);
    }
}
BENCHMARK(BM_RebuildAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Rig r;
    rig = &r;
    // Taken after the Rig is built, so the device state is left out of the view memory figure.
    const long before = residentKiB();
    {
        const CrosspointLayout layout = r.rebuild();
        QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
        r.paintMiddle(layout, image);
        const long after = residentKiB();
        // benchmark::Initialize has already removed its own flags, so --save must be the first
        // remaining argument.
        if (argc > 1 && std::string(argv[1]) == "--save")
            image.save(QStringLiteral("bench_crosspoint.png"));
        std::printf("matrix %dx%d: %lld cells, %d x %d px; view memory %ld KiB (layout, picture cache and "
                    "one 1920x1080 image of %lld KiB)\n",
            kSize, kSize, static_cast<long long>(layout.pictures.size()), TwipsToPixels(layout.usedRight),
            TwipsToPixels(layout.usedBottom), after - before,
            static_cast<long long>(image.sizeInBytes() / 1024));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("resident memory at exit: %ld KiB\n", residentKiB());
    return 0;
}
