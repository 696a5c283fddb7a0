// Full state reads against the simulator with zero latency: per model, the time a read takes
// against its floor, one request per 50 ms tick. A ratio near 1 means that no tick is lost
// between an answer and the next request.
//
//   bench_fullread [--runs N] [--model NAME]

#include "CliOptions.h"
#include "CliSession.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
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

// Starts quillon-sim for the model on an ephemeral loopback port; returns the port or 0.
int startSim(QProcess &sim, const QString &model)
{
    return bench::StartSimProcess(sim, { u"--model"_s, model });
}

// Gives the device an enabled multiviewer so that its windows are read too.
void enableMultiviewer(CliSession &session)
{
    const int videoSlots = session.device.state.VideoOutputSlots();
    if (videoSlots < 4)
        return;
    const int first = 4 * ((videoSlots - 1) / 4) + 1;
    session.device.sender.SendAndWait(
        u"SET OUT%1 MV-ENABLE ON"_s.arg(first), session.device.state.ReplyMvEnable, 10);
    if (session.device.state.OutputCount == 16)
        session.device.sender.SendAndWait(u"SET OUT MVINPUT ON"_s, session.device.state.ReplyMvInput, 10);
}

// One full read from the tick that sends its first request to the tick that finds its last answer.
Measure fullRead(CliSession &session)
{
    QEventLoop loop;
    QElapsedTimer clock;
    const int before = session.device.sequencer.requestsSent();
    const auto started = QObject::connect(&session, &CliSession::ticked, &loop, [&] {
        if (!clock.isValid() && session.device.sequencer.requestsSent() != before)
            clock.start();
    });
    const auto done = QObject::connect(
        &session.device.sequencer, &StateReadSequencer::fullReadCompleted, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    session.device.state.ReadProgress = 1;
    loop.exec();
    QObject::disconnect(started);
    QObject::disconnect(done);
    Measure m;
    // The first request counts, its answer is found a tick later: requests ticks in all.
    m.requests = session.device.sequencer.requestsSent() - before;
    m.ms = clock.isValid() ? double(clock.nsecsElapsed()) / 1e6 : 0;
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
        // No background poll between the reads.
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
        const int port = startSim(sim, model);
        if (port == 0) {
            std::fprintf(stderr, "bench_fullread: quillon-sim did not start for %s\n", qPrintable(model));
            return 1;
        }
        CliSession session(settings);
        session.load({});
        CliOptions options;
        options.command = u"state"_s;
        options.modelName = model;
        options.connection = u"tcp 127.0.0.1 %1"_s.arg(port);
        QString error;
        if (!session.selectDevice(options, error) || session.connectDevice(10000, error) != kExitOk) {
            std::fprintf(stderr, "bench_fullread: %s\n", qPrintable(error));
            return 1;
        }
        enableMultiviewer(session);
        session.startPolling();
        fullRead(session); // brings the link up
        QList<double> times;
        int requests = 0;
        for (int r = 0; r < runs; ++r) {
            const Measure m = fullRead(session);
            requests = m.requests;
            times.append(m.ms);
        }
        session.stopPolling();
        std::sort(times.begin(), times.end());
        const double median = times.at(times.size() / 2);
        const double floor = requests * double(CliSession::kPollIntervalMs);
        const double ratio = floor > 0 ? median / floor : 0;
        worst = std::max(worst, ratio);
        std::printf("%-14s %8d %12.1f %10.0f %7.3f\n", qPrintable(model), requests, median, floor, ratio);
        std::fflush(stdout);
        sim.kill();
        sim.waitForFinished(5000);
    }
    std::printf("worst ratio %.3f (goal below 1.05)\n", worst);
    return 0;
}
