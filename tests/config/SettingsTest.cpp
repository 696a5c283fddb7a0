/*
 * Tests the main settings file, its path rules and window placement. Values are saved with
 * SaveSettings and read with ReadSettingsFile, which clamps numbers, matches keys in any case, and
 * rebuilds the device history from LastDeviceMAC lines. A history entry is kept only when its key
 * names a known device. LoadSettings ties these together with the catalogue and the device
 * registry and selects the device used last.
 */
#include "base/IniFile.h"
#include "config/AppFolders.h"
#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "config/SettingsFile.h"
#include "config/WindowPlacement.h"
#include "i18n/Messages.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kStamp(QDate(2026, 12, 12), QTime(5, 3, 15));
// Slot 0 is empty; "RU" is not listed yet is the fallback language.
const QStringList kLanguages = { QString(), u"EN"_s, u"DE"_s };

// Slot 0 is a placeholder, so the device for macs[i] is at index i + 1, which is the number
// history entries carry.
QList<DeviceRecord> knownDevices(const QStringList &macs)
{
    QList<DeviceRecord> devices = { DeviceRecord {} };
    for (const QString &mac : macs) {
        DeviceRecord d;
        d.Typ = 1;
        d.MAC = mac;
        devices.append(d);
    }
    return devices;
}

// Writes the content to a temporary file and reads it into default Settings; the folder is removed
// when the function returns.
Settings readFile(const QByteArray &content, QStringList *history = nullptr,
    const QList<DeviceRecord> &devices = knownDevices({}))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.ini"_s);
    writeBytes(path, content);
    Settings s;
    QStringList h;
    ReadSettingsFile(s, h, path, kLanguages, devices);
    if (history)
        *history = h;
    return s;
}

class RecordingTarget : public DeviceSelectionTarget
{
public:
    QStringList calls;
    void SelectLinkParameters(const QString &c) override { calls << u"link:"_s + c; }
    void ResizeDeviceState(int i, int o, int a) override { calls << u"size:%1,%2,%3"_s.arg(i).arg(o).arg(a); }
    void ResetDeviceState() override { calls << u"reset"_s; }
};

} // namespace

// Saves a fully set Settings, checks the bytes after the stamp line against a fixture, then reads
// it back. The history key "7" is written with three digits, so reading it back needs a known
// device "007".
TEST(Settings, RoundTripMatchesTheFileFormat)
{
    QTemporaryDir dir;
    Settings s;
    s.MainX = 120;
    s.MainY = 0;
    s.MainLX = 9000;
    s.MainLY = 7000;
    s.Tongue = u"EN"_s;
    s.ComPort = 3;
    s.PollConnection = 0;
    s.LastFileEDID = u"/home/user/edid/panel.bin"_s;
    s.MVPreviewHidden = 0;
    s.MVAutoApply = 1;
    s.LastRSTxt = u"PWR ON\\x0D"_s;
    s.LastRSBaud = u"115200"_s;
    s.LastRScr = 1;
    s.USERShowAdminLOG = 1;
    s.USERAllowFNPresets = 0;
    s.USERCrossDoubleWidth = 1;
    s.USERAllowAlterLayouts = 0;
    s.USERShowPresets = 0;
    s.USERAllowAlterPresets = 0;
    s.USERShowLOG = 1;
    s.USERShowAudio = 0;
    s.ComPortPaths = { { 3, u"/dev/ttyUSB0"_s }, { 1, u"/dev/ttyS0"_s } };
    // Serial keys are written with three digits.
    const QStringList history = { QString(), u"7 2"_s, u"00:1A:2B:3C:4D:5E 1"_s };

    const QString path = dir.filePath(u"Quillon_Kestrelix.ini"_s);
    ASSERT_TRUE(SaveSettings(s, history, path, kStamp));
    const QByteArray written = readBytes(path);
    const QByteArray expected = readBytes(fixturePath(u"settings/Quillon_Kestrelix.ini"_s));
    ASSERT_FALSE(expected.isEmpty());
    const qsizetype firstEnd = written.indexOf("\r\n");
    EXPECT_EQ(written.left(firstEnd), "\xEF\xBB\xBF" + StampLine(u"user data"_s, kStamp).toUtf8());
    // Both slices start at the first CRLF, so only the stamp line is left out of the comparison.
    EXPECT_EQ(written.mid(firstEnd), expected.mid(expected.indexOf("\r\n")));

    Settings back;
    QStringList backHistory;
    ReadSettingsFile(back, backHistory, path, kLanguages, knownDevices({ u"00:1A:2B:3C:4D:5E"_s, u"007"_s }));
    EXPECT_EQ(back, s);
    EXPECT_EQ(backHistory, (QStringList { QString(), u"007 2"_s, u"00:1A:2B:3C:4D:5E 1"_s }));
}

// Out-of-range numbers are clamped (-5 to 0, 300000 to 265535, port 0 to 1, 7 to 1, -1 to 0), and
// an unreadable width gives 5300. Fractions are rounded (0.4 to 0, 0.6 to 1, 4000.5 to 4000), and
// a baud rate keeps its leading digits. Text is trimmed but keeps ';' and '='. A ComPortPath needs
// a port of 1 to 63 and a non-empty path, so only the first one stays.
TEST(Settings, ValuesAreClampedAndKeysReadInAnyCase)
{
    const Settings s = readFile("MAINX=-5\r\nmainy=300000\r\nMainLX=abc\r\nMainLY=4000.5\r\n"
                                "comport=0\r\nPollConnection=7\r\nmvautoapply=-1\r\n"
                                "USERShowAudio=0.4\r\nUSERShowLOG=0.6\r\nLastRSBaud=9600abc\r\n"
                                "LastRSTxt= a;b=c \r\nUserShowKVM=1\r\nUSERFORCEKVMMODE=1\r\nUnknown=1\r\n"
                                "ComPortPath=2, /dev/ttyACM0 \r\nComPortPath=0,/dev/x\r\nComPortPath=4\r\n"
                                "ComPortPath=5,\r\nComPortPath=x,/dev/y\r\nComPortPath=64,/dev/z\r\n");
    Settings expected;
    expected.MainX = 0;
    expected.MainY = 265535;
    expected.MainLX = 5300;
    expected.MainLY = 4000;
    expected.ComPort = 1;
    expected.PollConnection = 1;
    expected.MVAutoApply = 0;
    expected.USERShowAudio = 0;
    expected.USERShowLOG = 1;
    expected.LastRSBaud = u"9600"_s;
    expected.LastRSTxt = u"a;b=c"_s;
    expected.ComPortPaths = { { 2, u"/dev/ttyACM0"_s } };
    EXPECT_EQ(s, expected);
}

// Discovery and TakeMode keys are left out of the file while they hold their defaults, and read
// back once set. A host name is replaced by the default target, port 0 becomes 1, 70000 becomes
// 65535 and takemode 7 becomes 1.
TEST(Settings, LaterKeysRoundTripOnlyWhenChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quillon_Kestrelix.ini"_s);
    Settings s;
    ASSERT_TRUE(SaveSettings(s, { QString() }, path, kStamp));
    EXPECT_FALSE(readBytes(path).contains("Discovery"));
    EXPECT_FALSE(readBytes(path).contains("TakeMode"));

    s.DiscoveryTarget = u"127.0.0.2"_s;
    s.DiscoveryPort = 31901;
    s.DiscoveryLocalPort = 0;
    s.TakeMode = 1;
    ASSERT_TRUE(SaveSettings(s, { QString() }, path, kStamp));
    Settings back;
    QStringList history;
    ReadSettingsFile(back, history, path, kLanguages, {});
    EXPECT_EQ(back, s);

    const Settings bad
        = readFile("DiscoveryTarget=host.example\r\nDiscoveryPort=0\r\nDiscoveryLocalPort=70000\r\n");
    EXPECT_EQ(bad.DiscoveryTarget, u"255.255.255.255"_s);
    EXPECT_EQ(bad.DiscoveryPort, 1);
    EXPECT_EQ(bad.DiscoveryLocalPort, 65535);
    EXPECT_EQ(readFile("takemode=7\r\n").TakeMode, 1);
}

// The language matches any case and is stored as listed. An unavailable one gives "RU", but a
// later unavailable line does not undo an earlier valid one.
TEST(Settings, TongueMustNameAnAvailableLanguage)
{
    EXPECT_EQ(readFile("Tongue=en\r\n").Tongue, u"EN"_s);
    EXPECT_EQ(readFile("Tongue=FR\r\n").Tongue, u"RU"_s);
    EXPECT_EQ(readFile("Tongue=de\r\nTongue=FR\r\n").Tongue, u"DE"_s);
}

// The "0a" MAC and each "unknown" entry name no known device and are skipped. Of the ten known
// ones, only the first eight read are kept, each with its device index.
TEST(Settings, HistoryKeepsTheFirstEightKnownDevices)
{
    QStringList macs;
    QByteArray content;
    for (int i = 1; i <= 10; ++i) {
        macs << u"00:00:00:00:00:%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        content += "LastDeviceMAC=unknown\r\n";
        content += "LastDeviceMAC=" + macs.last().toUtf8() + "\r\n";
    }
    content += "LastDeviceMAC=00:00:00:00:00:0a\r\n";
    QStringList history;
    readFile("LastDeviceMAC=00:00:00:00:00:0a\r\n" + content, &history, knownDevices(macs));
    ASSERT_EQ(history.size(), 9);
    EXPECT_EQ(history.at(1), u"00:00:00:00:00:01 1"_s);
    EXPECT_EQ(history.at(8), u"00:00:00:00:00:08 8"_s);
}

// A missing file leaves every value at its default and the history at its single empty slot.
TEST(Settings, MissingFileKeepsTheDefaults)
{
    Settings s;
    QStringList history;
    ReadSettingsFile(s, history, u"/nonexistent/s.ini"_s, kLanguages, knownDevices({}));
    EXPECT_EQ(s, Settings {});
    EXPECT_EQ(history, QStringList { QString() });
}

// An empty name gives the default file in the user data folder and creates that folder. A bare
// name gets ".ini" unless it has a suffix, and "room2." has an empty suffix, so it also gets
// ".ini". A name containing a slash is used as given, even when relative.
TEST(Settings, PathsLiveInTheUserDataFolder)
{
    TempHome home;
    const QString folder = home.path() + u"/Zelta/Quillon_Kestrelix"_s;
    EXPECT_EQ(SettingsPath({}), folder + u"/Quillon_Kestrelix.ini"_s);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const struct
    {
        QString name;
        QString path;
    } cases[] = {
        { u"room2"_s, folder + u"/room2.ini"_s },
        { u"room2.cfg"_s, folder + u"/room2.cfg"_s },
        { u"room2."_s, folder + u"/room2..ini"_s },
        { u"/srv/rooms/room2"_s, u"/srv/rooms/room2"_s },
        { u"rooms/room2"_s, u"rooms/room2"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsPath(c.name), c.path) << c.name.toStdString();
}

TEST(Settings, DataFolderCreatesEveryMissingParent)
{
    TempHome home;
    // A fresh account: the user data folder and its parents do not exist yet.
    const QString base = home.path() + u"/no/local/share"_s;
    // Set before SettingsPath so the user data folder is taken from it.
    qputenv("XDG_DATA_HOME", base.toUtf8());
    const QString settings = SettingsPath({});
    EXPECT_EQ(settings, base + u"/Zelta/Quillon_Kestrelix/Quillon_Kestrelix.ini"_s);
    EXPECT_TRUE(QFileInfo(base + u"/Zelta/Quillon_Kestrelix"_s).isDir());
    // Writing into the new folder proves it is usable and not just reported.
    IniFile ini;
    ASSERT_TRUE(ini.OpenIniForWrite(settings));
    ini.WriteIniLine(u"PollConnection=1"_s);
    EXPECT_TRUE(ini.CloseIni());
}

// LoadSettings reads the catalogue file and the device files beside the settings path, then the
// settings file itself. It replaces MainX with 500 and the preset SelectedDevice. It selects the
// newest known history entry, 003, because "gone" is skipped. The target sees a reset before the
// selection's link and size calls.
TEST(Settings, LoadSelectsTheDeviceUsedLast)
{
    TempHome home;
    const QString settingsPath = SettingsPath({});
    const QString cataloguePath = home.file(u"catalogue.ini"_s);
    writeBytes(cataloguePath,
        "model=QK-HM44S\r\ninputs=4\r\noutputs=4\r\nmodel=QK-HM1616A\r\n"
        "inputs=16\r\noutputs=16\r\naudiooutputs=2\r\n");
    writeBytes(DeviceFilePath(settingsPath, u"003"_s), "Typ=QK-HM44S\r\nMAC=003\r\n");
    writeBytes(
        DeviceFilePath(settingsPath, u"AA:BB:CC:DD:EE:FF"_s), "Typ=qk-hm1616a\r\nMAC=AA:BB:CC:DD:EE:FF\r\n");
    writeBytes(settingsPath,
        "ComPort=9\r\nLastDeviceMAC=AA:BB:CC:DD:EE:FF\r\nLastDeviceMAC=003\r\n"
        "LastDeviceMAC=gone\r\n");

    ModelCatalogue catalogue;
    Messages messages;
    DeviceRegistry registry(catalogue, messages);
    registry.SelectedDevice = 5;
    Settings settings;
    settings.MainX = 1;
    RecordingTarget target;
    LoadSettings(settings, settingsPath, kLanguages, catalogue, cataloguePath, registry, target);

    EXPECT_EQ(catalogue.count(), 2);
    ASSERT_EQ(registry.KnownDevices.size(), 3);
    EXPECT_EQ(settings.ComPort, 9);
    EXPECT_EQ(settings.MainX, 500);
    ASSERT_GE(registry.SelectedDevice, 1);
    EXPECT_EQ(registry.selectedRecord()->MAC, u"003"_s);
    EXPECT_EQ(registry.SelectedModel, 1);
    EXPECT_EQ(target.calls, (QStringList { u"reset"_s, u"link:"_s, u"size:4,4,0"_s }));
    ASSERT_EQ(registry.DeviceHistory.size(), 3);
    EXPECT_TRUE(registry.DeviceHistory.at(1).startsWith(u"AA:BB:CC:DD:EE:FF "_s));
    EXPECT_EQ(registry.DeviceHistory.at(2), u"003 %1"_s.arg(registry.SelectedDevice));
}

// Units are 15 per pixel (28800 for 1920). A window off the screen is moved so its far edges meet
// the screen's, for example 28800 - 6000 = 22800. Negative values take the current rectangle, one
// larger than the screen takes the whole screen, and sizes below 50 become 50.
TEST(WindowPlacement, SavedRectanglesArePulledOntoTheScreen)
{
    const WindowRect screen { 0, 0, 28800, 16200 }; // 1920 x 1080 pixels
    const WindowRect current { 100, 100, 6000, 4000 };
    const struct
    {
        WindowRect wanted;
        WindowRect placed;
    } cases[] = {
        { { 500, 500, 5300, 3500 }, { 500, 500, 5300, 3500 } },
        { { 40000, 20000, 6000, 4000 }, { 22800, 12200, 6000, 4000 } }, // monitor no longer present
        { { -1, -1, -1, -1 }, { 100, 100, 6000, 4000 } }, // negative: the current values
        { { 1000, 1000, 40000, 20000 }, { 0, 0, 28800, 16200 } }, // larger than the screen
        { { 500, 500, 10, 20 }, { 500, 500, 50, 50 } },
    };
    for (const auto &c : cases) {
        const WindowRect r = PlaceMainWindow(c.wanted, current, screen);
        EXPECT_EQ(r, c.placed) << r.left << "," << r.top << "," << r.width << "," << r.height;
    }
    // A screen left of the primary one: the window never starts left of 0.
    const WindowRect r = PlaceMainWindow({ -28800 + 1, 0, 6000, 4000 }, current, { -28800, 0, 57600, 16200 });
    // Only the left edge moves, from below 0 to 100, the current left; top and size are kept.
    EXPECT_EQ(r, (WindowRect { 100, 0, 6000, 4000 }));
    // With the screen wholly left of 0, the left edge is held at 0 and the width ends at the 50
    // minimum.
    const WindowRect left = PlaceMainWindow({ 2000, 0, 6000, 4000 }, current, { -28800, 0, 28800, 16200 });
    EXPECT_EQ(left, (WindowRect { 0, 0, 50, 4000 }));
}
