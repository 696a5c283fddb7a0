// quillon-cli relay, rs232, preset and name against quillon-sim, on a known device.

#include "CliRig.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// Runs the CLI's relay, rs232, preset and name commands against a simulator that the client knows
// as a stored device. Checks cover the CLI's printout, the device file and the simulator's own
// replies. KnownSimDevice starts the simulator and writes a device file with MAC 003 and the
// simulator's TCP address as its last connection. Its run appends --device 003, so every command
// finds the simulator through that file. ask sends a raw query, waits 500 and returns the trimmed
// reply, which reads simulator state apart from the command under test. The constructor only uses
// EXPECT, so a failed start shows up as failures in later runs.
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
    // Relay 3 is closed on the panel first, so the listing must read its state from the device.
    d.sim.frontPanel(u"relay 3 on"_s);
    const CliResult list = d.run({ u"relay"_s });
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_EQ(list.out.count(u"RELAY"_s), 4) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(u"RELAY3 closed"_s)) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(u"RELAY2 open"_s));

    const CliResult on = d.run({ u"relay"_s, u"2"_s, u"on"_s });
    ASSERT_EQ(on.code, 0) << on.err.toStdString();
    // The printed line adds the relay's label after its state.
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
    // " ab!|" becomes 20 61 62 21 7C, the escape \x41 becomes the single byte 41, and --cr --lf
    // add 0D 0A, for eight bytes.
    const CliResult r = d.run({ u"rs232"_s, u" ab!|\\x41"_s, u"--cr"_s, u"--lf"_s, u"--port"_s, u"3"_s });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"sent 8 bytes at 9600 bit/s to Порт RS-485:\n20 61 62 21 7C 41 0D 0A\n"_s);
    EXPECT_EQ(d.sim.waitForLine(u"RS-232/RS-485 out"_s),
        u"RS-232/RS-485 out at 9600 bit/s: 20 61 62 21 7C 41 0D 0A"_s);

    // An escape with only one hex digit is refused, and the error contains " 3".
    const CliResult bad = d.run({ u"rs232"_s, u"ab\\x4"_s });
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(u" 3"_s)) << bad.err.toStdString();
    // A speed of 300 bit/s is refused.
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
    // Input 5 is on output 1 when the scene is saved, so the recall later shows OUT1 IN5.
    ASSERT_EQ(d.run({ u"route"_s, u"5"_s, u"1"_s }).code, 0);
    // Saving without --yes is a usage error.
    EXPECT_EQ(d.run({ u"preset"_s, u"save"_s, u"3"_s }).code, 2); // without --yes
    const CliResult save = d.run({ u"preset"_s, u"save"_s, u"3"_s, u"--yes"_s });
    ASSERT_EQ(save.code, 0) << save.err.toStdString();
    // Moves output 1 to input 2, so the recall visibly brings input 5 back.
    ASSERT_EQ(d.run({ u"route"_s, u"2"_s, u"1"_s }).code, 0);
    const CliResult recall = d.run({ u"preset"_s, u"recall"_s, u"3"_s });
    ASSERT_EQ(recall.code, 0) << recall.err.toStdString();
    EXPECT_TRUE(recall.out.contains(u"OUT1    IN5\n"_s)) << recall.out.toStdString();

    ASSERT_EQ(d.run({ u"preset"_s, u"name"_s, u"6"_s, u"Вечер"_s }).code, 0);
    const CliResult hide = d.run({ u"preset"_s, u"show"_s, u"2"_s, u"off"_s });
    ASSERT_EQ(hide.code, 0) << hide.err.toStdString();
    EXPECT_EQ(hide.out, u"(—)  2. \n"_s);
    // The device file holds one PresetName line per preset: 1 if shown or 0 if hidden, a comma,
    // then the name. Preset 5 is also expected hidden, although this test hides only preset 2.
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
    // "Hall #2 north" becomes Hall_2_north: the spaces turn into underscores and the # is dropped.
    EXPECT_EQ(internal.out, u"internal name Hall_2_north\n"_s);
    EXPECT_EQ(d.ask(u"GET SYS DEVNAME"_s), u"SYS DEVNAME Hall_2_north"_s);
    // A name made only of # characters is a usage error.
    EXPECT_EQ(d.run({ u"name"_s, u"internal"_s, u"###"_s }).code, 2);

    // " Main\thall " is stored as Mainhall: the outer spaces and the tab are removed.
    ASSERT_EQ(d.run({ u"name"_s, u"device"_s, u" Main\thall "_s }).code, 0);
    const CliResult input = d.run({ u"name"_s, u"input"_s, u"2"_s, u"Camera"_s });
    ASSERT_EQ(input.code, 0) << input.err.toStdString();
    EXPECT_EQ(input.out, u"Вход 2: Camera\n"_s);
    const QString file = d.fileText();
    EXPECT_TRUE(file.contains(u"Name=Mainhall\r\n"_s)) << file.toStdString();
    // Input names are stored in order in the file: input 1 empty, then input 2 as Camera.
    EXPECT_TRUE(file.contains(u"InName=\r\nInName=Camera\r\n"_s)) << file.toStdString();
    // Naming output 9 is a usage error.
    EXPECT_EQ(d.run({ u"name"_s, u"output"_s, u"9"_s, u"x"_s }).code, 2);
}

} // namespace
} // namespace qk
