// Settings reads (the settings dialog's read, and the client's settings command) against the
// simulator with zero latency: per model, the time a read takes against its floor, one request
// per 100 ms tick. A ratio near 1 means that no tick is lost between an answer and the next
// request, skipped queries included.
//
//   bench_settings [--runs N] [--model NAME]

#include "CliOptions.h"
#include "CliSession.h"
#include "SimProcess.h"

#include "settings/SettingsReadSequencer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

struct Measure
{
    int requests = 0;
    double ms = 0;
};

// One read from the tick that sends its first request to the tick that finds its last answer.
Measure settingsRead(SettingsReadSequencer &reader)
{
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer timer;
    timer.setInterval(SettingsReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    const int before = reader.requestsSent();
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        reader.SettingsTick();
        if (!clock.isValid() && reader.requestsSent() != before)
            clock.start();
    });
    bool completed = false;
    const auto done = QObject::connect(&reader, &SettingsReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    const auto failed
        = QObject::connect(&reader, &SettingsReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    reader.start();
    timer.start();
    loop.exec();
    timer.stop();
    QObject::disconnect(done);
    QObject::disconnect(failed);
    Measure m;
    // The first request counts, its answer is found a tick later: requests ticks in all.
    m.requests = reader.requestsSent() - before;
    m.ms = completed && clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString only;
    const QStringList args = app.arguments();
    for (int k = 1; k + 1 < args.size(); k += 2) {
        if (args[k] == u"--runs"_s)
            runs = std::max(1, args[k + 1].toInt());
        else if (args[k] == u"--model"_s)
            only = args[k + 1];
    }

    QTemporaryDir home;
    const QString settings = home.filePath(u"Quillon_Kestrelix.ini"_s);
    {
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("PollConnection=0\r\n");
    }

    CliSession catalogueOnly(settings);
    catalogueOnly.load({});
    std::printf("%-14s %8s %12s %10s %7s\n", "model", "requests", "measured ms", "floor ms", "ratio");
    double worst = 0;
    for (int k = 1; k <= catalogueOnly.device.catalogue.count(); ++k) {
        const QString model = catalogueOnly.device.catalogue.at(k).model;
        if (!only.isEmpty() && model.compare(only, Qt::CaseInsensitive) != 0)
            continue;
        QProcess sim;
        const int port = bench::StartSimProcess(sim, { u"--model"_s, model });
        if (port == 0) {
            std::fprintf(stderr, "bench_settings: quillon-sim did not start for %s\n", qPrintable(model));
            return 1;
        }
        CliSession session(settings);
        session.load({});
        CliOptions options;
        options.command = u"settings"_s;
        options.modelName = model;
        options.connection = u"tcp 127.0.0.1 %1"_s.arg(port);
        QString error;
        if (!session.selectDevice(options, error) || session.connectDevice(10000, error) != kExitOk) {
            std::fprintf(stderr, "bench_settings: %s\n", qPrintable(error));
            return 1;
        }
        DeviceSession &device = session.device;
        // Both reserve queries are asked too.
        device.sender.SendAndWait(u"SET SYS BIND ON"_s, device.state.ReplyBind, 10);
        device.state.SelectedInput = 1;
        device.state.SelectedOutput = 1;
        SettingsReadSequencer reader(device.state, device.sender,
            [&device]() -> const DeviceModel & { return device.selectedModel(); });
        reader.setRetry(false);
        QList<double> times;
        int requests = 0;
        for (int r = 0; r < runs; ++r) {
            const Measure m = settingsRead(reader);
            if (m.ms <= 0) {
                std::fprintf(stderr, "bench_settings: the read of %s did not complete\n", qPrintable(model));
                return 1;
            }
            requests = m.requests;
            times.append(m.ms);
        }
        std::sort(times.begin(), times.end());
        const double median = times.at(times.size() / 2);
        const double floor = requests * double(SettingsReadSequencer::kTickMs);
        const double ratio = floor > 0 ? median / floor : 0;
        worst = std::max(worst, ratio);
        std::printf("%-14s %8d %12.1f %10.0f %7.3f\n", qPrintable(model), requests, median, floor, ratio);
        std::fflush(stdout);
        sim.kill();
        sim.waitForFinished(5000);
    }
    std::printf("worst ratio %.3f (goal at most 1.05)\n", worst);
    return 0;
}
