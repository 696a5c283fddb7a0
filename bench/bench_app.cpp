// The application against the simulator, on the offscreen platform: the time from
// process start to the first painted main window, the resident memory after the
// first full read of a 16x16 device, and the time from a click on a crosspoint cell
// until the matrix shows the new route.
//
//   bench_app [--clicks N]
//
// The harness starts quillon-sim and then itself as the application process, so the
// start-up figure covers loading the program as a user's start does.

#include "SimProcess.h"
#include "app/AppContext.h"
#include "app/AppForms.h"
#include "app/MainWindow.h"
#include "config/AppFolders.h"
#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "crosspoint/CrosspointLayout.h"
#include "crosspoint/ui/CrosspointView.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"
#include "platform/ui/QtDialogService.h"
#include "platform/ui/QtShellService.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// The same model and MAC go to the simulator, into the device file and into LastDeviceMAC, so the
// application opens exactly the device the simulator plays.
const QString kModel = u"QK-HM1616A"_s;
const QString kMac = u"02:51:4B:00:00:01"_s;

// Monotonic nanoseconds, comparable between processes of one machine.
qint64 monotonicNs()
{
    // The harness passes its start time to the child as decimal text on the command line, and the
    // child subtracts it from its own paint time.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes the first word after "VmRSS:", e.g. "VmRSS:    81234 kB" gives 81234; returns -1 when the
// file cannot be opened or has no such line.
long residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Polls `done` between short event-processing slices; returns false only if the deadline passes
// while `done` is still false. Timestamps come from the paint events themselves, so this polling
// step does not add to the measured times.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

// Notes the time of the first paint of a widget, and of the first paint of `awaitedArea`
// that shows what `awaited` looks for.
class PaintWatch : public QObject
{
public:
    // 0 until the first paint; otherwise the monotonicNs() of that paint.
    qint64 first = 0;
    // 0 until a matching paint is seen; the click loop resets it before each click.
    qint64 shown = 0;
    std::function<bool()> awaited;
    QRect awaitedArea; // empty: any paint

    // Tests `awaited` during the paint itself, so `shown` is the time of a paint that could draw
    // the new route, not the time the state changed. The event is passed on, so painting still
    // happens.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = monotonicNs();
            if (first == 0)
                first = now;
            const bool inArea = awaitedArea.isEmpty()
                || static_cast<QPaintEvent *>(event)->region().intersects(awaitedArea);
            if (shown == 0 && awaited && inArea && awaited())
                shown = now;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Any picture other than these four counts as a route; Clicked is left out so the immediate click
// feedback does not end the measurement.
bool routedPicture(CellPicture p)
{
    return p != CellPicture::Empty && p != CellPicture::Gray && p != CellPicture::EmptyMv4
        && p != CellPicture::Clicked;
}

// Sorts a copy; an even count averages the two middle values, e.g. {3,1,4,2} sorts to 1,2,3,4 and
// gives 2.5; an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// ---- the application process ----

int runApplication(int argc, char **argv, const QString &settings, qint64 startedNs, int clicks)
{
    // Runs in the child process and builds the application from the same services a normal start
    // uses, with the settings file the harness wrote.
    QApplication qapp(argc, argv);
    QtTransportFactory transports;
    QtWaitService wait;
    SerialPortList serialPorts;
    QtDialogService dialogs;
    QtShellService shell;
    AppContext app(ParseCommandLine({ u"--settings"_s, settings }),
        AppServices { transports, wait, serialPorts, dialogs, shell }, ApplicationFolder());
    const std::unique_ptr<MainWindow> windowOwner = MakeMainWindow(app);
    MainWindow &window = *windowOwner;
    CrosspointView *view = window.crosspoint();
    PaintWatch windowPaint;
    PaintWatch viewPaint;
    window.installEventFilter(&windowPaint);
    view->installEventFilter(&viewPaint);
    bool fullRead = false;
    QObject::connect(&window, &MainWindow::fullReadCompleted, &window, [&fullRead] { fullRead = true; });

    // The first paint can only come after both load and show, so the start-up figure includes
    // loading.
    window.load();
    window.show();
    if (!waitFor([&] { return windowPaint.first != 0; }, 10000)) {
        std::fprintf(stderr, "bench_app: the window was never painted\n");
        return 1;
    }
    std::printf(
        "start to first painted window: %.1f ms (goal 500 ms)\n", (windowPaint.first - startedNs) / 1e6);

    if (!waitFor([&] { return fullRead; }, 30000)) {
        std::fprintf(stderr, "bench_app: no full read: %s\n", qPrintable(app.session.link.exchangeLine()));
        return 1;
    }
    // The result is ignored: memory is printed even if the 16 rows do not appear within 5 s.
    waitFor([&] { return view->layout().rows.size() >= 16; }, 5000);
    std::printf("resident memory after the first full read of a 16x16: %.1f MB (goal 80 MB)\n",
        residentKb() / 1024.0);
    std::fflush(stdout);

    QList<double> latencies;
    for (int i = 0; i < clicks; ++i) {
        // Outputs cycle 1..16, e.g. i = 17 gives output 2.
        const int output = i % 16 + 1;
        const int current = app.session.state.Route.value(output);
        // Picks the input after the current one, wrapping 16 to 1, so each click asks for a
        // different route; a current value of 0 also gives input 1.
        const int input = current % 16 + 1;
        const CrosspointLayout &layout = view->layout();
        const int row = layout.rowOfOutput(output);
        const int column = layout.columnOfInput(input);
        // Skips an output or input that has no row or column in the layout.
        if (row < 0 || column < 0)
            continue;
        const QRect cell = view->cellRect(column, row);
        const QPoint at = cell.center();
        // The operator clicks what is in sight: scroll the cell into view first.
        window.clientArea()->ensureVisible(at.x(), at.y(), cell.width(), cell.height());
        // Lets the scroll and the repaints it causes happen before t0, so they are not counted as
        // click latency.
        QTest::qWait(10);
        // Shown: a paint of the clicked cell with the new route in it.
        viewPaint.shown = 0;
        viewPaint.awaitedArea = cell;
        // Reads the layout afresh at each paint, because the layout can be rebuilt between the
        // click and the paint.
        viewPaint.awaited = [&] {
            const CrosspointLayout &l = view->layout();
            return routedPicture(l.picture(l.columnOfInput(input), l.rowOfOutput(output)));
        };
        const qint64 t0 = monotonicNs();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        const bool shown = waitFor([&] { return viewPaint.shown != 0; }, 5000);
        // The lambda refers to this iteration's locals, so it is cleared before they go out of
        // scope and before the paints between clicks.
        viewPaint.awaited = nullptr;
        if (!shown) {
            std::fprintf(stderr, "bench_app: route %d -> %d never shown\n", input, output);
            continue;
        }
        latencies << (viewPaint.shown - t0) / 1e6;
        // Clicks fall on every phase of the 50 ms poll and the 100 ms repaint timers.
        QTest::qWait(100 + (i * 37) % 100);
    }
    // Clicks that never showed were skipped above, so the count printed can be below --clicks.
    if (!latencies.isEmpty()) {
        std::printf(
            "click to route shown (%lld clicks): median %.1f ms, min %.1f ms, max %.1f ms (goal 150 ms)\n",
            static_cast<long long>(latencies.size()), median(latencies),
            *std::min_element(latencies.cbegin(), latencies.cend()),
            *std::max_element(latencies.cbegin(), latencies.cend()));
    }
    window.close();
    // The exit code reaches the harness, which returns it as its own.
    return 0;
}

// ---- the harness ----

int startSim(QProcess &sim)
{
    return bench::StartSimProcess(sim, { u"--model"_s, kModel, u"--mac"_s, kMac });
}

// True only when the file opens and every byte is written; callers here ignore the result.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

int runHarness(int argc, char **argv, int clicks)
{
    QCoreApplication core(argc, argv);
    // Removed when runHarness returns, which is only after the child has finished or been killed.
    QTemporaryDir folder;
    QProcess sim;
    // 0 means the simulator did not start or never reported its port.
    const int port = startSim(sim);
    if (port == 0) {
        std::fprintf(stderr, "bench_app: quillon-sim did not start\n");
        return 1;
    }
    const QString settings = folder.filePath(u"Quillon_Kestrelix.ini"_s);
    // The device file points LastCONN at the port the simulator reported. It is written with a
    // BOM, a comment line and CRLF line ends.
    writeFile(DeviceFilePath(settings, kMac),
        "\xEF\xBB\xBF;bench\r\n\r\nName=Bench\r\nTyp=" + kModel.toUtf8() + "\r\nMAC=" + kMac.toUtf8()
            + "\r\nLastCONN=tcp 127.0.0.1 " + QByteArray::number(port) + "\r\n");
    writeFile(settings,
        "\xEF\xBB\xBF;bench\r\n\r\nMainLX=15000\r\nMainLY=10500\r\nLastDeviceMAC=" + kMac.toUtf8() + "\r\n");

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Points data and config lookups at the temporary folder, so the run uses only the files
    // written above.
    env.insert(u"XDG_DATA_HOME"_s, folder.path());
    env.insert(u"XDG_CONFIG_HOME"_s, folder.path());
    app.setProcessEnvironment(env);
    // The child's printed results appear directly on the harness's stdout and stderr.
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    // Taken just before start, so the start-up figure includes loading the child program.
    const qint64 started = monotonicNs();
    app.start(QCoreApplication::applicationFilePath(),
        { u"--child"_s, settings, QString::number(started), u"--clicks"_s, QString::number(clicks) });
    const bool done = app.waitForFinished(120000);
    // The simulator is stopped whether or not the application finished.
    sim.kill();
    sim.waitForFinished();
    if (!done) {
        app.kill();
        std::fprintf(stderr, "bench_app: the application did not finish\n");
        return 1;
    }
    return app.exitCode();
}

} // namespace

// One binary plays both roles: it becomes the application only when given --child SETTINGS
// STARTED.
int main(int argc, char **argv)
{
    int clicks = 20;
    QString childSettings;
    qint64 started = 0;
    for (int i = 1; i < argc; ++i) {
        // The click count is at least 1; a non-numeric value gives 0 from atoi and so becomes 1.
        if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc)
            clicks = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--child") == 0 && i + 2 < argc) {
            childSettings = QString::fromLocal8Bit(argv[++i]);
            started = QByteArray(argv[++i]).toLongLong();
        }
    }
    if (!childSettings.isEmpty())
        return runApplication(argc, argv, childSettings, started, clicks);
    return runHarness(argc, argv, clicks);
}
