/*
 * Tests the device registry: how device keys (serial port numbers or MAC addresses) become
 * per-device ini file names beside the settings file, and how the selected device's record and
 * video walls are saved and read back. It also covers how selecting a device drives a
 * DeviceSelectionTarget and the history list. A fixture points the registry at a temporary folder
 * and a three-model catalogue, so model indexes 1 to 3 are those entries in order. The tests
 * expect KnownDevices to hold an entry at index 0 before any device is added. Real devices
 * therefore start at 1, and every list size is one more than the number of devices.
 */
#include "config/DeviceRegistry.h"
#include "base/IniFile.h"
#include "config/ModelCatalogue.h"
#include "i18n/Messages.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// A fixed stamp makes the first line of each written file predictable; tests build the expected
// line with StampLine instead of spelling it out.
const QDateTime kStamp(QDate(2026, 12, 12), QTime(5, 3, 15));

// Records what selecting a device asks of the link and the device state.
class RecordingTarget : public DeviceSelectionTarget
{
public:
    // Each override appends one entry in call order, so a test can compare the exact sequence of
    // requests that one selection made.
    QStringList calls;
    // The tests below only ever see "link:" with nothing after it, meaning the connection passed
    // was empty for the records they select.
    void SelectLinkParameters(const QString &connection) override { calls << u"link:"_s + connection; }
    void ResizeDeviceState(int inputs, int outputs, int audioOutputs) override
    {
        calls << u"size:%1,%2,%3"_s.arg(inputs).arg(outputs).arg(audioOutputs);
    }
    void ResetDeviceState() override { calls << u"reset"_s; }
};

// Builds the catalogue from key=value lines the way a catalogue file would give them; each
// "model=" line begins the next model, so QK-HM44S is model 1, QK-HM88M is 2 and QK-HM1616A is 3.
ModelCatalogue makeCatalogue()
{
    ModelCatalogue c;
    for (const QStringList &lines : {
             QStringList {
                 u"model=QK-HM44S"_s, u"inputs=4"_s, u"outputs=4"_s, u"defaultcommunicationtype=com"_s },
             QStringList {
                 u"model=QK-HM88M"_s, u"defaultipparameters=TCP,192.168.0.247,255.255.0.0,192.168.0.1,23"_s },
             QStringList { u"model=QK-HM1616A"_s, u"inputs=16"_s, u"outputs=16"_s, u"audiooutputs=2"_s,
                 u"defaultipparameters=tcp,10.0.0.5"_s },
         }) {
        // Splits at the first '=' only: section(0, 0) is the key and section(1) is everything
        // after it, so a value with commas (the IP parameters) stays whole.
        for (const QString &line : lines)
            ApplyCatalogueLine(c, line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return c;
}

// Minimal device file with CRLF line ends; `more` is appended raw, so callers can add lines or
// leave the file with just Typ and MAC.
QByteArray deviceFile(const QString &typ, const QString &mac, const QByteArray &more = {})
{
    return "Typ=" + typ.toUtf8() + "\r\nMAC=" + mac.toUtf8() + "\r\n" + more;
}

QByteArray afterFirstLine(const QByteArray &bytes)
{
    // Skips the stamp line so fixtures can be compared without their time. If there is no CRLF,
    // indexOf gives -1 and mid starts at byte 1.
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}

// Members are built in declaration order, so catalogue and messages exist before registry is
// constructed from them.
struct RegistryFixture : ::testing::Test
{
    QTemporaryDir dir;
    ModelCatalogue catalogue = makeCatalogue();
    Messages messages;
    DeviceRegistry registry { catalogue, messages };
    RecordingTarget target;

    // Device file paths are derived from this settings path, so they all land in the temporary
    // folder that file() resolves names against.
    void SetUp() override { registry.setSettingsPath(dir.filePath(u"Quillon_Kestrelix.ini"_s)); }
    QString file(const QString &name) const { return dir.filePath(name); }
    // Adds a known device and returns its index.
    int addDevice(const QString &mac, int typ = 2)
    {
        DeviceRecord d;
        d.Typ = typ;
        d.MAC = mac;
        registry.KnownDevices.append(d);
        // The record was just appended, so its index is the last one; with the index 0 entry
        // present, the first call returns 1.
        return int(registry.KnownDevices.size()) - 1;
    }
};

} // namespace

// Numeric keys are zero-padded to three digits, and "0" becomes 001. MAC keys lose their colons
// and are lowercased, with or without colons in the input. An empty key gives a "*" name.
TEST(DeviceFiles, NamesFollowTheKeyForm)
{
    const QString settings = u"/data/Quillon_Kestrelix.ini"_s;
    const struct
    {
        QString key;
        QString path;
    } cases[] = {
        { u"007"_s, u"/data/Quillon_Kestrelix_007.ini"_s },
        { u"7"_s, u"/data/Quillon_Kestrelix_007.ini"_s },
        { u"255"_s, u"/data/Quillon_Kestrelix_255.ini"_s },
        { u"0"_s, u"/data/Quillon_Kestrelix_001.ini"_s },
        { u"00:1A:2B:3C:4D:5E"_s, u"/data/Quillon_Kestrelix_001a2b3c4d5e.ini"_s },
        { u"00:1a:2b:3c:4d:5e"_s, u"/data/Quillon_Kestrelix_001a2b3c4d5e.ini"_s },
        { u"001A2B3C4D5E"_s, u"/data/Quillon_Kestrelix_001a2b3c4d5e.ini"_s },
        { QString(), u"/data/Quillon_Kestrelix_*.ini"_s },
    };
    // The suffix replaces the last four characters of the settings path, ".ini" here; the final
    // case shows that this is done by count and not by matching ".ini".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(DeviceFilePath(settings, c.key), c.path);
    }
    // Four characters go whatever they are.
    EXPECT_EQ(DeviceFilePath(u"/data/settings.conf"_s, u"003"_s), u"/data/settings._003.ini"_s);
}

// Accepted keys are 1 to 255 in decimal, leading zeros allowed, or twelve hex digits written bare
// or in six colon-separated pairs. Rejected are zero, 256, wildcards, path pieces, dashes, a
// trailing space, too few or too many pairs, and digits from another script. This is what stops a
// key from widening a file name or leaving the folder.
TEST(DeviceFiles, OnlyPortAndMacKeysAreDeviceKeys)
{
    for (const QString &key : { u"1"_s, u"007"_s, u"255"_s, u"00:1A:2B:3C:4D:5E"_s, u"001a2b3c4d5e"_s })
        EXPECT_TRUE(IsValidDeviceKey(key)) << key.toStdString();
    for (const QString &key : { QString(), u"0"_s, u"000"_s, u"256"_s, u"abc"_s, u"7 "_s, u"*"_s, u"?"_s,
             u"../../x"_s, u"00:1A:2B:3C:4D:5*"_s, u"00:1A:2B:3C:4D:5?"_s, u"00:1A:2B:3C:4D"_s,
             u"00:1A:2B:3C:4D:5E:6F"_s, u"/etc/passwd"_s, u"00-1A-2B-3C-4D-5E"_s, u"٠٠٧"_s })
        EXPECT_FALSE(IsValidDeviceKey(key)) << key.toStdString();
}

// Saves one fully filled record, checks the bytes against a fixture, then reloads from disk.
// FactoryName and bezel_left are set but are expected not to be stored, so they read back empty
// and zero.
TEST_F(RegistryFixture, SavedFileMatchesTheFormatAndReadsBackWhole)
{
    DeviceRecord d;
    d.Typ = 2;
    d.Name = u"Зал 1"_s;
    d.MAC = u"00:1A:2B:3C:4D:5E"_s;
    d.IP = u"192.168.0.247"_s;
    d.version = u"2.14"_s;
    d.LastCONN = u"tcp 192.168.0.247 23"_s;
    d.FactoryName = u"not stored"_s;
    d.InName = { QString(), u"Камера"_s, QString(), u"ПК"_s };
    d.OutName = { QString(), u"Проектор"_s };
    d.MVName = { QString(), QString(), u"Студия"_s };
    d.MVWindowName = { QString(), u"Окно 1"_s, QString() };
    d.UserReso = { QString(), u"1920x1080p60"_s, QString(), u"1280x720p60"_s };
    registry.KnownDevices.append(d);
    // The appended record sits at index 1, after the entry at index 0.
    registry.SelectedDevice = 1;

    VideoWall wall;
    wall.id = 1;
    wall.name = u"Стена"_s;
    wall.rows = 2;
    wall.cols = 2;
    wall.outputs = u"1,2,5,6"_s;
    wall.bezel_left = 5; // not stored
    const QList<VideoWall> walls = { VideoWall {}, wall, VideoWall {} };

    ASSERT_TRUE(registry.SaveSelectedDevice(walls, kStamp));
    // Saving also stores the walls passed in on the selected record, free slots included.
    EXPECT_EQ(registry.KnownDevices.at(1).VideoWalls, walls);

    const QByteArray written = readBytes(file(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    const QByteArray expected = readBytes(fixturePath(u"registry/Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(
        written.left(written.indexOf("\r\n")), "\xEF\xBB\xBF" + StampLine(u"device data"_s, kStamp).toUtf8());
    EXPECT_EQ(afterFirstLine(written), afterFirstLine(expected));

    // Reloading rebuilds KnownDevices from the files in the folder, so the hand-made record is
    // replaced by what was read back.
    registry.LoadKnownDevices();
    ASSERT_EQ(registry.KnownDevices.size(), 2);
    const DeviceRecord &r = registry.KnownDevices.at(1);
    EXPECT_EQ(r.Typ, 2);
    EXPECT_EQ(r.Name, d.Name);
    EXPECT_EQ(r.MAC, d.MAC);
    EXPECT_EQ(r.IP, d.IP);
    // com was never set and reads back as 0 for a device saved with a TCP connection.
    EXPECT_EQ(r.com, 0);
    EXPECT_EQ(r.version, d.version);
    EXPECT_EQ(r.LastCONN, d.LastCONN);
    EXPECT_EQ(r.FactoryName, QString());
    EXPECT_EQ(r.InName, d.InName);
    EXPECT_EQ(r.OutName, d.OutName);
    // A name list that was never filled comes back as one empty slot, the same shape as the other
    // lists, whose slot 0 is unused.
    EXPECT_EQ(r.PresetName, QStringList { QString() });
    EXPECT_EQ(r.MVName, d.MVName);
    EXPECT_EQ(r.MVWindowName, d.MVWindowName);
    EXPECT_EQ(r.UserReso, d.UserReso);
    ASSERT_EQ(r.VideoWalls.size(), 3);
    VideoWall back = wall;
    back.bezel_left = 0;
    EXPECT_EQ(r.VideoWalls.at(1), back);
    // A free slot is stored as id -1 and reads back free, not as a wall with id 0.
    EXPECT_EQ(r.VideoWalls.at(2), VideoWall {});
}

// LockedOutputs is written only when the list is non-empty, and then after every other line of the
// file.
TEST_F(RegistryFixture, LockedOutputsFollowTheWallsAndReadBack)
{
    const int k = addDevice(u"00:1A:2B:3C:4D:5E"_s);
    registry.SelectedDevice = k;
    ASSERT_TRUE(registry.SaveSelectedDevice({}, kStamp));
    const QByteArray unlocked = readBytes(file(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    EXPECT_FALSE(unlocked.contains("Locked"));

    registry.KnownDevices[k].LockedOutputs = { 1, 4 };
    ASSERT_TRUE(registry.SaveSelectedDevice({}, kStamp));
    const QByteArray locked = readBytes(file(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s));
    // The lines before it are the same bytes: a program that does not know the key reads the file as before.
    EXPECT_EQ(locked, unlocked + "LockedOutputs=1,4\r\n\r\n");

    registry.LoadKnownDevices();
    ASSERT_EQ(registry.KnownDevices.size(), 2);
    EXPECT_EQ(registry.KnownDevices.at(1).LockedOutputs, (QList<int> { 1, 4 }));
}

// Parsing splits on commas and trims each piece. It drops empty, non-numeric and duplicate pieces
// and values outside 1 to 999 (0, -3 and 1000 go; 999 stays), then sorts. "3;4" gives nothing
// because ';' is not a separator and "3;4" is not a number.
TEST(DeviceFiles, LockedOutputsTextIsReadStrictly)
{
    const struct
    {
        QString text;
        QList<int> outputs;
    } rows[] = {
        { QString(), {} },
        { u"1,4"_s, { 1, 4 } },
        { u" 7 , 2,2,,x,0,-3,1000,999"_s, { 2, 7, 999 } },
        { u"3;4"_s, {} },
    };
    for (const auto &row : rows)
        EXPECT_EQ(ParseLockedOutputs(row.text), row.outputs) << row.text.toStdString();
    EXPECT_EQ(LockedOutputsText({ 2, 7 }), u"2,7"_s);
}

// A hand-made file tests the reader. Keys match in any case, and a repeated UserReso key fills the
// next slot each time. Numbers are clamped to 0 to 255: com 300 and wall id 999 become 255, -3
// becomes 0, 256 becomes 255, and "4x" reads its leading 4. Lines the reader does not know leave
// the wall at its defaults.
TEST_F(RegistryFixture, ReadingAcceptsAnyCaseAndOrderAndClampsNumbers)
{
    writeBytes(file(u"Quillon_Kestrelix_003.ini"_s),
        "\xEF\xBB\xBF; hand-made\r\n"
        "VIDEOWALL_ROWS=9\r\n" // before any wall: lost
        "userreso=a\r\nUserReso=b\r\nUSERRESO=c\r\n"
        "typ=qk-hm44s\r\nmac=003\r\ncom=300\r\nname = Стойка \r\n"
        "VideoWall=999\r\nvideowall_cols=-3\r\nVideoWall_rows=4x\r\nvideowall_bezel_top=256\r\n"
        "VideoWall_fcs=2\r\nVideoWall_frs=3\r\nVideoWall_col0=1\r\nVideoWall_row0=7\r\n"
        "videowall_bezel_left=1\r\nvideowall_bezel_right=2\r\nvideowall_bezel_bottom=3\r\n"
        "VideoWall_input=5\r\nOther=1\r\n");
    registry.LoadKnownDevices();
    ASSERT_EQ(registry.KnownDevices.size(), 2);
    const DeviceRecord &r = registry.KnownDevices.at(1);
    // "qk-hm44s" matches the catalogue's QK-HM44S regardless of case, giving model 1.
    EXPECT_EQ(r.Typ, 1);
    EXPECT_EQ(r.MAC, u"003"_s);
    EXPECT_EQ(r.com, 255);
    // The value is trimmed of the spaces around it.
    EXPECT_EQ(r.Name, u"Стойка"_s);
    // Not in the file: the record was cleared before its model was known.
    EXPECT_EQ(r.LastCONN, u"tcp 192.168.0.247 23"_s);
    EXPECT_EQ(r.UserReso, (QStringList { QString(), u"a"_s, u"b"_s, u"c"_s }));
    // Slot 0 plus the one wall that the VideoWall line began.
    ASSERT_EQ(r.VideoWalls.size(), 2);
    VideoWall expected;
    expected.id = 255;
    expected.cols = 0;
    expected.rows = 4;
    expected.bezel_top = 255;
    expected.fcs = 2;
    expected.frs = 3;
    expected.col0 = 1;
    expected.row0 = 7;
    expected.bezel_left = 1;
    expected.bezel_right = 2;
    expected.bezel_bottom = 3;
    EXPECT_EQ(r.VideoWalls.at(1), expected);
}

// Only files whose name has the settings prefix and a device key are read. Each record needs a
// known model and a valid MAC key, so the unknown model, damaged bytes, path and wildcard MACs and
// the empty MAC are all skipped. The settings file and a file with another prefix are not devices.
// Skipped files are kept on disk: all ten remain.
TEST_F(RegistryFixture, UnknownModelsBadKeysAndDamagedFilesAreSkippedAndKept)
{
    writeBytes(file(u"Quillon_Kestrelix_001.ini"_s), deviceFile(u"QK-HM88M"_s, u"001"_s));
    writeBytes(file(u"Quillon_Kestrelix_002.ini"_s), deviceFile(u"QK-UNKNOWN"_s, u"002"_s));
    // Bytes that are not a device file at all; loading must skip them without failing.
    writeBytes(file(u"Quillon_Kestrelix_003.ini"_s), QByteArray("\x00\xff\xfe\r\x01=\xc3", 7));
    writeBytes(file(u"Quillon_Kestrelix_004.ini"_s), deviceFile(u"QK-HM88M"_s, u"../../etc/x"_s));
    writeBytes(file(u"Quillon_Kestrelix_005.ini"_s), deviceFile(u"QK-HM88M"_s, u"*"_s));
    writeBytes(file(u"Quillon_Kestrelix_006.ini"_s), deviceFile(u"QK-HM88M"_s, u"00:1A:2B:3C:4D:5?"_s));
    // The file name is a valid key, but the empty MAC inside still makes the record invalid.
    writeBytes(file(u"Quillon_Kestrelix_007.ini"_s), deviceFile(u"QK-HM88M"_s, QString()));
    writeBytes(
        file(u"Quillon_Kestrelix_aabbccddeeff.ini"_s), deviceFile(u"QK-HM1616A"_s, u"AA:BB:CC:DD:EE:FF"_s));
    writeBytes(file(u"Quillon_Kestrelix.ini"_s), deviceFile(u"QK-HM88M"_s, u"009"_s));
    writeBytes(file(u"Other_010.ini"_s), deviceFile(u"QK-HM88M"_s, u"010"_s));

    registry.LoadKnownDevices();
    QStringList keys;
    for (qsizetype i = 1; i < registry.KnownDevices.size(); ++i)
        keys << registry.KnownDevices.at(i).MAC;
    // Sorted because the test does not depend on the order in which the folder is scanned.
    keys.sort();
    EXPECT_EQ(keys, (QStringList { u"001"_s, u"AA:BB:CC:DD:EE:FF"_s }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10);
}

// A model whose default communication type is com gives com 1 and "com 1". Otherwise the TCP
// connection is taken from the model's IP parameters: protocol lowercased, then the second and
// fifth fields joined by spaces. Model 3 has only two fields and model 0 has none, so both get the
// same built-in TCP connection as model 2's file.
TEST_F(RegistryFixture, DefaultConnectionComesFromTheModel)
{
    const struct
    {
        int typ;
        int com;
        QString connection;
    } cases[] = {
        { 1, 1, u"com 1"_s },
        { 2, 0, u"tcp 192.168.0.247 23"_s },
        { 3, 0, u"tcp 192.168.0.247 23"_s }, // fewer than five parameters
        { 0, 0, u"tcp 192.168.0.247 23"_s },
    };
    for (const auto &c : cases) {
        DeviceRecord d;
        d.Typ = c.typ;
        d.com = 7;
        d.InName = { QString(), u"x"_s };
        registry.SetDefaultConnection(d);
        EXPECT_EQ(d.com, c.com) << c.typ;
        EXPECT_EQ(d.LastCONN, c.connection) << c.typ;
        // Clearing resets Typ to 0 and each name list to a single empty slot.
        registry.ClearDeviceRecord(d);
        EXPECT_EQ(d.Typ, 0);
        EXPECT_EQ(d.InName, QStringList { QString() });
    }
    DeviceRecord d;
    d.Typ = 2;
    d.MAC = u"x"_s;
    // The change is made through the fixture's catalogue after the registry was built, and the
    // test expects the registry to see it.
    catalogue.Models[2].defaultipparameters = u"tcp,10.1.1.1,255.0.0.0,10.1.1.254,5000"_s;
    registry.SetDefaultConnection(d);
    EXPECT_EQ(d.LastCONN, u"tcp 10.1.1.1 5000"_s);
}

// Selecting asks for the link first and then the state size taken from the model (16, 16, 2 for
// model 3). Each selection records "KEY index" at the end of DeviceHistory; reselecting a device
// moves its entry to the end rather than adding a second one.
TEST_F(RegistryFixture, SelectingADeviceSetsLinkSizesAndHistory)
{
    const int a = addDevice(u"00:00:00:00:00:0A"_s, 3);
    const int b = addDevice(u"005"_s, 1);
    registry.SelectDevice(a, target);
    EXPECT_EQ(target.calls, (QStringList { u"link:"_s, u"size:16,16,2"_s }));
    EXPECT_EQ(registry.SelectedModel, 3);
    registry.SelectDevice(b, target);
    registry.SelectDevice(a, target); // an older entry moves to the end
    EXPECT_EQ(registry.DeviceHistory, (QStringList { QString(), u"005 2"_s, u"00:00:00:00:00:0A 1"_s }));

    target.calls.clear();
    // An out-of-range index selects nothing and falls back to the built-in sizes 8, 8, 0. It makes
    // no "reset" call and leaves the history untouched.
    registry.SelectDevice(99, target); // no such device: nothing selected, default sizes
    EXPECT_EQ(registry.SelectedDevice, 0);
    EXPECT_EQ(registry.SelectedModel, 0);
    EXPECT_EQ(target.calls, (QStringList { u"link:"_s, u"size:8,8,0"_s }));
    EXPECT_EQ(registry.DeviceHistory.size(), 3);
}

// Ten selections leave slot 0 and the eight newest, devices 3 to 10, so devices 1 and 2 were
// dropped from the front.
TEST_F(RegistryFixture, HistoryKeepsEightNewestWithoutDuplicates)
{
    for (int i = 1; i <= 10; ++i)
        addDevice(u"00:00:00:00:00:%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 1; i <= 10; ++i)
        registry.SelectDevice(i, target);
    ASSERT_EQ(registry.DeviceHistory.size(), 9);
    EXPECT_EQ(registry.DeviceHistory.at(1), u"00:00:00:00:00:03 3"_s);
    EXPECT_EQ(registry.DeviceHistory.at(8), u"00:00:00:00:00:10 10"_s);

    // Exact copies collapse; removing a key drops its entries.
    registry.DeviceHistory = { QString(), u"A 1"_s, u"B 2"_s, u"A 1"_s, QString(), u"B 2"_s, u"C 3"_s };
    // With nothing selected, UpdateHistory only removes entries for the key given and collapses
    // exact copies; it adds no entry of its own.
    registry.SelectedDevice = 0;
    registry.UpdateHistory(u"C"_s);
    EXPECT_EQ(registry.DeviceHistory, (QStringList { QString(), u"A 1"_s, u"B 2"_s }));
}

// Loads three devices and selects each once, then selects the one to forget again so its entry is
// the newest. Forgetting must delete only that device's file, clear its record in place and drop
// its history entries.
TEST_F(RegistryFixture, ForgettingADeviceRemovesOnlyItsFileRecordAndHistory)
{
    writeBytes(
        file(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s), deviceFile(u"QK-HM88M"_s, u"00:1A:2B:3C:4D:5E"_s));
    writeBytes(
        file(u"Quillon_Kestrelix_001a2b3c4d5f.ini"_s), deviceFile(u"QK-HM88M"_s, u"00:1A:2B:3C:4D:5F"_s));
    writeBytes(file(u"Quillon_Kestrelix_007.ini"_s), deviceFile(u"QK-HM44S"_s, u"007"_s));
    registry.LoadKnownDevices();
    ASSERT_EQ(registry.KnownDevices.size(), 4);
    int forgotten = 0;
    for (int i = 1; i <= 3; ++i) {
        registry.SelectDevice(i, target);
        if (registry.KnownDevices.at(i).MAC == u"00:1A:2B:3C:4D:5E")
            forgotten = i;
    }
    // Reselecting moves the forgotten device's entry to the end of the history.
    registry.SelectDevice(forgotten, target);

    registry.UpdateHistory(u"00:1A:2B:3C:4D:5E"_s);
    registry.ForgetDevice(u"00:1A:2B:3C:4D:5E"_s);

    EXPECT_FALSE(QFile::exists(file(u"Quillon_Kestrelix_001a2b3c4d5e.ini"_s)));
    EXPECT_TRUE(QFile::exists(file(u"Quillon_Kestrelix_001a2b3c4d5f.ini"_s)));
    EXPECT_TRUE(QFile::exists(file(u"Quillon_Kestrelix_007.ini"_s)));
    // The cleared record stays in the list so the indexes of the other devices, and the indexes
    // stored in history entries, do not shift.
    ASSERT_EQ(registry.KnownDevices.size(), 4); // the record keeps its place, cleared
    EXPECT_EQ(registry.KnownDevices.at(forgotten).Typ, 0);
    EXPECT_EQ(registry.KnownDevices.at(forgotten).MAC, QString());
    // Slot 0 plus the entries of the two remaining devices.
    EXPECT_EQ(registry.DeviceHistory.size(), 3);
    for (const QString &entry : registry.DeviceHistory)
        EXPECT_FALSE(entry.startsWith(u"00:1A:2B:3C:4D:5E"_s));

    // Wildcards never widen what is deleted.
    registry.ForgetDevice(u"*"_s);
    registry.ForgetDevice(u"00:1A:2B:3C:4D:5?"_s);
    // The two remaining device files are still there, so neither wildcard key matched anything.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// Saving fails while nothing is selected (index 0), and for an empty or invalid key; no file is
// written until a valid key such as "3" is given, which lands in _003.
TEST_F(RegistryFixture, SavingNeedsASelectedDeviceWithAKey)
{
    const QList<VideoWall> walls = { VideoWall {} };
    EXPECT_FALSE(registry.SaveSelectedDevice(walls));
    registry.SelectedDevice = addDevice(QString());
    EXPECT_FALSE(registry.SaveSelectedDevice(walls));
    registry.SelectedDevice = addDevice(u"../x"_s);
    EXPECT_FALSE(registry.SaveSelectedDevice(walls));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    registry.SelectedDevice = addDevice(u"3"_s);
    EXPECT_TRUE(registry.SaveSelectedDevice(walls));
    EXPECT_TRUE(QFile::exists(file(u"Quillon_Kestrelix_003.ini"_s)));
}

// Each CR and each LF is stored as one space, so "\r\n" becomes two spaces. The name cannot start
// a new line, and the real LastCONN survives.
TEST_F(RegistryFixture, ALineBreakInANameCannotAddAKey)
{
    const int k = addDevice(u"00:1A:2B:3C:4D:5E"_s);
    DeviceRecord &d = registry.KnownDevices[k];
    d.LastCONN = u"tcp 10.0.0.5 23"_s;
    d.Name = u"Зал\r\nLastCONN=com 9"_s;
    d.OutName = { QString(), u"A\rB\nC"_s };
    registry.SelectedDevice = k;
    ASSERT_TRUE(registry.SaveSelectedDevice({ VideoWall {} }));

    registry.LoadKnownDevices();
    ASSERT_EQ(registry.KnownDevices.size(), 2);
    const DeviceRecord &r = registry.KnownDevices.at(1);
    EXPECT_EQ(r.LastCONN, u"tcp 10.0.0.5 23"_s);
    EXPECT_EQ(r.Name, u"Зал  LastCONN=com 9"_s);
    EXPECT_EQ(r.OutName.value(1), u"A B C"_s);
}

// With nothing selected, a display name falls back to the short label and the number when the flag
// is true, and to an empty string when it is false.
TEST_F(RegistryFixture, DisplayNamesPreferTheUsersNames)
{
    EXPECT_EQ(registry.InputDisplayName(2, true), messages.text(Msg::InputShort) + u" 2"_s);
    EXPECT_EQ(registry.InputDisplayName(2, false), QString());

    DeviceRecord d;
    // Model 1 has four outputs, so output 5 is past them and is named as the audio output.
    d.Typ = 1; // four outputs
    d.MAC = u"001"_s;
    d.InName = { QString(), QString(), u"DVD"_s };
    d.OutName = { QString(), u"Монитор"_s };
    d.MVName = { QString(), u"Пульт"_s };
    // For multiviewer 2, window 2, the test places the name at slot 6 of MVWindowName.
    d.MVWindowName = { QString(), QString(), QString(), QString(), QString(), QString(), u"Камера 2"_s };
    registry.KnownDevices.append(d);
    registry.SelectDevice(1, target);

    const struct
    {
        QString actual;
        QString expected;
    } cases[] = {
        { registry.InputDisplayName(2, true), u"DVD"_s },
        { registry.InputDisplayName(2, false), u"DVD"_s },
        { registry.InputDisplayName(1, true), messages.text(Msg::InputShort) + u" 1"_s },
        { registry.InputDisplayName(9, true), messages.text(Msg::InputShort) + u" 9"_s },
        { registry.OutputDisplayName(1, true), u"Монитор"_s },
        { registry.OutputDisplayName(4, true), messages.text(Msg::OutputShort) + u" 4"_s },
        { registry.OutputDisplayName(5, true), messages.text(Msg::AudioOutput) },
        { registry.OutputDisplayName(5, false), QString() },
        { registry.MvDisplayName(1, 0, true), u"Пульт"_s },
        { registry.MvDisplayName(2, 0, true), messages.text(Msg::Multiviewer) + u" 2"_s },
        { registry.MvDisplayName(2, 0, false), QString() },
        { registry.MvDisplayName(2, 2, true), u"Камера 2"_s },
        { registry.MvDisplayName(1, 2, true), messages.text(Msg::Window) + u" 2"_s },
        { registry.MvDisplayName(1, 2, false), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}
