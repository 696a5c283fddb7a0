/*
 * Tests the device settings page helpers, which turn user choices into device commands and cleaned
 * stored values. PagesRig extends the shared LinkRig with a DeviceCommands built on its sender and
 * state, and sent strips the two-character terminator from each written line, so cases list bare
 * commands. The tests cover the reserve modes and the order of their commands, output and input
 * audio settings sent from the first code of an option key, user resolutions that are clamped,
 * parsed, stored and sent, and port names cleaned to twenty characters.
 */
#include "link/LinkRig.h"

#include "config/DeviceModel.h"
#include "config/OptionList.h"
#include "link/DeviceCommands.h"
#include "settings/DevicePages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct PagesRig : test::LinkRig
{
    // Declared in the derived struct, so it is built after the base's sender and state, which it
    // refers to.
    DeviceCommands commands { sender, state };

    QStringList sent()
    {
        QStringList lines;
        for (const QString &text : written())
            lines.append(text.chopped(2)); // without "!\r"
        return lines;
    }
};

TEST(DevicePages, ReserveApplySendsEachModeInOrder)
{
    struct Case
    {
        const char *name;
        int inputs;
        ReserveChoice choice;
        QStringList sent;
    };
    // Backup is always handled first. Bind pairs are sent as one OFF line listing the unchecked
    // pairs, then one ON line listing the checked ones, then the BIND switch. A line whose list
    // would be empty is skipped, so with four inputs and nothing checked there is no ON line, and
    // an odd last input never appears.
    const Case cases[] = {
        { "none", 8, { u"0"_s, 0, {} }, { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND OFF"_s } },
        { "backup input 3", 8, { u"1"_s, 3, {} },
            { u"SET SYS BACKUP-PORT 3"_s, u"SET SYS BACKUP ON"_s, u"SET SYS BIND OFF"_s } },
        { "pairs 1+2 and 5+6", 8, { u"2"_s, 0, { 1, 5 } },
            { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND-PORT 3,7 OFF"_s, u"SET SYS BIND-PORT 1,5 ON"_s,
                u"SET SYS BIND ON"_s } },
        { "pairs, none checked", 4, { u"2"_s, 0, {} },
            { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND-PORT 1,3 OFF"_s, u"SET SYS BIND ON"_s } },
        // Input 9 of a 9-input model has no partner: its pair is never sent.
        { "odd input count", 9, { u"2"_s, 0, { 1, 9 } },
            { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND-PORT 3,5,7 OFF"_s, u"SET SYS BIND-PORT 1 ON"_s,
                u"SET SYS BIND ON"_s } },
        // An apply without a choice sends nothing at all.
        { "no mode", 8, { QString(), 0, {} }, {} },
        { "unknown mode", 8, { u"3"_s, 0, {} }, {} },
        { "backup without an input", 8, { u"1"_s, 0, {} }, {} },
        { "backup beyond the device", 8, { u"1"_s, 9, {} }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagesRig rig;
        rig.state.InputCount = c.inputs;
        // The return value is true exactly when at least one command was sent.
        EXPECT_EQ(ApplyReserve(rig.commands, rig.state, c.choice), !c.sent.isEmpty());
        EXPECT_EQ(rig.sent(), c.sent);
    }
}

TEST(DevicePages, PairsAreOfferedOnlyWhereBothInputsExist)
{
    // Pairs start at each odd input n for which n + 1 exists, so 9 inputs give the same pairs as
    // 8.
    EXPECT_EQ(ReservePairs(8), (QList<int> { 1, 3, 5, 7 }));
    EXPECT_EQ(ReservePairs(9), (QList<int> { 1, 3, 5, 7 }));
    EXPECT_EQ(ReservePairs(1), QList<int> {});
    EXPECT_EQ(ReservePairText(7), u"7 + 8"_s);
}

TEST(DevicePages, BoundPairsBecomeTheStatesBindPorts)
{
    PagesRig rig;
    rig.state.InputCount = 8;
    ApplyReserve(rig.commands, rig.state, { u"2"_s, 0, { 5, 1 } });
    // The checked pairs {5, 1} are stored sorted behind an unused slot 0, in the same form
    // InputReserveOf reads.
    EXPECT_EQ(rig.state.BindPorts, (QList<int> { 0, 1, 5 }));
}

DeviceModel outputsModel(bool noSignalEachOutput)
{
    DeviceModel m;
    // nosignaleachout decides whether the no-signal command targets the one output ("OUT2") or all
    // outputs ("OUT").
    m.nosignaleachout = noSignalEachOutput;
    return m;
}

TEST(DevicePages, OutputAppliesSendTheKeysFirstCode)
{
    struct Case
    {
        OutputSetting setting;
        bool eachOutput;
        QString key;
        QString sent; // empty: nothing
    };
    using S = OutputSetting;
    // Only the code before '|' in a key is sent. Rotation "090" is sent as the number 90, and test
    // pattern "2.6" is rounded to 3.
    const Case cases[] = {
        { S::Resolution, false, u"1920x1080p60|1080P60"_s, u"SET OUT2 OUT-SIGNAL 1920x1080p60"_s },
        { S::Resolution, false, u"USER"_s, u"SET OUT2 OUT-SIGNAL USER"_s },
        { S::Mode, false, u"HDMI-HDCP"_s, u"SET OUT2 OUT-TYPE HDMI-HDCP"_s },
        { S::NoSignal, true, u"BLUE"_s, u"SET OUT2 VKA BLUE"_s },
        { S::NoSignal, false, u"BLUE"_s, u"SET OUT VKA BLUE"_s },
        { S::Rotation, false, u"090"_s, u"SET OUT2 MIRROR 90"_s },
        { S::Rotation, false, u"0"_s, u"SET OUT2 MIRROR 0"_s },
        { S::TestPattern, false, u"3"_s, u"SET OUT2 TSP 3"_s },
        { S::TestPattern, false, u"2.6"_s, u"SET OUT2 TSP 3"_s },
        // Nothing selected: no "SET OUT2 MIRROR 0", no "SET OUT VKA ".
        { S::Rotation, false, QString(), QString() },
        { S::NoSignal, false, QString(), QString() },
        { S::Resolution, false, QString(), QString() },
        { S::TestPattern, false, QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent.toStdString() + " key " + c.key.toStdString());
        PagesRig rig;
        const DeviceModel model = outputsModel(c.eachOutput);
        // The command text and the apply must agree: apply sends exactly that text and returns
        // whether it sent anything.
        EXPECT_EQ(OutputSettingCommand(c.setting, model, 2, c.key), c.sent);
        EXPECT_EQ(ApplyOutputSetting(rig.commands, model, 2, c.setting, c.key), !c.sent.isEmpty());
        EXPECT_EQ(rig.sent(), c.sent.isEmpty() ? QStringList {} : QStringList { c.sent });
    }
}

TEST(DevicePages, InputAudioSendsTheFirstCodeAndNothingWithoutAKey)
{
    PagesRig rig;
    // Only "a" is sent, and an empty key sends nothing and returns false.
    EXPECT_TRUE(ApplyInputAudio(rig.commands, 3, u"a|b"_s));
    EXPECT_FALSE(ApplyInputAudio(rig.commands, 3, QString()));
    EXPECT_EQ(rig.sent(), QStringList { u"SET IN3 AUDIO a"_s });
}

TEST(DevicePages, UserResolutionSizesAreClampedAndParsed)
{
    struct Case
    {
        QString typed;
        int value;
    };
    // Values are kept within 480 to 4096. Fractions are rounded, so "1919.6" gives 1920, and
    // empty, non-numeric or negative text gives the lower bound.
    const Case cases[] = { { u"1280"_s, 1280 }, { u"5000"_s, 4096 }, { u"100"_s, 480 }, { u""_s, 480 },
        { u"abc"_s, 480 }, { u"1919.6"_s, 1920 }, { u"-7"_s, 480 } };
    for (const Case &c : cases)
        EXPECT_EQ(ClampUserResoText(c.typed), c.value) << c.typed.toStdString();

    // Width and height are read from "WxH" with any suffix ignored. Empty text gives 0 by 0, and
    // the text form always adds "p60".
    EXPECT_EQ(ParseUserResolution(u"1920x1080p60"_s), (UserResolution { 1920, 1080 }));
    EXPECT_EQ(ParseUserResolution(u"1280x720"_s), (UserResolution { 1280, 720 }));
    EXPECT_EQ(ParseUserResolution(QString()), (UserResolution { 0, 0 }));
    EXPECT_EQ(UserResolutionText({ 1280, 720 }), u"1280x720p60"_s);
}

TEST(DevicePages, LoadingAUserResolutionStoresAndSendsIt)
{
    PagesRig rig;
    QStringList stored { QString() };
    // The stored list grows to reach output 3 and holds the text form, which the state's
    // OutUserReso also receives.
    LoadUserResolution(rig.commands, rig.state, stored, 3, { 1280, 720 });
    EXPECT_EQ(rig.sent(), QStringList { u"SET OUT3 RESO-USER 1280 720"_s });
    EXPECT_EQ(stored, (QStringList { QString(), QString(), QString(), u"1280x720p60"_s }));
    EXPECT_EQ(rig.state.OutUserReso.at(3), u"1280x720p60"_s);
}

TEST(DevicePages, OnlyAUserResolutionReadFromTheDeviceReplacesTheStoredOne)
{
    DeviceState state;
    QStringList stored { QString(), u"1600x900p60"_s };
    // Not read (an offline device): the stored text stays.
    EXPECT_EQ(KeepReadUserResolution(stored, state, 1), u"1600x900p60"_s);
    EXPECT_EQ(stored.at(1), u"1600x900p60"_s);
    // Once the state holds a read value for the output, that value replaces the stored one and is
    // written back into the list.
    state.OutUserReso[1] = u"1280x1024p60"_s;
    EXPECT_EQ(KeepReadUserResolution(stored, state, 1), u"1280x1024p60"_s);
    EXPECT_EQ(stored.at(1), u"1280x1024p60"_s);
    // An output beyond the stored list gets an empty entry, not a crash.
    EXPECT_EQ(KeepReadUserResolution(stored, state, 4), QString());
    EXPECT_EQ(stored.size(), 5);

    // The resolution is added in parentheses only when there is one.
    EXPECT_EQ(UserResolutionLabel(u"User defined"_s, u"1280x1024p60"_s), u"User defined (1280x1024p60)"_s);
    EXPECT_EQ(UserResolutionLabel(u"User defined"_s, QString()), u"User defined"_s);
}

TEST(DevicePages, NamesLoseControlCharactersAndKeepTwentyCharacters)
{
    struct Case
    {
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        { u"Projector"_s, u"Projector"_s },
        { u"  Hall left  "_s, u"Hall left"_s },
        // 25 characters: the first 20, then trimmed.
        { u"Conference room 3 east wing"_s, u"Conference room 3 ea"_s },
        { u"Stage               monitor"_s, u"Stage"_s },
        { u"Tab\tand\nbreak\r"_s, u"Tabandbreak"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CleanPortName(c.typed), c.stored) << c.typed.toStdString();

    QStringList names { QString() };
    // Storing grows the list to the port's index and returns the cleaned name. Port 0 is refused
    // with an empty result and leaves the list as it was.
    EXPECT_EQ(StorePortName(names, 3, u"Camera\t2"_s), u"Camera2"_s);
    EXPECT_EQ(names, (QStringList { QString(), QString(), QString(), u"Camera2"_s }));
    // The entry text is the port number, a tab, and the name.
    EXPECT_EQ(PortEntryText(3, names.at(3)), u"3\tCamera2"_s);
    EXPECT_EQ(StorePortName(names, 0, u"x"_s), QString());
    EXPECT_EQ(names.size(), 4);
}

} // namespace
} // namespace qk
