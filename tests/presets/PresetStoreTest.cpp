/*
 * Tests the preset list helpers. Stored entries are "flag,name" strings, 1-based with slot 0
 * unused, and they drive both the dialog texts and the numbers PresetEntries offers.
 * StorePresetEntry edits the list or grows it, and a session Rig checks that a saved device file
 * carries the lines in order and that recalling or overwriting a preset sends its command and
 * requests a new read.
 */
#include "presets/PresetStore.h"
#include "presets/PresetEntries.h"

#include "session/DeviceSession.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Renders presets 1 to count in order, so a test can compare all rows at once.
QStringList dialogItems(const QStringList &names, int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << PresetDialogItem(names, n);
    return items;
}

// Collects the preset numbers PresetEntries offers, with hidden presets left out.
QList<int> offered(const QStringList &names, int count)
{
    QList<int> numbers;
    for (const PresetEntry &e : PresetEntries(count, names, false, Messages()))
        numbers << e.number;
    return numbers;
}

TEST(PresetStore, ListTextsFollowTheEffectiveFlags)
{
    // "(—)" marks a hidden preset and "(+)" one that is shown. The flag is read despite the spaces
    // around it in " 1 ,Совещание", and empty or missing entries take per-position defaults.
    const QStringList names { QString(), u"0,Утро"_s, QString(), u" 1 ,Совещание"_s };
    EXPECT_EQ(dialogItems(names, 6),
        (QStringList { u"(—)  1. Утро"_s, u"(+)  2. "_s, u"(+)  3. Совещание"_s, u"(+)  4. "_s, u"(—)  5. "_s,
            u"(—)  6. "_s }));
    EXPECT_EQ(dialogItems({ QString() }, 2), (QStringList { u"(+)  1. "_s, u"(+)  2. "_s }));
}

TEST(PresetStore, NamingALaterPresetKeepsTheDefaultOnesShown)
{
    QStringList names { QString() };
    // Growing the list to preset 6 writes explicit entries for presets 1 to 5, with the flags
    // their defaults had (5 is hidden). Naming 6 therefore leaves the offered set unchanged, and
    // the name is trimmed.
    EXPECT_TRUE(StorePresetEntry(names, 6, false, u"  Вечер\t"_s));
    EXPECT_EQ(names, (QStringList { QString(), u"1,"_s, u"1,"_s, u"1,"_s, u"1,"_s, u"0,"_s, u"1,Вечер"_s }));
    EXPECT_EQ(offered(names, 6), (QList<int> { 1, 2, 3, 4, 6 }));

    // Hiding and clearing: a cleared name keeps the flag.
    EXPECT_FALSE(StorePresetEntry(names, 2, false, u"Ночь"_s));
    // In every case here the return value matches the flag that was stored: true for "1," and
    // false for "0,".
    EXPECT_TRUE(StorePresetEntry(names, 6, true, QString()));
    EXPECT_EQ(names.mid(1), (QStringList { u"1,"_s, u"0,Ночь"_s, u"1,"_s, u"1,"_s, u"0,"_s, u"1,"_s }));
    EXPECT_EQ(offered(names, 6), (QList<int> { 1, 3, 4, 6 }));

    // Growing without a name keeps the flag chosen.
    QStringList hidden { QString() };
    EXPECT_FALSE(StorePresetEntry(hidden, 2, false, QString()));
    EXPECT_EQ(hidden, (QStringList { QString(), u"1,"_s, u"0,"_s }));
}

struct Rig
{
    Rig()
    {
        for (const auto &[key, value] : { std::pair { u"model"_s, u"QK-HM88M"_s }, { u"inputs"_s, u"8"_s },
                 { u"outputs"_s, u"8"_s }, { u"presets"_s, u"8"_s } })
            ApplyCatalogueLine(session.catalogue, key, value);
        DeviceRecord d;
        d.Typ = 1;
        d.MAC = u"00:1A:2B:3C:4D:5E"_s;
        d.LastCONN = u"tcp 127.0.0.1 4001"_s;
        session.registry.KnownDevices.append(d);
        session.selectDevice(1);
        transports.tcp().writes.clear();
    }

    test::TempHome home;
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    DeviceSession session { LinkServices { transports, wait, ports }, home.path(),
        home.file(u"Quillon_Kestrelix.ini"_s), 1 };
};

TEST(PresetStore, TheDeviceFileHoldsTheStoredLines)
{
    Rig rig;
    // The selected record's list is edited in place, so saveSelectedDevice writes these edits.
    QStringList &names = rig.session.registry.selectedRecord()->PresetName;
    StorePresetEntry(names, 5, true, u"Зал"_s);
    StorePresetEntry(names, 2, false, QString());
    ASSERT_TRUE(rig.session.saveSelectedDevice());
    const QString file = QString::fromUtf8(
        test::readBytes(DeviceFilePath(rig.session.settingsPath, u"00:1A:2B:3C:4D:5E"_s)));
    // One CRLF line per preset, starting with preset 1, because slot 0 is not written.
    EXPECT_TRUE(file.contains(
        u"PresetName=1,\r\nPresetName=0,\r\nPresetName=1,\r\nPresetName=1,\r\nPresetName=1,Зал\r\n"_s))
        << file.toStdString();
}

TEST(PresetStore, RecallAsksForAFullRead)
{
    Rig rig;
    // Starts from zero, so the 1 checked afterwards can only come from the recall or the
    // overwrite.
    rig.session.state.ReadProgress = 0;
    RecallPreset(rig.session, 3);
    OverwritePreset(rig.session, 4);
    EXPECT_EQ(rig.transports.allWrites(),
        (QStringList { u"SET SYS LOAD-SCENE 3!\r"_s, u"SET SYS SAVE-SCENE 4!\r"_s }));
    EXPECT_EQ(rig.session.state.ReadProgress, 1);
    // Besides the full read, the route is marked as changed.
    EXPECT_NE(rig.session.state.RouteChanged, 0);
}

} // namespace
} // namespace qk
