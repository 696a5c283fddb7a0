// quillon-cli's settings pages and EDID transfers against quillon-sim.

#include "CliRig.h"

#include "SimEdid.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// Runs the CLI's system, input and output settings pages and its edid subcommands against a
// simulator. Results are checked through settings --json, the simulator's front panel, or a fresh
// SimDevice's default state. PageRig loads a DeviceModel by name, starts a simulator for it and
// builds the --model and --connect arguments that run appends to every command. Its constructor
// stores a failed start in started instead of stopping, so each test asserts started first.
// settings asks for one input and one output, so the inputs and outputs arrays hold the requested
// one at index 0. The EDID tests start their own simulator and client home.
struct PageRig
{
    explicit PageRig(const QString &modelName)
        : model(loadModel(modelName))
    {
        started = sim.start(model.model);
        connect = QStringList { u"--model"_s, model.model, u"--connect"_s, sim.tcp() };
    }

    // Every call reaches the same simulator through the connect arguments built at construction.
    CliResult run(const QStringList &args) const { return home.run(args + connect); }

    QJsonObject settings(int input, int output) const
    {
        const CliResult r = run({ u"settings"_s, u"--json"_s, u"--input"_s, QString::number(input),
            u"--output"_s, QString::number(output) });
        // A helper that returns a value cannot use ASSERT, so a failed run is reported and its
        // output is still parsed.
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return parseJson(r);
    }

    DeviceModel model;
    SimProcess sim;
    ClientHome home;
    // Built after the simulator starts, because its TCP address is known only then.
    QStringList connect;
    bool started = false;
};

TEST(QuillonCliPages, SystemSetsInfraredPanelLockAndEachReserveMode)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    // Three system settings go in one run. pairs:1,5 binds inputs 1+2 and 5+6, as the printed line
    // shows.
    CliResult r = rig.run(
        { u"system"_s, u"--ir"_s, u"off"_s, u"--panel-lock"_s, u"on"_s, u"--reserve"_s, u"pairs:1,5"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"inputs in pairs, bound: 1+2, 5+6"_s)) << r.out.toStdString();
    QJsonObject j = rig.settings(1, 1);
    EXPECT_FALSE(j[u"infrared"_s].toBool());
    EXPECT_TRUE(j[u"panelLock"_s].toBool());
    // In this test, mode 2 is pairs, 1 is a single backup input, and 0 is off.
    EXPECT_EQ(j[u"reserve"_s][u"mode"_s].toInt(), 2);
    EXPECT_EQ(j[u"reserve"_s][u"pairs"_s].toArray(), (QJsonArray { 1, 5 }));

    // Switching to backup:3 replaces the pairs with one backup input for all, and turns the remote
    // back on.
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
    // Turning the remote off first creates a setting that a factory reset changes, so the check
    // below shows whether anything was sent.
    ASSERT_EQ(rig.run({ u"system"_s, u"--ir"_s, u"off"_s }).code, 0);
    // Without --yes, both actions are usage errors whose message names --yes.
    for (const QString &action : { u"--restart"_s, u"--factory-reset"_s }) {
        const CliResult r = rig.run({ u"system"_s, action });
        EXPECT_EQ(r.code, 2) << action.toStdString();
        EXPECT_TRUE(r.err.contains(u"--yes"_s)) << r.err.toStdString();
    }
    // Nothing was sent: the remote is still off.
    EXPECT_FALSE(rig.settings(1, 1)[u"infrared"_s].toBool());

    // With --yes, a restart keeps the remote off, while the factory reset below turns it back on.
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
    // Input 2 is compared with the default state's entry at 2 in a fresh SimDevice, which shows
    // that only input 3 changed.
    EXPECT_EQ(rig.settings(3, 1)[u"inputs"_s][0][u"audio"_s].toString(), u"ANALOG"_s);
    EXPECT_EQ(rig.settings(2, 1)[u"inputs"_s][0][u"audio"_s].toString(),
        SimDevice(rig.model).state().inAudio.at(2));
}

TEST(QuillonCliPages, OutputSetsEveryRowAndLoadsAndAppliesTheUserResolution)
{
    PageRig rig(u"QK-HM88M"_s);
    ASSERT_TRUE(rig.started);
    // Every output row is set in one run, with the user resolution loaded alongside the choice of
    // USER.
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
    // A user resolution on its own changes only the stored value, so the selected resolution stays
    // 1280x720p60.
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
    // QK-HM44S offers fewer choices, and the cases below rely on its limits.
    PageRig rig(u"QK-HM44S"_s);
    ASSERT_TRUE(rig.started);
    struct Case
    {
        QStringList args;
        QString named; // a valid choice the error names
    };
    // Each case pairs a refused argument with text the error must contain. For example, output 5
    // on this model yields "4 outputs".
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
        // Each refusal is a single line on stderr, and nothing is printed on stdout.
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
    // The expected bytes are what SimEdid builds for the name and number of the display on output
    // 2.
    EXPECT_EQ(bytes, SimEdid::displayEdid(u"SIM DISPLAY2"_s, 2));

    const CliResult write = home.run(QStringList { u"edid"_s, u"write"_s, u"3"_s, file } + connect);
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    // The panel query waits for the IN3 USER EDID line, which lists the stored bytes as uppercase
    // hex separated by spaces.
    EXPECT_EQ(sim.panelLine(u"edid 3"_s, u"IN3 USER EDID"_s),
        u"IN3 USER EDID "_s + QString::fromLatin1(bytes.toHex(' ').toUpper()));

    // Sets EDID mode 15 on input 3, then reads it back with mode and no value.
    const CliResult mode = home.run(QStringList { u"edid"_s, u"mode"_s, u"3"_s, u"15"_s } + connect);
    EXPECT_EQ(mode.code, 0) << mode.err.toStdString();
    EXPECT_TRUE(mode.out.startsWith(u"IN3 EDID mode 15"_s)) << mode.out.toStdString();
    EXPECT_TRUE(home.run(QStringList { u"edid"_s, u"mode"_s, u"3"_s } + connect)
                    .out.startsWith(u"IN3 EDID mode 15"_s));

    // decode works on the file alone and gets no connection arguments.
    const CliResult decode = home.run({ u"edid"_s, u"decode"_s, file, u"--json"_s });
    EXPECT_EQ(decode.code, 0);
    const QJsonObject report = QJsonDocument::fromJson(decode.out.toUtf8()).object();
    EXPECT_EQ(report[u"monitorName"_s].toString(), u"SIM DISPLAY2"_s);
    EXPECT_EQ(report[u"preferredMode"_s].toString(), u"1920x1080p60"_s);

    // Output 9, input 0, mode 77 and a truncated EDID file are each refused as usage errors.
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
    // Turning display 5 off on the panel leaves the read of output 5 without an answer.
    sim.frontPanel(u"display 5 off"_s);
    const QString file = home.dir.filePath(u"none.bin"_s);
    const CliResult r = home.run(
        { u"edid"_s, u"read"_s, u"5"_s, file, u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp() });
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"output 5"_s)) << r.err.toStdString();
    // A failed read leaves no file behind.
    EXPECT_FALSE(QFile::exists(file));
}

// ---- mv ----

} // namespace
} // namespace qk
