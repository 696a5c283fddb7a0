// quillon-cli against quillon-sim, both as processes, over TCP and a pseudo-terminal: what the
// client reads must be what the simulator holds.

#include "SimCatalogue.h"
#include "SimDevice.h"
#include "SimEdid.h"
#include "Version.h"
#include "config/OptionList.h"
#include "multiviewer/MvModel.h"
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

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString binary(const QString &name)
{
    return QDir(QStringLiteral(KESTRELIX_RUNTIME_DIR)).filePath(name);
}

QString cataloguePath()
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
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(200))
                continue;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
        }
        return {};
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

    // The client's data folder (its switching log) lies here too.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dir.path());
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

DeviceModel loadModel(const QString &name)
{
    DeviceModel model;
    QString error;
    EXPECT_TRUE(LoadSimModel(cataloguePath(), name, &model, &error)) << error.toStdString();
    return model;
}

int videoSlots(const DeviceModel &m)
{
    return m.outputs + (m.outputs == 9 ? 3 : 0);
}

// Commands that give the device a state worth reading back: routes, the L/R audio source, a
// multiviewer with a hidden window, MVINPUT and a wall, as far as the model has them.
QStringList setupCommands(const DeviceModel &m)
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
int fullReadRequests(const DeviceModel &m, const SimState &s)
{
    int n = 5 + (m.audiooutputs > 0 ? 1 : 0) + m.outputs;
    for (int g = 1; g + 3 <= videoSlots(m); g += 4)
        n += 1 + (s.mv[g].enabled ? 4 : 0);
    if (m.outputs == 16 && s.mv[13].enabled)
        n += 1;
    return n;
}

// The client's JSON against the simulator's own state.
void expectSameState(const QJsonObject &j, const DeviceModel &m, const SimState &s)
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

QJsonObject parseJson(const CliResult &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

// Sets the simulator up through the client's send command; the replica gets the same commands.
void setUp(
    const ClientHome &home, const QStringList &connect, const QStringList &commands, SimDevice &replica)
{
    const CliResult r
        = home.run(QStringList { u"send"_s, commands.join(u'|'), u"--wait"_s, u"1500"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString &command : commands)
        replica.handleCommand(command);
}

std::string printModel(const ::testing::TestParamInfo<QString> &info)
{
    return info.param.toStdString().erase(0, 3);
}

const QStringList kModels = [] {
    QString error;
    return SimModelNames(cataloguePath(), &error);
}();

class EveryModel : public ::testing::TestWithParam<QString>
{
};

TEST_P(EveryModel, StateOverTcpIsTheSimulatorsState)
{
    const DeviceModel model = loadModel(GetParam());
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    SimDevice replica(model);
    setUp(home, connect, setupCommands(model), replica);

    const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    expectSameState(parseJson(r), model, replica.state());
}

TEST_P(EveryModel, StateOverAPseudoTerminalIsTheSimulatorsState)
{
    const DeviceModel model = loadModel(GetParam());
    ClientHome home;
    const QString link = home.dir.filePath(u"ttyQK"_s);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model, { u"--pty-link"_s, link }));
    home.addLine("ComPortPath=3," + link.toUtf8());
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, u"com 3 115200"_s };
    SimDevice replica(model);
    setUp(home, connect, setupCommands(model), replica);

    const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    expectSameState(parseJson(r), model, replica.state());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryModel, ::testing::ValuesIn(kModels), printModel);

// A device whose audio outputs nothing feeds answers "LRAUDIO IN0": the full read goes through
// all the same and shows those outputs unrouted.
TEST(QuillonCli, AFullReadCompletesWithUnroutedAudioOutputs)
{
    const DeviceModel model = loadModel(u"QK-HM1616A"_s);
    ASSERT_EQ(model.audiooutputs, 2);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    SimDevice replica(model);
    for (int k = 1; k <= model.audiooutputs; ++k) {
        sim.frontPanel(u"audio %1 none"_s.arg(k));
        replica.panelAudio(k, 0);
    }
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp(), u"--timeout"_s,
        u"5"_s };
    // The front panel is read on its own: ask until it has been.
    bool unrouted = false;
    for (int attempt = 0; attempt < 20 && !unrouted; ++attempt) {
        const CliResult r = home.run(
            QStringList { u"send"_s, u"GET OUT%1 LRAUDIO"_s.arg(model.audiooutputs), u"--wait"_s, u"1500"_s }
            + connect);
        unrouted = r.code == 0 && r.out.contains(u"LRAUDIO IN0"_s);
    }
    ASSERT_TRUE(unrouted);

    const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject state = parseJson(r);
    expectSameState(state, model, replica.state());
    const QJsonArray route = state[u"route"_s].toArray();
    EXPECT_EQ(route.last().toInt(), 0);
}

struct FaultCase
{
    const char *name;
    QStringList simOptions;
    bool closeAfterOneRead; // the connection ends with the last answer of a full read
};

class UnderFaults : public ::testing::TestWithParam<FaultCase>
{
};

// Slow, noisy, lossy and short-lived links still give one complete, correct read.
TEST_P(UnderFaults, AFullReadCompletesWithTheRightState)
{
    const FaultCase &c = GetParam();
    for (const QString &name : { u"QK-HM88M"_s, u"QK-HM1616A"_s }) {
        SCOPED_TRACE(name.toStdString());
        const DeviceModel model = loadModel(name);
        SimDevice replica(model);
        for (const QString &command : setupCommands(model))
            replica.handleCommand(command);

        QStringList options = c.simOptions;
        if (c.closeAfterOneRead) {
            // The probe and one full read fit on one connection; everything else needs a new one.
            options << u"--close-after"_s << QString::number(1 + fullReadRequests(model, replica.state()));
        }
        ClientHome home;
        SimProcess sim;
        ASSERT_TRUE(sim.start(model.model, options));
        const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp(), u"--timeout"_s,
            u"100"_s };
        // A lost reply does not matter here: the simulator carries the command out all the same.
        const CliResult setup = home.run(
            QStringList { u"send"_s, setupCommands(model).join(u'|'), u"--wait"_s, u"3000"_s } + connect);
        ASSERT_EQ(setup.code, 0) << setup.err.toStdString();

        const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect, 150000);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        expectSameState(parseJson(r), model, replica.state());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, UnderFaults,
    ::testing::Values(FaultCase { "SlowNoisySplitReplies",
                          { u"--latency"_s, u"60"_s, u"--jitter"_s, u"40"_s, u"--garbage"_s, u"0.3"_s,
                              u"--binary"_s, u"0.1"_s, u"--split"_s, u"0.3"_s, u"--echo"_s },
                          false },
        FaultCase { "DroppedReplies", { u"--drop"_s, u"0.02"_s, u"--seed"_s, u"7"_s }, false },
        FaultCase { "DisconnectAfterEachRead", { u"--drop"_s, u"0.01"_s, u"--seed"_s, u"3"_s }, true }),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST(QuillonCli, UsageErrorsAndHelp)
{
    ClientHome home;
    struct Row
    {
        QStringList args;
        int code;
        const char *inError;
    };
    const Row rows[] = {
        { {}, 2, "no command" },
        { { u"frobnicate"_s }, 2, "unknown command" },
        { { u"state"_s, u"--model"_s, u"QK-NOPE"_s, u"--connect"_s, u"tcp 127.0.0.1 9"_s }, 2, "no model" },
        { { u"state"_s, u"--model"_s, u"QK-HM44S"_s }, 2, "--connect" },
        { { u"state"_s, u"--device"_s, u"001a2b3c4d5e"_s }, 2, "no known device" },
        { { u"route"_s, u"1"_s }, 2, "route wants" },
        { { u"route"_s, u"9"_s, u"1"_s, u"--model"_s, u"QK-HM44S"_s, u"--connect"_s, u"tcp 127.0.0.1 9"_s },
            2, "input 9" },
        { { u"send"_s, u"GET SYS SIZE!"_s, u"--model"_s, u"QK-HM44S"_s, u"--connect"_s,
              u"tcp 127.0.0.1 9"_s },
            2, "\"!\"" },
        { { u"state"_s, u"--timeout"_s, u"0"_s }, 2, "--timeout" },
        { { u"state"_s }, 2, "no device given" },
    };
    for (const Row &row : rows) {
        const CliResult r = home.run(row.args);
        EXPECT_EQ(r.code, row.code) << row.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.inError))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << "one line: " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    for (const QString &command :
        { u"models"_s, u"devices"_s, u"state"_s, u"route"_s, u"send"_s, u"watch"_s }) {
        const CliResult r = home.run({ command, u"--help"_s });
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith(u"Usage: quillon-cli "_s + command)) << r.out.toStdString();
    }
    const CliResult state = home.run({ u"state"_s, u"--help"_s });
    EXPECT_TRUE(state.out.contains(u"--json"_s));
    EXPECT_TRUE(state.out.contains(u"--connect"_s));
    const CliResult version = home.run({ u"--version"_s });
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(
        version.out, u"quillon-cli %1.%2.%3\n"_s.arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
}

TEST(QuillonCli, ListsTheCatalogueAndTheKnownDevices)
{
    ClientHome home;
    const CliResult models = home.run({ u"models"_s });
    ASSERT_EQ(models.code, 0) << models.err.toStdString();
    EXPECT_EQ(models.out.count(u'\n'), kModels.size());
    EXPECT_TRUE(models.out.contains(QRegularExpression(
        u"^QK-HM1616A +16 inputs, 16 outputs, 2 audio outputs"_s, QRegularExpression::MultilineOption)))
        << models.out.toStdString();

    QFile device(home.dir.filePath(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.write("Name=Hall A\r\nTyp=QK-HM88M\r\nMAC=00:1A:2B:3C:4D:5E\r\nLastCONN=tcp 127.0.0.1 2323\r\n");
    device.close();
    home.addLine("LastDeviceMAC=00:1A:2B:3C:4D:5E");
    const CliResult devices = home.run({ u"devices"_s });
    ASSERT_EQ(devices.code, 0) << devices.err.toStdString();
    EXPECT_TRUE(devices.out.contains(
        QRegularExpression(u"^\\* 00:1A:2B:3C:4D:5E +QK-HM88M +tcp 127\\.0\\.0\\.1 2323 +\"Hall A\"$"_s,
            QRegularExpression::MultilineOption)))
        << devices.out.toStdString();
}

TEST(QuillonCli, AKnownDeviceIsReadAndNoFileIsWritten)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    ClientHome home;
    QFile device(home.dir.filePath(u"Quillon_Kestrelix_003.ini"_s));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.write("Name=Stage\r\nTyp=QK-HM88M\r\nMAC=003\r\ncom=3\r\nLastCONN=" + sim.tcp().toUtf8() + "\r\n");
    device.close();
    const QByteArray settingsBefore = test::readBytes(home.settings);
    const QByteArray deviceBefore = test::readBytes(device.fileName());
    const QString log = home.dir.filePath(u"exchange.log"_s);

    const CliResult r = home.run({ u"state"_s, u"--device"_s, u"003"_s, u"--log"_s, log });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"QK-HM88M, factory name HDM-88MV"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"OUT1    IN1"_s)) << r.out.toStdString();

    EXPECT_EQ(test::readBytes(home.settings), settingsBefore);
    EXPECT_EQ(test::readBytes(device.fileName()), deviceBefore);
    EXPECT_EQ(QDir(home.dir.path()).entryList(QDir::Files).size(), 3); // settings, device, log
    const QString logText = QString::fromUtf8(test::readBytes(log));
    EXPECT_TRUE(logText.contains(u" send: GET SYS SIZE\r\n"_s)) << logText.toStdString();
    EXPECT_TRUE(logText.contains(u" reply: "_s));
}

TEST(QuillonCli, RouteSwitchesAndPrintsTheRoutingTheDeviceReports)
{
    const DeviceModel model = loadModel(u"QK-HM88M"_s);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    SimDevice replica(model);
    replica.handleCommand(u"SET IN5 VIDEO OUT2,7"_s);

    const CliResult r = home.run(QStringList { u"route"_s, u"5"_s, u"2,7"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject j = parseJson(r);
    EXPECT_EQ(j[u"reply"_s].toString(), u"OUT2,7"_s);
    const QJsonArray route = j[u"route"_s].toArray();
    ASSERT_EQ(route.size(), 8);
    for (int o = 1; o <= 8; ++o)
        EXPECT_EQ(route[o - 1].toInt(), replica.state().route[o]) << "output " << o;

    const CliResult text = home.run(QStringList { u"route"_s, u"3"_s, u"8"_s } + connect);
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(u"IN3 VIDEO OUT8\n"_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"OUT8    IN3\n"_s));
    EXPECT_TRUE(text.out.contains(u"OUT2    IN5\n"_s));
}

TEST(QuillonCli, SendPrintsEveryReplyEvenTheVersion)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM44S"_s, { u"--firmware"_s, u"3.07"_s }));
    ClientHome home;
    const CliResult r = home.run({ u"send"_s, u"GET SYS VERSION | GET SYS SIZE"_s, u"--model"_s,
        u"QK-HM44S"_s, u"--connect"_s, sim.tcp(), u"--wait"_s, u"500"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"SYS VERSION"_s) && lines[0].contains(u"3.07"_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"SYS SIZE"_s)) << lines[1].toStdString();
}

TEST(QuillonCli, NoLinkAndWrongModelHaveTheirExitCodes)
{
    ClientHome home;
    // A port nobody listens on: the connection is refused.
    const CliResult none = home.run({ u"state"_s, u"--model"_s, u"QK-HM44S"_s, u"--connect"_s,
        u"tcp 127.0.0.1 1"_s, u"--timeout"_s, u"2"_s });
    EXPECT_EQ(none.code, 3);
    EXPECT_TRUE(none.err.startsWith(u"quillon-cli: no answer from the device"_s)) << none.err.toStdString();
    EXPECT_EQ(none.err.count(u'\n'), 1);

    SimProcess other;
    ASSERT_TRUE(other.start(u"QK-HM1616A"_s));
    const CliResult wrong
        = home.run({ u"state"_s, u"--model"_s, u"QK-HM44S"_s, u"--connect"_s, other.tcp() });
    EXPECT_EQ(wrong.code, 4);
    EXPECT_TRUE(wrong.err.contains(u"HDM-1616A"_s)) << wrong.err.toStdString();

    SimProcess silent;
    ASSERT_TRUE(silent.start(u"QK-HM44S"_s, { u"--drop"_s, u"1"_s }));
    const CliResult mute = home.run({ u"send"_s, u"GET SYS SIZE"_s, u"--model"_s, u"QK-HM44S"_s,
        u"--connect"_s, silent.tcp(), u"--timeout"_s, u"1"_s });
    EXPECT_EQ(mute.code, 3);
}

TEST(QuillonCli, WatchPrintsFrontPanelChangesUntilStopped)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    ClientHome home;
    QProcess watch;
    watch.setProcessEnvironment(home.environment());
    watch.start(binary(u"quillon-cli"_s),
        { u"watch"_s, u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp(), u"--settings"_s,
            home.settings });
    QString out;
    auto waitFor = [&](const QString &text) {
        QElapsedTimer clock;
        clock.start();
        while (!out.contains(text) && clock.elapsed() < 20000) {
            watch.waitForReadyRead(100);
            out += QString::fromUtf8(watch.readAllStandardOutput());
        }
        return out.contains(text);
    };
    ASSERT_TRUE(waitFor(u"Routing:"_s)) << out.toStdString();
    sim.frontPanel(u"route 6 3"_s);
    EXPECT_TRUE(waitFor(u"* OUT3 input IN6\n"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"< IN6 VIDEO OUT3"_s)) << out.toStdString();
    sim.frontPanel(u"display 1 off"_s);
    EXPECT_TRUE(waitFor(u"* OUT1 display off\n"_s)) << out.toStdString();

    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(10000));
    EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.exitCode(), 0);
}

TEST(QuillonCli, AFrontPanelSwitchSeenByThePollIsInTheSwitchingLog)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    ClientHome home;
    QProcess watch;
    watch.setProcessEnvironment(home.environment());
    watch.start(binary(u"quillon-cli"_s),
        { u"watch"_s, u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp(), u"--settings"_s,
            home.settings });
    QString out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains(u"Routing:"_s) && clock.elapsed() < 20000) {
        watch.waitForReadyRead(100);
        out += QString::fromUtf8(watch.readAllStandardOutput());
    }
    ASSERT_TRUE(out.contains(u"Routing:"_s)) << out.toStdString();
    // The first read only learns the routing: nothing is logged for it.
    EXPECT_EQ(home.run({ u"log"_s, u"--json"_s }).out, u"[]\n"_s);

    sim.frontPanel(u"route 6 3"_s);
    QJsonArray lines;
    for (clock.restart(); lines.isEmpty() && clock.elapsed() < 20000;) {
        watch.waitForReadyRead(200);
        const CliResult r = home.run({ u"log"_s, u"--json"_s });
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        lines = QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(10000));

    ASSERT_EQ(lines.size(), 1);
    const QJsonObject line = lines.first().toObject();
    // A device given by its connection only is logged under it.
    EXPECT_EQ(line[u"device"_s].toString(), sim.tcp());
    EXPECT_EQ(line[u"output"_s].toInt(), 3);
    EXPECT_EQ(line[u"from"_s].toInt(), 3);
    EXPECT_EQ(line[u"to"_s].toInt(), 6);
    EXPECT_EQ(line[u"source"_s].toString(), u"panel"_s);
    EXPECT_FALSE(line[u"user"_s].toString().isEmpty());
    EXPECT_FALSE(line.contains(u"batch"_s));

    const CliResult text = home.run({ u"log"_s, u"--output"_s, u"3"_s });
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(text.out.contains(u"OUT3  IN3 -> IN6"_s)) << text.out.toStdString();
    EXPECT_TRUE(home.run({ u"log"_s, u"--output"_s, u"4"_s }).out.isEmpty());
}

// The first device code of choice k of an option list; empty when the model has no such choice.
QString optionCode(const OptionList &options, int k)
{
    return k <= OptionCount(options) ? options.at(k).Key.split(u'|').first() : QString();
}

// Commands that move the settings the settings read asks for away from their defaults on
// input i and output o, as far as the model offers them.
QStringList settingsCommands(const DeviceModel &m, int i, int o)
{
    QStringList c;
    auto choose = [&c](const QString &command, const OptionList &options) {
        const QString code = optionCode(options, OptionCount(options));
        if (!code.isEmpty())
            c << command + code;
    };
    choose(u"SET IN%1 AUDIO "_s.arg(i), m.inputaudiotype);
    choose(u"SET OUT%1 OUT-SIGNAL "_s.arg(o), m.outputresolution);
    choose(u"SET OUT%1 OUT-TYPE "_s.arg(o), m.outputmode);
    choose(u"SET OUT%1 MIRROR "_s.arg(o), m.rotation);
    choose(u"SET OUT%1 TSP "_s.arg(o), m.testpattern);
    choose(m.nosignaleachout ? u"SET OUT%1 VKA "_s.arg(o) : u"SET OUT VKA "_s, m.nosignal);
    c << u"SET OUT%1 RESO-USER 1280 1024"_s.arg(o);
    if (FindOption(m.inreserve, u"2"_s) != 0 && m.inputs >= 4)
        c << u"SET SYS BIND ON"_s << u"SET SYS BIND-PORT 3 ON"_s;
    else if (FindOption(m.inreserve, u"1"_s) != 0)
        c << u"SET SYS BACKUP-PORT 2"_s << u"SET SYS BACKUP ON"_s;
    return c << u"SET SYS IR OFF"_s << u"SET SYS PANEL-LOCK ON"_s;
}

void expectSameSettings(const QJsonObject &j, const DeviceModel &m, const SimState &s, int i, int o)
{
    EXPECT_EQ(j[u"model"_s].toString(), m.model);
    EXPECT_EQ(j[u"version"_s].toString(), s.version);
    EXPECT_EQ(j[u"serial"_s].toString(), s.serial);
    const QJsonObject in = j[u"inputs"_s].toArray().first().toObject();
    EXPECT_EQ(in[u"input"_s].toInt(), i);
    EXPECT_EQ(in[u"audio"_s].toString(), OptionCount(m.inputaudiotype) > 0 ? s.inAudio[i] : QString());
    EXPECT_EQ(in[u"signal"_s].toString(), s.inState[i] == 0 ? QString() : s.inSignal[i]);

    const QJsonObject out = j[u"outputs"_s].toArray().first().toObject();
    EXPECT_EQ(out[u"output"_s].toInt(), o);
    // The device words a resolution by one of its option's codes.
    EXPECT_EQ(FindOption(m.outputresolution, out[u"resolution"_s].toString()),
        FindOption(m.outputresolution, s.outSignal[o]));
    EXPECT_EQ(out[u"userResolution"_s].toString(), u"%1x%2"_s.arg(s.userResoH[o]).arg(s.userResoV[o]));
    EXPECT_EQ(
        out[u"noSignal"_s].toString(), m.nosignalcanread ? s.outVka[m.nosignaleachout ? o : 0] : QString());
    EXPECT_EQ(out[u"outputMode"_s].toString(), s.outType[o].section(u' ', 0, 0));
    EXPECT_EQ(out[u"rotation"_s].toString(), s.outMirror[o]);
    EXPECT_EQ(out[u"testPattern"_s].toString(), s.outTsp[o]);

    const QJsonObject reserve = j[u"reserve"_s].toObject();
    const int mode = s.backup ? 1 : s.bind ? 2 : 0;
    EXPECT_EQ(reserve[u"mode"_s].toInt(), mode);
    if (mode == 1) {
        EXPECT_EQ(reserve[u"backupInput"_s].toInt(), s.backupPort);
    }
    if (mode == 2) {
        QJsonArray pairs;
        for (int p : s.bindPorts)
            pairs.append(p);
        EXPECT_EQ(reserve[u"pairs"_s].toArray(), pairs);
    }
    EXPECT_EQ(j[u"infrared"_s].toBool(), s.ir);
    EXPECT_EQ(j[u"panelLock"_s].toBool(), s.panelLock);
}

TEST_P(EveryModel, SettingsReadIsTheSimulatorsState)
{
    const DeviceModel model = loadModel(GetParam());
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    // The last input and output, so that a read of the first would show.
    const int i = model.inputs, o = model.outputs;
    SimDevice replica(model);
    setUp(home, connect, settingsCommands(model, i, o), replica);

    const CliResult r = home.run(QStringList { u"settings"_s, u"--json"_s, u"--input"_s, QString::number(i),
                                     u"--output"_s, QString::number(o) }
        + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    expectSameSettings(parseJson(r), model, replica.state(), i, o);
}

TEST(QuillonCliSettings, AllReadsEveryInputAndOutputOnce)
{
    const DeviceModel model = loadModel(u"QK-HM84"_s);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    const CliResult r = home.run(QStringList { u"settings"_s, u"--json"_s, u"--all"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject j = parseJson(r);
    const QJsonArray inputs = j[u"inputs"_s].toArray();
    const QJsonArray outputs = j[u"outputs"_s].toArray();
    ASSERT_EQ(inputs.size(), model.inputs);
    ASSERT_EQ(outputs.size(), model.outputs);
    for (int k = 1; k <= model.inputs; ++k)
        EXPECT_EQ(inputs[k - 1].toObject()[u"input"_s].toInt(), k);
    for (int k = 1; k <= model.outputs; ++k)
        EXPECT_EQ(outputs[k - 1].toObject()[u"output"_s].toInt(), k);
}

TEST(QuillonCliSettings, ASilentDeviceEndsWithExitThreeAndBadNumbersWithTwo)
{
    ClientHome home;
    // Every answer comes 6 s late: the probe's still counts, the version query's 5 s run out
    // first, and the client stops there instead of reading again.
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM44S"_s, { u"--latency"_s, u"6000"_s }));
    const QStringList connect { u"--model"_s, u"QK-HM44S"_s, u"--connect"_s, sim.tcp(), u"--timeout"_s,
        u"8"_s };
    const CliResult r = home.run(QStringList { u"settings"_s } + connect);
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"settings read"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    for (const QStringList &bad : { QStringList { u"--input"_s, u"5"_s },
             QStringList { u"--output"_s, u"0"_s }, QStringList { u"--all"_s, u"--input"_s, u"2"_s } }) {
        const CliResult usage = home.run(QStringList { u"settings"_s } + bad + connect);
        EXPECT_EQ(usage.code, 2) << bad.join(u' ').toStdString();
    }
}

// The device pages' commands: each changes the simulator as the dialog would, prints what the
// device then reports, and a later settings read finds the same.
struct PageRig
{
    explicit PageRig(const QString &modelName)
        : model(loadModel(modelName))
    {
        started = sim.start(model.model);
        connect = QStringList { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    }

    CliResult run(const QStringList &args) const { return home.run(args + connect); }

    QJsonObject settings(int input, int output) const
    {
        const CliResult r = run({ u"settings"_s, u"--json"_s, u"--input"_s, QString::number(input),
            u"--output"_s, QString::number(output) });
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return parseJson(r);
    }

    DeviceModel model;
    SimProcess sim;
    ClientHome home;
    QStringList connect;
    bool started = false;
};

TEST(QuillonCliPages, SystemSetsInfraredPanelLockAndEachReserveMode)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    CliResult r = rig.run(
        { u"system"_s, u"--ir"_s, u"off"_s, u"--panel-lock"_s, u"on"_s, u"--reserve"_s, u"pairs:1,5"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"inputs in pairs, bound: 1+2, 5+6"_s)) << r.out.toStdString();
    QJsonObject j = rig.settings(1, 1);
    EXPECT_FALSE(j[u"infrared"_s].toBool());
    EXPECT_TRUE(j[u"panelLock"_s].toBool());
    EXPECT_EQ(j[u"reserve"_s][u"mode"_s].toInt(), 2);
    EXPECT_EQ(j[u"reserve"_s][u"pairs"_s].toArray(), (QJsonArray { 1, 5 }));

    r = rig.run({ u"system"_s, u"--reserve"_s, u"backup:3"_s, u"--ir"_s, u"on"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"one backup input for all, IN3"_s)) << r.out.toStdString();
    j = rig.settings(1, 1);
    EXPECT_TRUE(j[u"infrared"_s].toBool());
    EXPECT_EQ(j[u"reserve"_s][u"mode"_s].toInt(), 1);
    EXPECT_EQ(j[u"reserve"_s][u"backupInput"_s].toInt(), 3);

    r = rig.run({ u"system"_s, u"--reserve"_s, u"off"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(rig.settings(1, 1)[u"reserve"_s][u"mode"_s].toInt(), 0);
}

TEST(QuillonCliPages, RestartAndFactoryResetNeedYes)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.run({ u"system"_s, u"--ir"_s, u"off"_s }).code, 0);
    for (const QString &action : { u"--restart"_s, u"--factory-reset"_s }) {
        const CliResult r = rig.run({ u"system"_s, action });
        EXPECT_EQ(r.code, 2) << action.toStdString();
        EXPECT_TRUE(r.err.contains(u"--yes"_s)) << r.err.toStdString();
    }
    // Nothing was sent: the remote is still off.
    EXPECT_FALSE(rig.settings(1, 1)[u"infrared"_s].toBool());

    CliResult r = rig.run({ u"system"_s, u"--restart"_s, u"--yes"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"SET SYS RESTART ALL sent\n"_s);
    EXPECT_FALSE(rig.settings(1, 1)[u"infrared"_s].toBool());
    r = rig.run({ u"system"_s, u"--factory-reset"_s, u"--yes"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(rig.settings(1, 1)[u"infrared"_s].toBool());
}

TEST(QuillonCliPages, InputSetsTheAudioSource)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    const CliResult r = rig.run({ u"input"_s, u"3"_s, u"--audio"_s, u"ANALOG"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"IN3:        audio ANALOG"_s)) << r.out.toStdString();
    EXPECT_EQ(rig.settings(3, 1)[u"inputs"_s][0][u"audio"_s].toString(), u"ANALOG"_s);
    EXPECT_EQ(rig.settings(2, 1)[u"inputs"_s][0][u"audio"_s].toString(),
        SimDevice(rig.model).state().inAudio.at(2));
}

TEST(QuillonCliPages, OutputSetsEveryRowAndLoadsAndAppliesTheUserResolution)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    CliResult r = rig.run({ u"output"_s, u"2"_s, u"--user-resolution"_s, u"1280x720"_s, u"--resolution"_s,
        u"USER"_s, u"--mode"_s, u"DVI"_s, u"--no-signal"_s, u"BLUE"_s, u"--rotation"_s, u"90"_s,
        u"--pattern"_s, u"3"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"OUT2:       resolution USER"_s)) << r.out.toStdString();
    QJsonObject out = rig.settings(1, 2)[u"outputs"_s][0].toObject();
    EXPECT_EQ(out[u"resolution"_s].toString(), u"USER"_s);
    EXPECT_EQ(out[u"userResolution"_s].toString(), u"1280x720"_s);
    EXPECT_EQ(out[u"outputMode"_s].toString(), u"DVI"_s);
    EXPECT_EQ(out[u"noSignal"_s].toString(), u"BLUE"_s);
    EXPECT_EQ(out[u"rotation"_s].toString(), u"90"_s);
    EXPECT_EQ(out[u"testPattern"_s].toString(), u"3"_s);

    // A resolution by its second code sends the first; a user resolution alone is loaded only.
    r = rig.run({ u"output"_s, u"2"_s, u"--resolution"_s, u"720P60"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = rig.run({ u"output"_s, u"2"_s, u"--user-resolution"_s, u"1600x900"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    out = rig.settings(1, 2)[u"outputs"_s][0].toObject();
    EXPECT_EQ(out[u"resolution"_s].toString(), u"1280x720p60"_s);
    EXPECT_EQ(out[u"userResolution"_s].toString(), u"1600x900"_s);
    // Output 1 kept its own values.
    EXPECT_NE(rig.settings(1, 1)[u"outputs"_s][0][u"rotation"_s].toString(), u"90"_s);
}

TEST(QuillonCliPages, BadChoicesAreUsageErrorsAndSendNothing)
{
    PageRig rig(u"QK-HM44S"_s);
    ASSERT_TRUE(rig.started);
    struct Case
    {
        QStringList args;
        QString named; // a valid choice the error names
    };
    const Case cases[] = {
        { { u"output"_s, u"1"_s, u"--rotation"_s, u"90"_s }, u"0, 2"_s }, // 90 is not offered
        { { u"output"_s, u"1"_s, u"--resolution"_s, u"USER"_s }, u"BYPASS"_s },
        { { u"output"_s, u"5"_s, u"--pattern"_s, u"1"_s }, u"4 outputs"_s },
        { { u"output"_s, u"1"_s, u"--user-resolution"_s, u"5000x1080"_s }, u"480..4096"_s },
        { { u"output"_s, u"1"_s, u"--mode"_s, u"SDI"_s }, u"HDMI, DVI"_s },
        { { u"input"_s, u"1"_s, u"--audio"_s, u"AUTO"_s }, u"HDMI, ANALOG"_s },
        { { u"input"_s, u"9"_s }, u"4 inputs"_s },
        { { u"system"_s, u"--reserve"_s, u"pairs:1"_s }, u"off, backup:N"_s },
        { { u"system"_s, u"--reserve"_s, u"backup:5"_s }, u"1..4"_s },
        { { u"system"_s, u"--ir"_s, u"maybe"_s }, u"on or off"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = rig.run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The simulator's defaults are untouched.
    const SimState fresh = SimDevice(rig.model).state();
    const QJsonObject out = rig.settings(1, 1)[u"outputs"_s][0].toObject();
    EXPECT_EQ(out[u"rotation"_s].toString(), fresh.outMirror.at(1));
    EXPECT_EQ(out[u"outputMode"_s].toString(), fresh.outType.at(1).section(u' ', 0, 0));
    EXPECT_EQ(out[u"testPattern"_s].toString(), fresh.outTsp.at(1));
}

// The display's EDID read from an output, written to an input: the simulator then holds the
// file's bytes as that input's user EDID.
TEST(QuillonCliEdid, ReadThenWriteLeavesTheFileInTheInput)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    ClientHome home;
    const QStringList connect { u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp() };
    const QString file = home.dir.filePath(u"display2.bin"_s);

    const CliResult read = home.run(QStringList { u"edid"_s, u"read"_s, u"2"_s, file } + connect);
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    const QByteArray bytes = test::readBytes(file);
    EXPECT_EQ(bytes, SimEdid::displayEdid(u"SIM DISPLAY2"_s, 2));

    const CliResult write = home.run(QStringList { u"edid"_s, u"write"_s, u"3"_s, file } + connect);
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_EQ(sim.panelLine(u"edid 3"_s, u"IN3 USER EDID"_s),
        u"IN3 USER EDID "_s + QString::fromLatin1(bytes.toHex(' ').toUpper()));

    const CliResult mode = home.run(QStringList { u"edid"_s, u"mode"_s, u"3"_s, u"15"_s } + connect);
    EXPECT_EQ(mode.code, 0) << mode.err.toStdString();
    EXPECT_TRUE(mode.out.startsWith(u"IN3 EDID mode 15"_s)) << mode.out.toStdString();
    EXPECT_TRUE(home.run(QStringList { u"edid"_s, u"mode"_s, u"3"_s } + connect)
                    .out.startsWith(u"IN3 EDID mode 15"_s));

    const CliResult decode = home.run({ u"edid"_s, u"decode"_s, file, u"--json"_s });
    EXPECT_EQ(decode.code, 0);
    const QJsonObject report = QJsonDocument::fromJson(decode.out.toUtf8()).object();
    EXPECT_EQ(report[u"monitorName"_s].toString(), u"SIM DISPLAY2"_s);
    EXPECT_EQ(report[u"preferredMode"_s].toString(), u"1920x1080p60"_s);

    for (const QStringList &bad : { QStringList { u"edid"_s, u"read"_s, u"9"_s, file },
             QStringList { u"edid"_s, u"write"_s, u"0"_s, file },
             QStringList { u"edid"_s, u"mode"_s, u"3"_s, u"77"_s },
             QStringList { u"edid"_s, u"write"_s, u"1"_s, test::fixturePath(u"edid/truncated.bin"_s) } }) {
        EXPECT_EQ(home.run(bad + connect).code, 2) << bad.join(u' ').toStdString();
    }
}

// A display that does not answer: the read times out, exit 3, no file.
TEST(QuillonCliEdid, ReadFromAnOutputWithoutDisplayEndsWithExitThree)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    ClientHome home;
    sim.frontPanel(u"display 5 off"_s);
    const QString file = home.dir.filePath(u"none.bin"_s);
    const CliResult r = home.run(
        { u"edid"_s, u"read"_s, u"5"_s, file, u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp() });
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"output 5"_s)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// ---- mv ----

struct LayoutCase
{
    const char16_t *name;
    MvModel::Layout layout;
    const char16_t *model;
    int mv;
};

class MvLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

// The layout goes up through MvApply; a second client reads the simulator's windows back.
TEST_P(MvLayouts, TheSimulatorsWindowsAreTheLayoutsRectangles)
{
    const LayoutCase &c = GetParam();
    const QString model = QString::fromUtf16(c.model);
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(model));
    const QStringList connect { u"--model"_s, model, u"--connect"_s, sim.tcp() };
    const QString number = QString::number(c.mv);
    const CliResult set = home.run(
        QStringList { u"mv"_s, number, u"--on"_s, u"--layout"_s, QString::fromUtf16(c.name), u"--json"_s }
        + connect);
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    const CliResult read = home.run(QStringList { u"mv"_s, number, u"--json"_s } + connect);
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(parseJson(read), parseJson(set));

    const QJsonObject j = parseJson(read);
    EXPECT_TRUE(j[u"enabled"_s].toBool());
    const QList<QRect> rects = MvModel::LayoutRects(c.layout, MvCanvas {});
    const QJsonArray windows = j[u"windows"_s].toArray();
    ASSERT_EQ(windows.size(), 4);
    for (int w = 1; w <= 4; ++w) {
        const QJsonObject win = windows[w - 1].toObject();
        EXPECT_EQ(win[u"show"_s].toBool(), w <= rects.size()) << "window " << w;
        EXPECT_EQ(win[u"layer"_s].toInt(), 5 - w) << "window " << w;
        if (w > rects.size())
            continue;
        const QRect &r = rects.at(w - 1);
        EXPECT_EQ(win[u"view"_s].toArray(), (QJsonArray { r.x(), r.y(), r.width(), r.height() }))
            << "window " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MvLayouts,
    ::testing::Values(LayoutCase { u"full", MvModel::Layout::FullScreen, u"QK-HM88M", 2 },
        LayoutCase { u"pip", MvModel::Layout::Pip, u"QK-HM88M", 1 },
        LayoutCase { u"quad", MvModel::Layout::Quad, u"QK-HM88M", 2 },
        LayoutCase { u"big3", MvModel::Layout::BigThree, u"QK-HM88M", 2 },
        // The third multiviewer of the 9-output model: windows 2-4 sit on outputs 10-12.
        LayoutCase { u"quad", MvModel::Layout::Quad, u"QK-VW99", 3 }),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        return QString::fromUtf16(info.param.name).toStdString() + "_" + std::to_string(info.param.mv) + "_"
            + QString::fromUtf16(info.param.model).mid(3).toStdString();
    });

TEST(QuillonCliMv, WindowEditsGoThroughTheClamps)
{
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    const QStringList connect { u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp() };
    ASSERT_EQ(
        home.run(QStringList { u"mv"_s, u"2"_s, u"--on"_s, u"--layout"_s, u"quad"_s } + connect).code, 0);
    const CliResult r
        = home.run(QStringList { u"mv"_s, u"2"_s, u"--audio"_s, u"WIN3"_s, u"--window"_s, u"3"_s,
                       u"--input"_s, u"7"_s, u"--view"_s, u"100,20,5000,300"_s, u"--crop"_s, u"5,5,200,50"_s,
                       u"--layer"_s, u"top"_s, u"--show"_s, u"off"_s }
            + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"audio WIN3"_s)) << r.out.toStdString();
    const QJsonObject j = parseJson(home.run(QStringList { u"mv"_s, u"2"_s, u"--json"_s } + connect));
    const QJsonObject win = j[u"windows"_s].toArray()[2].toObject();
    EXPECT_EQ(win[u"view"_s].toArray(), (QJsonArray { 0, 20, 1920, 300 }));
    EXPECT_EQ(win[u"crop"_s].toArray(), (QJsonArray { 5, 5, 95, 50 }));
    EXPECT_EQ(win[u"layer"_s].toInt(), 4);
    EXPECT_FALSE(win[u"show"_s].toBool());
    EXPECT_EQ(win[u"input"_s].toInt(), 7);
    EXPECT_EQ(j[u"audio"_s].toString(), u"WIN3"_s);
    // Window 1 was on top and moved down one layer.
    EXPECT_EQ(j[u"windows"_s].toArray()[0].toObject()[u"layer"_s].toInt(), 3);

    const CliResult off
        = home.run(QStringList { u"mv"_s, u"2"_s, u"--window"_s, u"3"_s, u"--no-crop"_s } + connect);
    ASSERT_EQ(off.code, 0) << off.err.toStdString();
    EXPECT_TRUE(off.out.contains(u"Window 3: hidden, layer 4, input 7, view 0,20,1920,300, crop off"_s))
        << off.out.toStdString();
}

TEST(QuillonCliMv, RefusalsSendNothing)
{
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    const QString log = home.dir.filePath(u"exchange.log"_s);
    const QStringList connect { u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp(), u"--log"_s, log };
    ASSERT_EQ(
        home.run(QStringList { u"send"_s, u"SET OUT5 TVWALL 1 1 2 2 1 1 0 0 0 0"_s } + connect).code, 0);
    QFile::remove(log);

    const struct
    {
        QStringList args;
        const char16_t *message;
    } cases[] = {
        { { u"mv"_s, u"2"_s, u"--on"_s }, u"outputs 5-8 carry a video wall" },
        { { u"mv"_s, u"3"_s }, u"multiviewer 3 does not exist" },
        { { u"mv"_s, u"1"_s, u"--audio"_s, u"LOUD"_s }, u"audio source LOUD" },
        { { u"mv"_s, u"1"_s, u"--window"_s, u"1"_s, u"--view"_s, u"1,2,3"_s }, u"--view wants four numbers" },
        { { u"mv"_s, u"1"_s, u"--show"_s, u"on"_s }, u"--show need --window" },
    };
    for (const auto &c : cases) {
        const CliResult r = home.run(c.args + connect);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.message))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    QFile file(log);
    const QString sent = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    EXPECT_FALSE(sent.contains(u"SET "_s)) << sent.toStdString();

    const CliResult none
        = home.run({ u"mv"_s, u"1"_s, u"--model"_s, u"QK-HM42"_s, u"--connect"_s, sim.tcp() });
    EXPECT_EQ(none.code, 2);
    EXPECT_TRUE(none.err.contains(u"has no multiviewer"_s)) << none.err.toStdString();
}

} // namespace
} // namespace qk

namespace qk {
namespace {

// A known device of the model on the simulator, so that names and presets have a file to go to.
struct KnownSimDevice
{
    explicit KnownSimDevice(const QString &model)
    {
        EXPECT_TRUE(sim.start(model));
        file = home.dir.filePath(u"Quillon_Kestrelix_003.ini"_s);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name=Stage\r\nTyp=" + model.toUtf8()
            + "\r\nMAC=003\r\ncom=3\r\nLastCONN=" + sim.tcp().toUtf8() + "\r\n");
    }

    CliResult run(const QStringList &args)
    {
        return home.run(args + QStringList { u"--device"_s, u"003"_s });
    }
    QString fileText() const { return QString::fromUtf8(test::readBytes(file)); }
    // The simulator's own answer to a query, through the client.
    QString ask(const QString &query)
    {
        const CliResult r = run({ u"send"_s, query, u"--wait"_s, u"500"_s });
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out.trimmed();
    }

    SimProcess sim;
    ClientHome home;
    QString file;
};

TEST(QuillonCliPeripherals, RelaysAreSwitchedAndReadBack)
{
    KnownSimDevice d(u"QK-HM1616A"_s);
    d.sim.frontPanel(u"relay 3 on"_s);
    const CliResult list = d.run({ u"relay"_s });
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_EQ(list.out.count(u"RELAY"_s), 4) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(u"RELAY3 closed"_s)) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(u"RELAY2 open"_s));

    const CliResult on = d.run({ u"relay"_s, u"2"_s, u"on"_s });
    ASSERT_EQ(on.code, 0) << on.err.toStdString();
    EXPECT_EQ(on.out.trimmed(), u"RELAY2 closed Реле 2"_s);
    EXPECT_EQ(d.ask(u"GET PERIPH RELAY2"_s), u"PERIPH RELAY2 ON"_s);
    ASSERT_EQ(d.run({ u"relay"_s, u"3"_s, u"off"_s }).code, 0);
    EXPECT_EQ(d.ask(u"GET PERIPH RELAY3"_s), u"PERIPH RELAY3 OFF"_s);

    const CliResult bad = d.run({ u"relay"_s, u"9"_s, u"on"_s });
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(u"1,2,3,4"_s)) << bad.err.toStdString();
}

TEST(QuillonCliPeripherals, PassThroughReachesThePortWithItsEscapes)
{
    KnownSimDevice d(u"QK-HM1616A"_s);
    const CliResult r = d.run({ u"rs232"_s, u" ab!|\\x41"_s, u"--cr"_s, u"--lf"_s, u"--port"_s, u"3"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"sent 8 bytes at 9600 bit/s to Порт RS-485:\n20 61 62 21 7C 41 0D 0A\n"_s);
    EXPECT_EQ(d.sim.waitForLine(u"RS-232/RS-485 out"_s),
        u"RS-232/RS-485 out at 9600 bit/s: 20 61 62 21 7C 41 0D 0A"_s);

    const CliResult bad = d.run({ u"rs232"_s, u"ab\\x4"_s });
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(u" 3"_s)) << bad.err.toStdString();
    const CliResult speed = d.run({ u"rs232"_s, u"x"_s, u"--speed"_s, u"300"_s });
    EXPECT_EQ(speed.code, 2);
    // Neither reached the port.
    const CliResult next = d.run({ u"rs232"_s, u"end"_s, u"--speed"_s, u"115200"_s });
    ASSERT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(d.sim.waitForLine(u"RS-232/RS-485 out"_s), u"RS-232/RS-485 out at 115200 bit/s: 65 6E 64"_s);
}

TEST(QuillonCliPresets, ScenesAreSavedRecalledAndNamedInTheDeviceFile)
{
    KnownSimDevice d(u"QK-HM88M"_s);
    ASSERT_EQ(d.run({ u"route"_s, u"5"_s, u"1"_s }).code, 0);
    EXPECT_EQ(d.run({ u"preset"_s, u"save"_s, u"3"_s }).code, 2); // without --yes
    const CliResult save = d.run({ u"preset"_s, u"save"_s, u"3"_s, u"--yes"_s });
    ASSERT_EQ(save.code, 0) << save.err.toStdString();
    ASSERT_EQ(d.run({ u"route"_s, u"2"_s, u"1"_s }).code, 0);
    const CliResult recall = d.run({ u"preset"_s, u"recall"_s, u"3"_s });
    ASSERT_EQ(recall.code, 0) << recall.err.toStdString();
    EXPECT_TRUE(recall.out.contains(u"OUT1    IN5\n"_s)) << recall.out.toStdString();

    ASSERT_EQ(d.run({ u"preset"_s, u"name"_s, u"6"_s, u"Вечер"_s }).code, 0);
    const CliResult hide = d.run({ u"preset"_s, u"show"_s, u"2"_s, u"off"_s });
    ASSERT_EQ(hide.code, 0) << hide.err.toStdString();
    EXPECT_EQ(hide.out, u"(—)  2. \n"_s);
    EXPECT_TRUE(d.fileText().contains(
        u"PresetName=1,\r\nPresetName=0,\r\nPresetName=1,\r\nPresetName=1,\r\nPresetName=0,\r\nPresetName=1,Вечер\r\n"_s))
        << d.fileText().toStdString();
    const CliResult list = d.run({ u"preset"_s, u"list"_s });
    ASSERT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.startsWith(u"(+)  1. \n(—)  2. \n(+)  3. \n(+)  4. \n(—)  5. \n(+)  6. Вечер\n"_s))
        << list.out.toStdString();
}

TEST(QuillonCliNames, NamesGoToTheFileAndTheInternalNameToTheDevice)
{
    KnownSimDevice d(u"QK-HM88M"_s);
    const CliResult internal = d.run({ u"name"_s, u"internal"_s, u"Hall #2 north"_s });
    ASSERT_EQ(internal.code, 0) << internal.err.toStdString();
    EXPECT_EQ(internal.out, u"internal name Hall_2_north\n"_s);
    EXPECT_EQ(d.ask(u"GET SYS DEVNAME"_s), u"SYS DEVNAME Hall_2_north"_s);
    EXPECT_EQ(d.run({ u"name"_s, u"internal"_s, u"###"_s }).code, 2);

    ASSERT_EQ(d.run({ u"name"_s, u"device"_s, u" Main\thall "_s }).code, 0);
    const CliResult input = d.run({ u"name"_s, u"input"_s, u"2"_s, u"Camera"_s });
    ASSERT_EQ(input.code, 0) << input.err.toStdString();
    EXPECT_EQ(input.out, u"Вход 2: Camera\n"_s);
    const QString file = d.fileText();
    EXPECT_TRUE(file.contains(u"Name=Mainhall\r\n"_s)) << file.toStdString();
    EXPECT_TRUE(file.contains(u"InName=\r\nInName=Camera\r\n"_s)) << file.toStdString();
    EXPECT_EQ(d.run({ u"name"_s, u"output"_s, u"9"_s, u"x"_s }).code, 2);
}

} // namespace
} // namespace qk
