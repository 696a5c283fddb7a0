#pragma once

// quillon-cli and quillon-sim as processes for the client's integration tests: the simulator on
// an ephemeral loopback port (and a pseudo-terminal when asked), the client in a home of its own.

#include "SimCatalogue.h"
#include "SimDevice.h"
#include "config/OptionList.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qk::clitest {

using namespace Qt::StringLiterals;

inline QString binary(const QString &name)
{
    return QDir(QStringLiteral(KESTRELIX_RUNTIME_DIR)).filePath(name);
}

inline QString cataloguePath()
{
    return test::shippedDataPath(u"Quillon_Kestrelix_Devices.ini"_s);
}

// A simulator process on an ephemeral loopback port (and a pseudo-terminal when asked).
class SimProcess
{
public:
    ~SimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &model, const QStringList &extra = {})
    {
        QStringList args { u"--model"_s, model, u"--tcp"_s, u"127.0.0.1:0"_s, u"--no-config-udp"_s };
        args += extra;
        const bool wantPty = extra.contains(u"--pty-link"_s);
        m_process.start(binary(u"quillon-sim"_s), args);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && (port == 0 || (wantPty && ptyPath.isEmpty()))) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(200))
                continue;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                static const QRegularExpression tcp(u"^tcp 127\\.0\\.0\\.1:(\\d+)$"_s);
                if (const auto m = tcp.match(line); m.hasMatch())
                    port = m.captured(1).toInt();
                if (line.startsWith(u"pty "_s))
                    ptyPath = line.section(u' ', 1, 1);
            }
        }
        return port != 0 && (!wantPty || !ptyPath.isEmpty());
    }

    // A command typed on the simulator's front panel.
    void frontPanel(const QString &line)
    {
        m_process.write((line + u'\n').toUtf8());
        m_process.waitForBytesWritten(5000);
    }

    QString tcp() const { return u"tcp 127.0.0.1 %1"_s.arg(port); }

    // Types a front-panel command and returns the first line of its output that starts with
    // prefix; empty when none comes within 10 s.
    QString panelLine(const QString &command, const QString &prefix)
    {
        frontPanel(command);
        return waitForLine(prefix, 10000);
    }

    // The next line the simulator prints that starts with prefix, or "" when none comes in time.
    QString waitForLine(const QString &prefix, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(100))
                continue;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
        }
        return {};
    }

    int port = 0;
    QString ptyPath;

private:
    QProcess m_process;
};

struct CliResult
{
    int code = -1;
    QString out;
    QString err;
};

// A folder with a settings file of its own, so that no test reads or writes the user's.
struct ClientHome
{
    ClientHome()
    {
        settings = dir.filePath(u"Quillon_Kestrelix.ini"_s);
        QFile file(settings);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PollConnection=1\r\n");
    }

    void addLine(const QByteArray &line)
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(line + "\r\n");
    }

    // The client's data and configuration folders lie here too: nothing of the user's own is
    // read or written.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, dir.path());
        return env;
    }

    CliResult run(QStringList args, int timeoutMs = 120000) const
    {
        args << u"--settings"_s << settings;
        QProcess cli;
        cli.setProcessEnvironment(environment());
        cli.start(binary(u"quillon-cli"_s), args);
        CliResult r;
        if (!cli.waitForStarted(10000) || !cli.waitForFinished(timeoutMs)) {
            cli.kill();
            cli.waitForFinished(5000);
            r.err = u"quillon-cli did not finish: "_s + args.join(u' ');
            return r;
        }
        r.code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        r.out = QString::fromUtf8(cli.readAllStandardOutput());
        r.err = QString::fromUtf8(cli.readAllStandardError());
        return r;
    }

    QTemporaryDir dir;
    QString settings;
};

inline DeviceModel loadModel(const QString &name)
{
    DeviceModel model;
    QString error;
    EXPECT_TRUE(LoadSimModel(cataloguePath(), name, &model, &error)) << error.toStdString();
    return model;
}

inline int videoSlots(const DeviceModel &m)
{
    return m.outputs + (m.outputs == 9 ? 3 : 0);
}

// Commands that give the device a state worth reading back: routes, the L/R audio source, a
// multiviewer with a hidden window, MVINPUT and a wall, as far as the model has them.
inline QStringList setupCommands(const DeviceModel &m)
{
    const int I = m.inputs, O = m.outputs, V = videoSlots(m);
    QStringList c { u"SET IN%1 VIDEO OUT1"_s.arg(std::min(2, I)), u"SET IN%1 VIDEO OUT%2"_s.arg(I).arg(O) };
    if (m.audiooutputs > 0)
        c << u"SET OUT LRAUDIO IN%1"_s.arg(I);
    const bool multiviewer = V >= 8 || (V == 4 && I == O);
    const bool wall = V >= 8 || !multiviewer;
    if (multiviewer) {
        const int g = 4 * ((V - 1) / 4) + 1;
        c << u"SET OUT%1 MV-ENABLE ON"_s.arg(g) << u"SET OUT%1 MV-SHOWWIN2 OFF"_s.arg(g);
        if (O == 16)
            c << u"SET OUT MVINPUT ON"_s;
    }
    if (wall)
        c << u"SET OUT1 TVWALL 1 1 1 2 1 1 3 4 5 6 1"_s << u"SET OUT2 TVWALL 1 1 1 2 1 2 3 4 5 6 1"_s;
    return c;
}

// Requests of one full read of a device set up as above.
inline int fullReadRequests(const DeviceModel &m, const SimState &s)
{
    int n = 5 + (m.audiooutputs > 0 ? 1 : 0) + m.outputs;
    for (int g = 1; g + 3 <= videoSlots(m); g += 4)
        n += 1 + (s.mv[g].enabled ? 4 : 0);
    if (m.outputs == 16 && s.mv[13].enabled)
        n += 1;
    return n;
}

// The client's JSON against the simulator's own state.
inline void expectSameState(const QJsonObject &j, const DeviceModel &m, const SimState &s)
{
    const int O = m.outputs, V = videoSlots(m);
    EXPECT_EQ(j[u"model"_s].toString(), m.model);
    EXPECT_EQ(j[u"factoryName"_s].toString(), s.factoryName);
    EXPECT_EQ(j[u"deviceName"_s].toString(), s.deviceName);
    EXPECT_EQ(j[u"inputs"_s].toInt(), m.inputs);
    EXPECT_EQ(j[u"outputs"_s].toInt(), O);
    EXPECT_EQ(j[u"audioOutputs"_s].toInt(), m.audiooutputs);

    const QJsonArray route = j[u"route"_s].toArray();
    ASSERT_EQ(route.size(), V + m.audiooutputs);
    for (int o = 1; o <= V; ++o)
        EXPECT_EQ(route[o - 1].toInt(), s.route[o]) << "route of output " << o;
    // The L/R audio reply names the first audio output.
    if (m.audiooutputs > 0) {
        EXPECT_EQ(route[V].toInt(), s.route[V + 1]) << "route of the audio output";
    }

    // The application keeps wire value 1 as 2 and 2 as 1.
    const QJsonArray inState = j[u"inState"_s].toArray();
    ASSERT_EQ(inState.size(), m.inputs);
    for (int i = 1; i <= m.inputs; ++i) {
        const int wire = s.inState[i];
        EXPECT_EQ(inState[i - 1].toInt(), wire == 1 ? 2 : wire == 2 ? 1 : 0) << "input " << i;
    }
    const QJsonArray outState = j[u"outState"_s].toArray();
    for (int o = 1; o <= O; ++o)
        EXPECT_EQ(outState[o - 1].toInt(), s.outState[o]) << "display of output " << o;

    const QJsonArray places = j[u"wallPlace"_s].toArray();
    ASSERT_EQ(places.size(), O);
    for (int o = 1; o <= O; ++o) {
        const SimWallCell &cell = s.wall[o];
        const QString expected
            = cell.placed ? u"%1,%2,%3"_s.arg(cell.wall).arg(cell.row).arg(cell.col) : QString();
        EXPECT_EQ(places[o - 1].toString(), expected) << "wall place of output " << o;
    }
    for (const QJsonValue &w : j[u"walls"_s].toArray()) {
        const QJsonObject wall = w.toObject();
        const int first = wall[u"outputs"_s].toArray().first().toInt();
        ASSERT_TRUE(first >= 1 && first <= O);
        const SimWallCell &cell = s.wall[first];
        EXPECT_TRUE(cell.placed);
        EXPECT_EQ(wall[u"id"_s].toInt(), cell.wall);
        EXPECT_EQ(wall[u"rows"_s].toInt(), cell.rows);
        EXPECT_EQ(wall[u"cols"_s].toInt(), cell.cols);
        EXPECT_EQ(wall[u"bezelLeft"_s].toInt(), cell.left);
        EXPECT_EQ(wall[u"bezelBottom"_s].toInt(), cell.bottom);
    }

    const QJsonArray groups = j[u"multiviewers"_s].toArray();
    EXPECT_EQ(groups.size(), V / 4);
    for (const QJsonValue &g : groups) {
        const QJsonObject mv = g.toObject();
        const int first = mv[u"output"_s].toInt();
        const SimMultiviewer &sim = s.mv[first];
        EXPECT_EQ(mv[u"enabled"_s].toBool(), sim.enabled) << "multiviewer of output " << first;
        if (!sim.enabled)
            continue;
        const QJsonArray windows = mv[u"windows"_s].toArray();
        ASSERT_EQ(windows.size(), 4);
        for (int w = 1; w <= 4; ++w)
            EXPECT_EQ(windows[w - 1].toBool(), sim.windows[w].show)
                << "window " << w << " of output " << first;
    }
    if (O == 16 && s.mv[13].enabled) {
        EXPECT_EQ(j[u"mvInput"_s].toBool(), s.mvInput);
    }
}

inline QJsonObject parseJson(const CliResult &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

// Sets the simulator up through the client's send command; the replica gets the same commands.
inline void setUp(
    const ClientHome &home, const QStringList &connect, const QStringList &commands, SimDevice &replica)
{
    const CliResult r
        = home.run(QStringList { u"send"_s, commands.join(u'|'), u"--wait"_s, u"1500"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString &command : commands)
        replica.handleCommand(command);
}

} // namespace qk::clitest
