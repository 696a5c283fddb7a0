/*
 * Checks the text that CommandText builds for device commands. Each get and set formatter is
 * compared with its exact expected string. Further tests cover the hex word form used for window
 * geometry, the escaping of pass-through serial data, and the split of bound input pairs into an
 * OFF command and an ON command. Every call is static and reads no state, so each check compares
 * freshly built text with a literal.
 */
#include "link/CommandText.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

using C = CommandText;

// An index goes straight after its section word (IN3, OUT4, RELAY3), and a VKA index of 0 drops
// the number. Booleans become ON or OFF, except for relays, which take 1 or 0.
TEST(CommandText, EveryRowOfTheCommandTables)
{
    // The view window sends each of its four values as a HexWord, so 1920 gives 07 80 and 1080
    // gives 04 38. The crop window sends only the low byte of each value, so 256 gives 00 and 288
    // (0x120) gives 20. SetOutMvShowWinOfOutput takes the window from the output's place in its
    // group of four: output 15 is the third of 13..16, and output 4 is the fourth of 1..4.
    const std::pair<QString, QString> rows[] = {
        { C::GetSysSize(), u"GET SYS SIZE"_s },
        { C::GetSysRouteMatrix(), u"GET SYS ROUTE-MATRIX"_s },
        { C::GetSysVersion(), u"GET SYS VERSION"_s },
        { C::GetSysDevName(), u"GET SYS DEVNAME"_s },
        { C::SetSysDevName(u"Hall_2"_s), u"SET SYS DEVNAME Hall_2"_s },
        { C::GetSysFactoryDevName(), u"GET SYS FACTORYDEVNAME"_s },
        { C::GetSysIp(), u"GET SYS IP"_s },
        { C::GetSysSn(), u"GET SYS SN"_s },
        { C::GetSysPanelLock(), u"GET SYS PANEL-LOCK"_s },
        { C::SetSysPanelLock(true), u"SET SYS PANEL-LOCK ON"_s },
        { C::GetSysIr(), u"GET SYS IR"_s },
        { C::SetSysIr(false), u"SET SYS IR OFF"_s },
        { C::SetSysResetAll(), u"SET SYS RESET ALL"_s },
        { C::SetSysRestartAll(), u"SET SYS RESTART ALL"_s },
        { C::SetSysLoadScene(3), u"SET SYS LOAD-SCENE 3"_s },
        { C::SetSysSaveScene(12), u"SET SYS SAVE-SCENE 12"_s },
        { C::GetSysBind(), u"GET SYS BIND"_s },
        { C::SetSysBind(true), u"SET SYS BIND ON"_s },
        { C::GetSysBindPort(), u"GET SYS BIND-PORT"_s },
        { C::SetSysBindPort(u"1,3"_s, false), u"SET SYS BIND-PORT 1,3 OFF"_s },
        { C::GetSysBackup(), u"GET SYS BACKUP"_s },
        { C::SetSysBackup(false), u"SET SYS BACKUP OFF"_s },
        { C::GetSysBackupPort(), u"GET SYS BACKUP-PORT"_s },
        { C::SetSysBackupPort(4), u"SET SYS BACKUP-PORT 4"_s },

        { C::GetInState(), u"GET IN STATE"_s },
        { C::GetInSignal(3), u"GET IN3 IN-SIGNAL"_s },
        { C::GetInAudio(2), u"GET IN2 AUDIO"_s },
        { C::SetInAudio(2, u"1"_s), u"SET IN2 AUDIO 1"_s },
        { C::GetInEdidIndex(16), u"GET IN16 EDID-INDEX"_s },
        { C::SetInEdidIndex(1, 5), u"SET IN1 EDID-INDEX 5"_s },
        { C::SetInEdidPart(3, 1, u"00 FF"_s), u"SET IN3 EDID PART1 00 FF"_s },
        { C::SetInVideoOut(2, u"1,3,5"_s), u"SET IN2 VIDEO OUT1,3,5"_s },

        { C::GetOutState(), u"GET OUT STATE"_s },
        { C::GetOutSignal(4), u"GET OUT4 OUT-SIGNAL"_s },
        { C::SetOutSignal(4, u"10"_s), u"SET OUT4 OUT-SIGNAL 10"_s },
        { C::GetOutResoUser(1), u"GET OUT1 RESO-USER"_s },
        { C::SetOutResoUser(1, u"1920x1080p60"_s), u"SET OUT1 RESO-USER 1920x1080p60"_s },
        { C::GetOutMirror(2), u"GET OUT2 MIRROR"_s },
        { C::SetOutMirror(2, u"3"_s), u"SET OUT2 MIRROR 3"_s },
        { C::GetOutType(6), u"GET OUT6 OUT-TYPE"_s },
        { C::SetOutType(6, u"HDMI"_s), u"SET OUT6 OUT-TYPE HDMI"_s },
        { C::GetOutVka(0), u"GET OUT VKA"_s },
        { C::GetOutVka(5), u"GET OUT5 VKA"_s },
        { C::SetOutVka(0, u"2"_s), u"SET OUT VKA 2"_s },
        { C::SetOutVka(5, u"2"_s), u"SET OUT5 VKA 2"_s },
        { C::GetOutTsp(3), u"GET OUT3 TSP"_s },
        { C::SetOutTsp(3, u"7"_s), u"SET OUT3 TSP 7"_s },
        { C::SetOutFreeze(3, true), u"SET OUT3 FREEZE ON"_s },
        { C::SetOutBlackMute(3, false), u"SET OUT3 BLACKMUTE OFF"_s },
        { C::SetOutAudioMute(10, true), u"SET OUT10 AUDIOMUTE ON"_s },
        { C::GetOutLrAudio(), u"GET OUT LRAUDIO"_s },
        { C::SetOutLrAudio(4), u"SET OUT LRAUDIO IN4"_s },
        { C::GetOutTvWall(3), u"GET OUT3 TVWALL"_s },
        { C::SetOutTvWall(2, { 1, 1, 2, 2, 1, 2, 20, 0, 0, 20, 3 }),
            u"SET OUT2 TVWALL 1 1 2 2 1 2 20 0 0 20 3"_s },
        { C::SetOutTvWallRemove(7, 5), u"SET OUT7 TVWALL 0 0 1 1 1 1 0 0 0 0 5"_s },
        { C::SetOutWallInterface(4, 2, 2), u"SET OUT WALL-INTERFACE 4 2 2"_s },
        { C::GetOutMvEnable(5), u"GET OUT5 MV-ENABLE"_s },
        { C::SetOutMvEnable(5, true), u"SET OUT5 MV-ENABLE ON"_s },
        { C::GetOutMvAudioSrc(1), u"GET OUT1 MV-AUDIOSRC"_s },
        { C::SetOutMvAudioSrc(1, u"2"_s), u"SET OUT1 MV-AUDIOSRC 2"_s },
        { C::GetOutMvShowWin(13, 2), u"GET OUT13 MV-SHOWWIN2"_s },
        { C::SetOutMvShowWin(13, 1, true), u"SET OUT13 MV-SHOWWIN1 ON"_s },
        { C::SetOutMvShowWinOfOutput(15, false), u"SET OUT15 MV-SHOWWIN3 OFF"_s },
        { C::SetOutMvShowWinOfOutput(4, true), u"SET OUT4 MV-SHOWWIN4 ON"_s },
        { C::GetOutLayerWin(1, 4), u"GET OUT1 LAYER-WIN4"_s },
        { C::SetOutLayerWin(1, 4, 2), u"SET OUT1 LAYER-WIN4 2"_s },
        { C::GetOutMvViewWin(5, 2), u"GET OUT5 MV-VIEWWIN2"_s },
        { C::SetOutMvViewWin(1, 1, 0, 0, 1920, 1080), u"SET OUT1 MV-VIEWWIN1 00 00 00 00 07 80 04 38"_s },
        { C::GetOutMvCropWin(5, 3), u"GET OUT5 MV-CROPWIN3"_s },
        { C::SetOutMvCropWin(5, 3, 0, 256, 16, 288), u"SET OUT5 MV-CROPWIN3 00 00 10 20"_s },
        { C::GetOutMvInput(), u"GET OUT MVINPUT"_s },
        { C::SetOutMvInput(false), u"SET OUT MVINPUT OFF"_s },
        { C::GetOutEdid(2), u"GET OUT2 EDID"_s },

        { C::GetPeriphRelay(3), u"GET PERIPH RELAY3"_s },
        { C::SetPeriphRelay(2, true), u"SET PERIPH RELAY2 1"_s },
        { C::SetPeriphRelay(2, false), u"SET PERIPH RELAY2 0"_s },
        { C::SetPeriphRs232(u"9600"_s, u"ab\\x21\\x0D"_s), u"SET PERIPH RS232 0 9600 ab\\x21\\x0D"_s },
    };
    // EXPECT rather than ASSERT, so a single run reports every mismatched row and not just the
    // first.
    for (const auto &[actual, expected] : rows)
        EXPECT_EQ(actual, expected);
}

// HexWord keeps the low 16 bits, high byte first, each as two upper-case hex digits with a
// trailing space, so several words can be concatenated without adding separators.
TEST(CommandText, HexWordIsHighThenLowByteEachFollowedByASpace)
{
    EXPECT_EQ(C::HexWord(1920), u"07 80 "_s);
    EXPECT_EQ(C::HexWord(0), u"00 00 "_s);
    EXPECT_EQ(C::HexWord(65535), u"FF FF "_s);
    // 70000 is 0x11170; dropping everything above 16 bits leaves 0x1170, which is sent as 11 70.
    EXPECT_EQ(C::HexWord(70000), u"11 70 "_s); // only 16 bits travel
}

// Each '|', '!', CR and LF becomes a backslash-x escape with two upper-case hex digits. A
// backslash already in the data, as in the table above, passes unchanged, so text the caller has
// already escaped is not escaped twice.
TEST(CommandText, PassThroughDataCannotBreakOutOfItsCommand)
{
    // Raw terminators and separators in the data are escaped like the device's own escapes.
    EXPECT_EQ(
        C::SetPeriphRs232(u"9600"_s, u"a|b!\r\n"_s), u"SET PERIPH RS232 0 9600 a\\x7Cb\\x21\\x0D\\x0A"_s);
}

// SetSysBindPorts names each pair by its odd first input (1, 3, 5, 7 for 8 inputs). It sends the
// unbound pairs as one OFF list, then the bound pairs as one ON list, and leaves out any list that
// would be empty.
TEST(CommandText, BindPortsSendOffListThenOnList)
{
    struct Case
    {
        // Odd inputs currently bound; an input without a partner counts for nothing even when
        // listed here.
        QList<int> bound;
        int inputs;
        QStringList commands;
    };
    // With 9 inputs the pairs start at 1, 3, 5 and 7, so the listed 9 is dropped and only 1 goes
    // ON. With 0 inputs there is no pair and so no command.
    const Case cases[] = {
        { { 1, 5 }, 8, { u"SET SYS BIND-PORT 3,7 OFF"_s, u"SET SYS BIND-PORT 1,5 ON"_s } },
        { { 1, 3, 5, 7 }, 8, { u"SET SYS BIND-PORT 1,3,5,7 ON"_s } },
        { {}, 8, { u"SET SYS BIND-PORT 1,3,5,7 OFF"_s } },
        // An odd last input has no partner: no pair is named for it, bound or not.
        { { 3 }, 5, { u"SET SYS BIND-PORT 1 OFF"_s, u"SET SYS BIND-PORT 3 ON"_s } },
        { { 1, 9 }, 9, { u"SET SYS BIND-PORT 3,5,7 OFF"_s, u"SET SYS BIND-PORT 1 ON"_s } },
        { { 1 }, 0, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(C::SetSysBindPorts(c.bound, c.inputs), c.commands);
}
