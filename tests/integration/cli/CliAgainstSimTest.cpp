// quillon-cli against quillon-sim, both as processes, over TCP and a pseudo-terminal: what the
// client reads must be what the simulator holds.

#include "CliRig.h"

#include "SimEdid.h"
#include "Version.h"
#include "multiviewer/MvModel.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// gtest allows only letters, digits and underscores in parameter names; for "QK-HM88M", dropping
// the first three characters leaves "HM88M".
std::string printModel(const ::testing::TestParamInfo<QString> &info)
{
    return info.param.toStdString().erase(0, 3);
}

// Read once at static initialisation; the error text is not checked, and the suite is instantiated
// for whatever names come back.
const QStringList kModels = [] {
    QString error;
    return SimModelNames(cataloguePath(), &error);
}();

// Holds no state: each test loads its DeviceModel from the name parameter and starts its own
// simulator.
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
    // The replica is given the same setup commands as the simulator, so its state is the answer
    // the client's full read must give.
    SimDevice replica(model);
    setUp(home, connect, setupCommands(model), replica);

    // The read is a separate client run with --json, compared field by field against the replica.
    const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    expectSameState(parseJson(r), model, replica.state());
}

TEST_P(EveryModel, StateOverAPseudoTerminalIsTheSimulatorsState)
{
    const DeviceModel model = loadModel(GetParam());
    ClientHome home;
    // A path inside the client's temporary home, passed to the simulator as --pty-link.
    const QString link = home.dir.filePath(u"ttyQK"_s);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model, { u"--pty-link"_s, link }));
    // Maps serial port number 3 to that path in the client's settings, which is why the connection
    // string names com 3.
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
    // The loop below and the final route check rely on exactly two audio outputs.
    ASSERT_EQ(model.audiooutputs, 2);
    SimProcess sim;
    ASSERT_TRUE(sim.start(model.model));
    SimDevice replica(model);
    // Each audio output is set to none on the simulator's panel and to 0 in the replica, the value
    // an unrouted output has there.
    for (int k = 1; k <= model.audiooutputs; ++k) {
        sim.frontPanel(u"audio %1 none"_s.arg(k));
        replica.panelAudio(k, 0);
    }
    ClientHome home;
    const QStringList connect { u"--model"_s, model.model, u"--connect"_s, sim.tcp(), u"--timeout"_s,
        u"5"_s };
    // The front panel is read on its own: ask until it has been.
    bool unrouted = false;
    // Up to 20 client runs, each waiting 1500 ms for replies, until the last audio output's
    // LRAUDIO answer names IN0.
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
    // Besides matching the replica, the last entry of route must read 0.
    EXPECT_EQ(route.last().toInt(), 0);
}

// One fault scenario: simOptions go to the simulator unchanged, and name becomes the instance
// name.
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
        // Each case runs on two models, and SCOPED_TRACE tags any failure with the model's name.
        SCOPED_TRACE(name.toStdString());
        const DeviceModel model = loadModel(name);
        SimDevice replica(model);
        // The replica applies the setup commands itself, without any link, so the expected state
        // cannot be touched by the injected faults.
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

        // A much higher run limit than the other runs, because latency, lost replies and
        // reconnects make this read long.
        const CliResult r = home.run(QStringList { u"state"_s, u"--json"_s } + connect, 150000);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        expectSameState(parseJson(r), model, replica.state());
    }
}

// Three cases: delay with jitter, garbage, binary bytes, split and echoed replies; 2% of replies
// lost with a fixed seed; and 1% lost with the connection closed after each full read.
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
    // Each row is an argument list, the exit code it must give and a piece of text its error
    // message must contain.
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
    // Every usage error must exit with 2, put its message on exactly one stderr line and print
    // nothing on stdout.
    for (const Row &row : rows) {
        const CliResult r = home.run(row.args);
        EXPECT_EQ(r.code, row.code) << row.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.inError))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << "one line: " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Each command's --help must succeed, and its text must begin with the usage line for that
    // command.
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
    // The version line is built from the same version constants the client is built with.
    EXPECT_EQ(
        version.out, u"quillon-cli %1.%2.%3\n"_s.arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
}

TEST(QuillonCli, ListsTheCatalogueAndTheKnownDevices)
{
    ClientHome home;
    const CliResult models = home.run({ u"models"_s });
    ASSERT_EQ(models.code, 0) << models.err.toStdString();
    // The models listing prints one line per catalogue model, so its line count must equal the
    // size of kModels.
    EXPECT_EQ(models.out.count(u'\n'), kModels.size());
    EXPECT_TRUE(models.out.contains(QRegularExpression(
        u"^QK-HM1616A +16 inputs, 16 outputs, 2 audio outputs"_s, QRegularExpression::MultilineOption)))
        << models.out.toStdString();

    QFile device(home.dir.filePath(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    // A device file with CRLF line ends in the client home; LastDeviceMAC below marks it as the
    // last device, shown by the leading asterisk.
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
    // The device is chosen by its MAC, 003, and LastCONN points at the running simulator.
    device.write("Name=Stage\r\nTyp=QK-HM88M\r\nMAC=003\r\ncom=3\r\nLastCONN=" + sim.tcp().toUtf8() + "\r\n");
    device.close();
    // Byte copies of both files, compared after the run to prove the read changed neither.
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
    // Commands are logged with a " send: " prefix and CRLF end, and replies with " reply: ".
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
    // The replica makes the same switch as the client, so its route table is the one expected
    // back.
    replica.handleCommand(u"SET IN5 VIDEO OUT2,7"_s);

    const CliResult r = home.run(QStringList { u"route"_s, u"5"_s, u"2,7"_s, u"--json"_s } + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject j = parseJson(r);
    EXPECT_EQ(j[u"reply"_s].toString(), u"OUT2,7"_s);
    const QJsonArray route = j[u"route"_s].toArray();
    ASSERT_EQ(route.size(), 8);
    // route in the replica is indexed from 1, the JSON array from 0.
    for (int o = 1; o <= 8; ++o)
        EXPECT_EQ(route[o - 1].toInt(), replica.state().route[o]) << "output " << o;

    // A second switch in text form: the reply line comes first, then the table, which still holds
    // IN5 on OUT2 from the first switch.
    const CliResult text = home.run(QStringList { u"route"_s, u"3"_s, u"8"_s } + connect);
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(u"IN3 VIDEO OUT8\n"_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"OUT8    IN3\n"_s));
    EXPECT_TRUE(text.out.contains(u"OUT2    IN5\n"_s));
}

TEST(QuillonCli, SendPrintsEveryReplyEvenTheVersion)
{
    SimProcess sim;
    // --firmware sets the version string the simulator reports, which the send output must show.
    ASSERT_TRUE(sim.start(u"QK-HM44S"_s, { u"--firmware"_s, u"3.07"_s }));
    ClientHome home;
    const CliResult r = home.run({ u"send"_s, u"GET SYS VERSION | GET SYS SIZE"_s, u"--model"_s,
        u"QK-HM44S"_s, u"--connect"_s, sim.tcp(), u"--wait"_s, u"500"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Commands joined by | give one reply line each, in the order sent.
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
    // A refused connection ends with 3 and a single-line message.
    EXPECT_EQ(none.code, 3);
    EXPECT_TRUE(none.err.startsWith(u"quillon-cli: no answer from the device"_s)) << none.err.toStdString();
    EXPECT_EQ(none.err.count(u'\n'), 1);

    SimProcess other;
    ASSERT_TRUE(other.start(u"QK-HM1616A"_s));
    const CliResult wrong
        = home.run({ u"state"_s, u"--model"_s, u"QK-HM44S"_s, u"--connect"_s, other.tcp() });
    // A simulator of a different model from the one --model names ends with 4.
    EXPECT_EQ(wrong.code, 4);
    EXPECT_TRUE(wrong.err.contains(u"HDM-1616A"_s)) << wrong.err.toStdString();

    SimProcess silent;
    // With --drop 1 every reply is lost, so a plain send also ends with 3.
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
    // Reads stdout in waits of 100 ms until the text appears or 20 s pass; out keeps everything
    // read so far, so later checks can look back.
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
    // A front-panel switch must show both as the raw reply line and as a readable change line.
    sim.frontPanel(u"route 6 3"_s);
    EXPECT_TRUE(waitFor(u"* OUT3 input IN6\n"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"< IN6 VIDEO OUT3"_s)) << out.toStdString();
    sim.frontPanel(u"display 1 off"_s);
    EXPECT_TRUE(waitFor(u"* OUT1 display off\n"_s)) << out.toStdString();

    // The watch process is asked to stop and must end normally with exit code 0.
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
    // The log is queried again after each wait on the watch process, until it has an entry or 20 s
    // pass.
    for (clock.restart(); lines.isEmpty() && clock.elapsed() < 20000;) {
        watch.waitForReadyRead(200);
        const CliResult r = home.run({ u"log"_s, u"--json"_s });
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        lines = QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(10000));

    // Exactly one entry: output 3 moved from input 3 to input 6, and the source is the panel.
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
    // Filtering on an output with no change prints nothing.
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
    // Picks the last choice of each list: a list with 4 choices adds choice 4's first code, and an
    // empty list adds nothing.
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
    // The no-signal setting is per output or one for all outputs, as nosignaleachout says.
    choose(m.nosignaleachout ? u"SET OUT%1 VKA "_s.arg(o) : u"SET OUT VKA "_s, m.nosignal);
    c << u"SET OUT%1 RESO-USER 1280 1024"_s.arg(o);
    // Bind needs reserve option "2" and at least four inputs; failing that, option "1" gives
    // backup on input 2; a model with neither gets no reserve commands.
    if (FindOption(m.inreserve, u"2"_s) != 0 && m.inputs >= 4)
        c << u"SET SYS BIND ON"_s << u"SET SYS BIND-PORT 3 ON"_s;
    else if (FindOption(m.inreserve, u"1"_s) != 0)
        c << u"SET SYS BACKUP-PORT 2"_s << u"SET SYS BACKUP ON"_s;
    // Every model also gets infrared off and panel lock on.
    return c << u"SET SYS IR OFF"_s << u"SET SYS PANEL-LOCK ON"_s;
}

// Checks one input block and one output block of the settings JSON against the replica; fields the
// model cannot report must be empty.
void expectSameSettings(const QJsonObject &j, const DeviceModel &m, const SimState &s, int i, int o)
{
    EXPECT_EQ(j[u"model"_s].toString(), m.model);
    EXPECT_EQ(j[u"version"_s].toString(), s.version);
    EXPECT_EQ(j[u"serial"_s].toString(), s.serial);
    const QJsonObject in = j[u"inputs"_s].toArray().first().toObject();
    EXPECT_EQ(in[u"input"_s].toInt(), i);
    // Audio is expected only when the model has input audio choices.
    EXPECT_EQ(in[u"audio"_s].toString(), OptionCount(m.inputaudiotype) > 0 ? s.inAudio[i] : QString());
    // The signal text is expected only when the replica's inState for the input is not 0.
    EXPECT_EQ(in[u"signal"_s].toString(), s.inState[i] == 0 ? QString() : s.inSignal[i]);

    const QJsonObject out = j[u"outputs"_s].toArray().first().toObject();
    EXPECT_EQ(out[u"output"_s].toInt(), o);
    // The device words a resolution by one of its option's codes.
    EXPECT_EQ(FindOption(m.outputresolution, out[u"resolution"_s].toString()),
        FindOption(m.outputresolution, s.outSignal[o]));
    EXPECT_EQ(out[u"userResolution"_s].toString(), u"%1x%2"_s.arg(s.userResoH[o]).arg(s.userResoV[o]));
    // A no-signal value is expected only when the model can read it back, from the output's own
    // slot or from the shared slot 0.
    EXPECT_EQ(
        out[u"noSignal"_s].toString(), m.nosignalcanread ? s.outVka[m.nosignaleachout ? o : 0] : QString());
    // Only the first word of the stored output type is compared.
    EXPECT_EQ(out[u"outputMode"_s].toString(), s.outType[o].section(u' ', 0, 0));
    EXPECT_EQ(out[u"rotation"_s].toString(), s.outMirror[o]);
    EXPECT_EQ(out[u"testPattern"_s].toString(), s.outTsp[o]);

    const QJsonObject reserve = j[u"reserve"_s].toObject();
    // Reserve mode 1 means backup and 2 means bind; if both flags are set, backup wins.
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
    // The settings commands go to the simulator and to the replica before the read.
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
    // Every input and output must appear once, in order from 1.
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

    // Input 5, output 0, and --all with --input must each be refused with exit code 2.
    for (const QStringList &bad : { QStringList { u"--input"_s, u"5"_s },
             QStringList { u"--output"_s, u"0"_s }, QStringList { u"--all"_s, u"--input"_s, u"2"_s } }) {
        const CliResult usage = home.run(QStringList { u"settings"_s } + bad + connect);
        EXPECT_EQ(usage.code, 2) << bad.join(u' ').toStdString();
    }
}

// The device pages' commands: each changes the simulator as the dialog would, prints what the
// device then reports, and a later settings read finds the same.

} // namespace
} // namespace qk
