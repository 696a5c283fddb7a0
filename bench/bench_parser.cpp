// Reply parser throughput: the replies of a full state read, cut into random receive events,
// on a 16x16 device with walls and multiviewers and on a 128x128 device. The MB/s counter is
// received text (one byte per character on the wire) per second of parsing.

#include "config/DeviceModel.h"
#include "link/DeviceState.h"
#include "link/LinkParameters.h"
#include "link/ReplyParser.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace qk;

namespace {

DeviceModel Model()
{
    DeviceModel m;
    for (const char *code : { "1920x1080p60|10", "1280x720p60|4", "3840x2160p30|16" })
        m.outputresolution.append(OptionItem { QString::fromLatin1(code), {}, {} });
    for (const char *code : { "HDMI|EMB", "ANALOG" })
        m.inputaudiotype.append(OptionItem { QString::fromLatin1(code), {}, {} });
    for (const char *code : { "0|NORMAL", "180" })
        m.rotation.append(OptionItem { QString::fromLatin1(code), {}, {} });
    return m;
}

QString OutWord(int o)
{
    // The device writes output numbers above 9 as one character.
    return o > 9 ? QStringLiteral("OUT") + QChar(char16_t(48 + o)) : QStringLiteral("OUT%1").arg(o);
}

// The replies of a full state read plus the settings reads: walls on the first half of the
// outputs (2x2 walls), multiviewers on the other half.
QString FullRead(int inputs, int outputs)
{
    QRandomGenerator random(42);
    QStringList replies;
    auto numbers = [&](int count, int high) {
        QStringList words;
        for (int k = 0; k < count; ++k)
            words.append(QString::number(random.bounded(high + 1)));
        return words.join(u' ');
    };
    replies << QStringLiteral("SYS SIZE %1 %2").arg(inputs).arg(outputs)
            << QStringLiteral("SYS ROUTE-MATRIX ") + numbers(outputs, inputs)
            << QStringLiteral("SYS DEVNAME Conference hall") << QStringLiteral("OUT LRAUDIO IN3")
            << QStringLiteral("IN STATE ") + numbers(inputs, 2)
            << QStringLiteral("OUT STATE ") + numbers(outputs, 1);
    const int half = outputs / 2;
    for (int o = 1; o <= outputs; ++o) {
        if (o <= half) {
            const int k = (o - 1) % 4; // cell of a 2x2 wall of four consecutive outputs
            replies << OutWord(o)
                    + QStringLiteral(" TVWALL 1 %1 2 2 %2 %3 4 4 2 2")
                          .arg((o - 1) / 4 + 1)
                          .arg(k / 2 + 1)
                          .arg(k % 2 + 1);
        } else {
            replies << OutWord(o) + QStringLiteral(" TVWALL 0 0 0 0 0 0 0 0 0 0");
        }
    }
    for (int g = 1; g + 3 <= outputs; g += 4)
        replies << OutWord(g)
                + (g > half ? QStringLiteral(" MV-ENABLE ON") : QStringLiteral(" MV-ENABLE OFF"));
    for (int g = half + 1; g + 3 <= outputs; g += 4) {
        for (int w = 1; w <= 4; ++w) {
            replies << OutWord(g) + QStringLiteral(" MV-SHOWWIN%1 ON").arg(w)
                    << OutWord(g) + QStringLiteral(" LAYER-WIN%1 %1").arg(w)
                    << OutWord(g) + QStringLiteral(" MV-VIEWWIN%1 00 00 00 00 03 C0 02 1C").arg(w)
                    << OutWord(g) + QStringLiteral(" MV-CROPWIN%1 00 00 FF FF").arg(w);
        }
    }
    for (int i = 1; i <= inputs; ++i)
        replies << QStringLiteral("IN%1 IN-SIGNAL @1920x1080p60").arg(i)
                << QStringLiteral("IN%1 AUDIO EMB").arg(i);
    for (int o = 1; o <= outputs; ++o)
        replies << OutWord(o) + QStringLiteral(" OUT-SIGNAL @1920x1080p60")
                << OutWord(o) + QStringLiteral(" MIRROR 0") << OutWord(o) + QStringLiteral(" FREEZE OFF");
    return replies.join(QStringLiteral("!\r")) + QStringLiteral("!\r");
}

// Cuts the text into receive events of 1..maxChunk characters.
QList<QStringView> Chunks(const QString &text, int maxChunk)
{
    QRandomGenerator random(7);
    QList<QStringView> chunks;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = std::min<qsizetype>(random.bounded(1, maxChunk + 1), text.size() - at);
        chunks.append(QStringView(text).mid(at, length));
        at += length;
    }
    return chunks;
}

void Run(benchmark::State &bench, int inputs, int outputs, int maxChunk, int repeats = 1)
{
    const DeviceModel model = Model();
    QString text;
    const QString read = FullRead(inputs, outputs);
    for (int k = 0; k < repeats; ++k)
        text += read;
    const QList<QStringView> chunks = Chunks(text, maxChunk);
    DeviceState state;
    state.ResizeDeviceState(inputs, outputs, 1);
    LinkParameters link;
    ReplyParser parser(state, link, ReplyContext { [&model]() -> const DeviceModel & { return model; }, {} });
    for (auto _ : bench) {
        for (const QStringView chunk : chunks)
            parser.ParseReplies(chunk);
        benchmark::DoNotOptimize(state.Route.constData());
    }
    const double bytes = double(text.size()) * double(bench.iterations());
    bench.SetBytesProcessed(int64_t(bytes));
    bench.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
    bench.counters["stream_kB"] = double(text.size()) / 1e3;
}

void FullRead16x16RandomChunks(benchmark::State &bench)
{
    Run(bench, 16, 16, 64);
}
void FullRead16x16OneCharacterEvents(benchmark::State &bench)
{
    Run(bench, 16, 16, 1);
}
void FullRead128x128RandomChunks(benchmark::State &bench)
{
    Run(bench, 128, 128, 64);
}
// One receive event holding N full reads: the cost per reply must not grow with N.
void FullRead128x128OneEvent(benchmark::State &bench)
{
    Run(bench, 128, 128, std::numeric_limits<int>::max() / 2, int(bench.range(0)));
}

} // namespace

BENCHMARK(FullRead16x16RandomChunks);
BENCHMARK(FullRead16x16OneCharacterEvents);
BENCHMARK(FullRead128x128RandomChunks);
BENCHMARK(FullRead128x128OneEvent)->Arg(1)->Arg(8)->Arg(64);

BENCHMARK_MAIN();
