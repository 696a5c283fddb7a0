#pragma once

// Starting quillon-sim from a benchmark harness (header-only: every bench_*.cpp is its own program).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace qk::bench {

// Starts the quillon-sim built beside this program on an ephemeral loopback TCP port, with
// `deviceArgs` (model, MAC …) in front; returns the port it reports, or 0 when it did not start.
inline int StartSimProcess(QProcess &sim, const QStringList &deviceArgs)
{
    using namespace Qt::StringLiterals;
    sim.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"quillon-sim"_s),
        deviceArgs + QStringList { u"--tcp"_s, u"127.0.0.1:0"_s, u"--no-config-udp"_s, u"--no-stdin"_s });
    if (!sim.waitForStarted(10000))
        return 0;
    static const QRegularExpression tcp(u"^tcp 127\\.0\\.0\\.1:(\\d+)$"_s);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (!sim.canReadLine() && !sim.waitForReadyRead(200))
            continue;
        while (sim.canReadLine()) {
            const auto m = tcp.match(QString::fromUtf8(sim.readLine()).trimmed());
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
    }
    return 0;
}

} // namespace qk::bench
