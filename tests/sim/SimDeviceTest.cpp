/*
 * Checks SimDevice as a command interpreter with no transport: handleCommand takes one command
 * text and returns its reply lines, an empty list when the device stays silent, and tests then
 * read the resulting SimState. runScript walks an ordered script on one device, so every step sees
 * the state left by the steps before it. Front-panel calls such as panelRoute and SimFrontPanel
 * text commands return the unsolicited reports a connected client would get. EDID tests unpack hex
 * reply words with bytesOfParts and check the bytes against the EDID layout.
 */
#include "SimDevice.h"
#include "SimEdid.h"
#include "SimFrontPanel.h"
#include "SimTestModel.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

struct Step
{
    const char *command;
    QStringList replies;
};

QString err(const char *command)
{
    // A refused command is answered with ERR and the command exactly as sent, so expected refusals
    // are built from the same text.
    return QStringLiteral("ERR ") + QString::fromLatin1(command);
}

void runScript(SimDevice &device, const std::vector<Step> &steps)
{
    for (const Step &step : steps) {
        const QString command = QString::fromLatin1(step.command);
        QStringList expected = step.replies;
        // The command text goes into the failure message so a broken step is named.
        EXPECT_EQ(device.handleCommand(command), expected) << step.command;
    }
}

// Skips the first skipWords words of each reply and reads every remaining word as one hex byte, a
// word that does not parse giving 0; for "OUT1 EDID PART1 00 FF ..." with skipWords 3 the bytes
// 0x00, 0xFF and so on are appended.
QByteArray bytesOfParts(const QStringList &replies, int skipWords)
{
    QByteArray bytes;
    for (const QString &reply : replies) {
        const QStringList words = reply.split(u' ');
        for (int i = skipWords; i < words.size(); ++i)
            bytes.append(char(words.at(i).toInt(nullptr, 16)));
    }
    return bytes;
}

} // namespace

// The device of 8 inputs, 16 outputs and one audio output starts with
// output o on input ((o-1) mod 8)+1, inputs 4 and 8 without signal, input
// 2 and 6 in signal state 2, and no display on every fourth output.
TEST(SimDevice, ScriptedSystemAndRoutingCommands)
{
    SimDevice device(test::simTestModel());
    // Lowercase commands are accepted; SET IN3 VIDEO OUT1,12 moves outputs 1 and 12 to input 3, as
    // the next ROUTE-MATRIX shows; IN9 and OUT17 lie past the 8 inputs and 16 outputs; IN8 VIDEO
    // ALL takes every output; LRAUDIO refuses input 0; relay 5, an unknown word and GET SYS with
    // no item are refused.
    runScript(device,
        {
            { "GET SYS SIZE", { u"SYS SIZE 8 16"_s } },
            { "get sys size", { u"SYS SIZE 8 16"_s } },
            { "GET SYS ROUTE-MATRIX", { u"SYS ROUTE-MATRIX 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8"_s } },
            { "SET IN3 VIDEO OUT1,12", { u"IN3 VIDEO OUT1,12"_s } },
            { "GET SYS ROUTE-MATRIX", { u"SYS ROUTE-MATRIX 3 2 3 4 5 6 7 8 1 2 3 3 5 6 7 8"_s } },
            { "SET IN9 VIDEO OUT1", { err("SET IN9 VIDEO OUT1") } },
            { "SET IN2 VIDEO OUT17", { err("SET IN2 VIDEO OUT17") } },
            { "SET IN8 VIDEO ALL", { u"IN8 VIDEO ALL"_s } },
            { "GET OUT LRAUDIO", { u"OUT LRAUDIO IN1"_s } },
            { "SET OUT LRAUDIO IN5", { u"OUT LRAUDIO IN5"_s } },
            { "SET OUT LRAUDIO IN0", { err("SET OUT LRAUDIO IN0") } },
            { "GET SYS FACTORYDEVNAME", { u"SYS FACTORYDEVNAME SIMT-16"_s } },
            { "GET SYS DEVNAME", { u"SYS DEVNAME SIM-TEST"_s } },
            { "SET SYS DEVNAME Hall A", { u"SYS DEVNAME Hall A"_s } },
            { "GET SYS VERSION", { u"SYS VERSION 2.14"_s } },
            { "GET SYS SN", { u"SYS SN SIM0000001"_s } },
            { "GET SYS IP", { u"SYS IP tcp,127.0.0.1,255.0.0.0,127.0.0.1,23"_s } },
            { "SET SYS PANEL-LOCK ON", { u"SYS PANEL-LOCK ON"_s } },
            { "GET SYS IR", { u"SYS IR ON"_s } },
            { "SET SYS IR MAYBE", { err("SET SYS IR MAYBE") } },
            { "GET SYS BIND-PORT", { u"SYS BIND-PORT OFF"_s } },
            { "SET SYS BIND-PORT 2,3 ON", { u"SYS BIND-PORT 1,3 ON"_s } },
            { "SET SYS BIND-PORT 1 OFF", { u"SYS BIND-PORT 3 ON"_s } },
            { "SET SYS BACKUP-PORT 9", { err("SET SYS BACKUP-PORT 9") } },
            { "SET SYS BACKUP-PORT 6", { u"SYS BACKUP-PORT 6"_s } },
            { "GET PERIPH RELAY2", { u"PERIPH RELAY2 OFF"_s } },
            { "SET PERIPH RELAY2 1", { u"PERIPH RELAY2 ON"_s } },
            { "SET PERIPH RELAY5 1", { err("SET PERIPH RELAY5 1") } },
            { "SET PERIPH RS232 0 9600 ab\\x21\\x0D", { u"PERIPH RS232 0 9600"_s } },
            { "HELLO", { err("HELLO") } },
            { "GET SYS", { err("GET SYS") } },
        });
    // The RS232 reply repeats only port and baud, while the serial log keeps the baud and the
    // payload text as typed, backslashes included.
    EXPECT_EQ(device.state().serialLog, QStringList { u"9600 ab\\x21\\x0D"_s });
}

TEST(SimDevice, ScriptedInputAndOutputCommands)
{
    SimDevice device(test::simTestModel());
    // Outputs 11, 12 and 16 come back tagged ";", "<" and "@", 48 plus the number. SET OUT VKA
    // without a number sets every output, so output 16 then reads BLACK. RESO-USER needs width and
    // height, OUT-SIGNAL refuses an unknown mode name, and output 4, which has no display, answers
    // its EDID read with no line at all rather than ERR.
    runScript(device,
        {
            { "GET IN STATE", { u"IN STATE 1 2 1 0 1 2 1 0"_s } },
            { "GET IN6 STATE", { u"IN6 STATE 2"_s } },
            { "GET IN4 IN-SIGNAL", { u"IN4 IN-SIGNAL @NO-SIGNAL"_s } },
            { "GET IN3 IN-SIGNAL", { u"IN3 IN-SIGNAL @1280x720p60"_s } },
            { "SET IN3 AUDIO ANALOG", { u"IN3 AUDIO ANALOG"_s } },
            { "SET IN3 AUDIO SPDIF", { err("SET IN3 AUDIO SPDIF") } },
            { "GET IN3 EDID-INDEX", { u"IN3 EDID-INDEX 1"_s } },
            { "SET IN3 EDID-INDEX 15", { u"IN3 EDID-INDEX 15"_s } },
            { "GET OUT STATE", { u"OUT STATE 1 1 1 0 1 1 1 0 1 1 1 0 1 1 1 0"_s } },
            { "GET OUT2 OUT-SIGNAL", { u"OUT2 OUT-SIGNAL @1920x1080p60"_s } },
            // Outputs 10..78 are written as one character of code 48 + number.
            { "SET OUT11 OUT-SIGNAL 720P60", { u"OUT; OUT-SIGNAL @1280x720p60"_s } },
            { "SET OUT11 OUT-SIGNAL USER", { u"OUT; OUT-SIGNAL @USER"_s } },
            { "SET OUT2 OUT-SIGNAL 4K", { err("SET OUT2 OUT-SIGNAL 4K") } },
            { "GET OUT11 VKA", { u"OUT; VKA BLUE"_s } },
            { "SET OUT VKA BLACK", { u"OUT VKA BLACK"_s } },
            { "GET OUT16 VKA", { u"OUT@ VKA BLACK"_s } },
            { "SET OUT12 RESO-USER 1280 1024", { u"OUT< RESO-USER 1280 1024"_s } },
            { "SET OUT12 RESO-USER 1280", { err("SET OUT12 RESO-USER 1280") } },
            { "SET OUT3 FREEZE ON", { u"OUT3 FREEZE ON"_s } },
            { "SET OUT3 BLACKMUTE ON", { u"OUT3 BLACKMUTE ON"_s } },
            { "SET OUT3 AUDIOMUTE OFF", { u"OUT3 AUDIOMUTE OFF"_s } },
            { "SET OUT3 MIRROR 90", { u"OUT3 MIRROR 90"_s } },
            { "SET OUT3 OUT-TYPE DVI", { u"OUT3 OUT-TYPE DVI"_s } },
            { "SET OUT3 TSP 2", { u"OUT3 TSP 2"_s } },
            { "GET OUT12 TVWALL", { u"OUT12 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            { "GET OUT17 OUT-SIGNAL", { err("GET OUT17 OUT-SIGNAL") } },
            // No display on output 4: the EDID read goes unanswered.
            { "GET OUT4 EDID", {} },
        });
}

// Every ON/OFF setting goes through one path: SET takes exactly ON or OFF in
// any case, GET takes nothing, and a model without the feature refuses it.
TEST(SimDevice, OnOffSettingsShareOneRule)
{
    DeviceModel model = test::simTestModel();
    // Clearing this model flag makes the device refuse FREEZE for both SET and GET.
    model.mayoutputfreeze = false;
    SimDevice device(model);
    // SET needs exactly one value, ON or OFF in any letter case, and replies in upper case; GET
    // with a value and SET with none, with two values or with "1" are refused.
    runScript(device,
        {
            { "SET OUT3 FREEZE ON", { err("SET OUT3 FREEZE ON") } },
            { "GET OUT3 FREEZE", { err("GET OUT3 FREEZE") } },
            { "set out3 blackmute on", { u"OUT3 BLACKMUTE ON"_s } },
            { "GET OUT3 BLACKMUTE", { u"OUT3 BLACKMUTE ON"_s } },
            { "GET OUT3 BLACKMUTE ON", { err("GET OUT3 BLACKMUTE ON") } },
            { "SET OUT3 AUDIOMUTE", { err("SET OUT3 AUDIOMUTE") } },
            { "SET SYS BACKUP on", { u"SYS BACKUP ON"_s } },
            { "SET SYS BIND ON OFF", { err("SET SYS BIND ON OFF") } },
            { "GET SYS AUTOREPORT", { u"SYS AUTOREPORT ON"_s } },
            { "SET OUT2 MV-SHOWWIN1 off", { u"OUT2 MV-SHOWWIN1 OFF"_s } },
            { "GET OUT2 MV-SHOWWIN1 OFF", { err("GET OUT2 MV-SHOWWIN1 OFF") } },
            { "SET OUT2 MV-SHOWWIN1 1", { err("SET OUT2 MV-SHOWWIN1 1") } },
            // The multiviewer input belongs to the whole device only.
            { "GET OUT3 MVINPUT", { err("GET OUT3 MVINPUT") } },
            { "GET OUT MVINPUT", { u"OUT MVINPUT OFF"_s } },
        });
    // The refused SET must leave the freeze state untouched, and the lowercase "off" must reach
    // the multiviewer window state.
    EXPECT_FALSE(device.state().freeze.at(3));
    EXPECT_FALSE(device.state().mv.at(1).windows[1].show);
}

TEST(SimDevice, MultiviewerAndWallsStayConsistent)
{
    SimDevice device(test::simTestModel());
    // A window set through OUT6 reads back through OUT5, so the two share one multiviewer. CROPWIN
    // needs four bytes, LAYER-WIN5 is refused and OUT13 is tagged "=". A TVWALL SET carries eleven
    // numbers but the reply echoes ten; a wall refused for its geometry or for a multiviewer
    // output answers with the output's default wall line instead of ERR.
    runScript(device,
        {
            { "SET OUT5 MV-ENABLE ON", { u"OUT5 MV-ENABLE ON"_s } },
            { "SET OUT6 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C",
                { u"OUT6 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C"_s } },
            { "GET OUT5 MV-VIEWWIN2", { u"OUT5 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C"_s } },
            { "SET OUT1 MV-CROPWIN1 0A 00 50 64", { u"OUT1 MV-CROPWIN1 0A 00 50 64"_s } },
            { "SET OUT1 MV-CROPWIN1 0A 00 50", { err("SET OUT1 MV-CROPWIN1 0A 00 50") } },
            { "SET OUT13 LAYER-WIN3 2", { u"OUT= LAYER-WIN3 2"_s } },
            { "SET OUT13 LAYER-WIN5 2", { err("SET OUT13 LAYER-WIN5 2") } },
            { "SET OUT1 MV-AUDIOSRC WIN2", { u"OUT1 MV-AUDIOSRC WIN2"_s } },
            { "SET OUT2 MV-SHOWWIN4 OFF", { u"OUT2 MV-SHOWWIN4 OFF"_s } },
            { "SET OUT MVINPUT ON", { u"OUT MVINPUT ON"_s } },
            // A wall over outputs 1, 2, 3, 4; bezels only between cells.
            { "SET OUT1 TVWALL 1 1 2 2 1 1 0 20 0 20 3", { u"OUT1 TVWALL 1 1 2 2 1 1 0 20 0 20"_s } },
            { "SET OUT2 TVWALL 1 1 2 2 1 2 20 0 0 20 3", { u"OUT2 TVWALL 1 1 2 2 1 2 20 0 0 20"_s } },
            { "GET OUT2 BEZEL", { u"OUT2 BEZEL 20 0 0 20"_s } },
            // Outputs 5..8 show a multiviewer: no wall there.
            { "SET OUT5 TVWALL 1 1 2 2 2 1 0 20 20 0 3", { u"OUT5 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            // Invalid geometry changes nothing.
            { "SET OUT3 TVWALL 1 2 2 2 3 1 0 0 0 0 3", { u"OUT3 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            { "SET OUT3 TVWALL 1 2 1 1 1 1 0 0 0 0 3", { u"OUT3 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            // 5 x 858993460 cells wrap to 4 in 32 bits: still far too many.
            { "SET OUT3 TVWALL 1 1 5 858993460 1 1 0 0 0 0 3", { u"OUT3 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            // A second output in the cell of output 2 takes it over.
            { "SET OUT3 TVWALL 1 1 2 2 1 2 0 0 0 0 4", { u"OUT3 TVWALL 1 1 2 2 1 2 0 0 0 0"_s } },
            { "GET OUT2 TVWALL", { u"OUT2 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
            { "SET OUT WALL-INTERFACE 4 2 2", { u"OUT WALL-INTERFACE 4 2 2"_s } },
            // Enabling the multiviewer of outputs 1..4 takes them out of the wall.
            { "SET OUT1 MV-ENABLE ON", { u"OUT1 MV-ENABLE ON"_s } },
            { "GET OUT1 TVWALL", { u"OUT1 TVWALL 0 0 1 1 1 1 0 0 0 0"_s } },
        });
    // The eleventh number routes the wall's input.
    EXPECT_EQ(device.state().route.at(3), 4);
}

TEST(SimDevice, PresetsRestoreRoutingMultiviewersAndWalls)
{
    SimDevice device(test::simTestModel());
    device.handleCommand(u"SET OUT9 TVWALL 1 2 1 2 1 1 5 5 0 0 2"_s);
    device.handleCommand(u"SET OUT10 TVWALL 1 2 1 2 1 2 5 5 0 0 2"_s);
    device.handleCommand(u"SET OUT1 MV-ENABLE ON"_s);
    // The whole state before the save is kept so route, wall and multiviewer can be compared after
    // reloading.
    const SimState saved = device.state();
    EXPECT_EQ(device.handleCommand(u"SET SYS SAVE-SCENE 2"_s), QStringList { u"SYS SAVE-SCENE 2"_s });

    // These three commands each undo part of the saved setup, so the reload has something to
    // restore in every compared field.
    device.handleCommand(u"SET IN8 VIDEO ALL"_s);
    device.handleCommand(u"SET OUT9 TVWALL 0 0 1 1 1 1 0 0 0 0 8"_s);
    device.handleCommand(u"SET OUT1 MV-ENABLE OFF"_s);

    // Loading a scene answers twice: an acknowledgement, then the new route matrix in the same
    // text routeMatrixReply builds.
    const QStringList replies = device.handleCommand(u"SET SYS LOAD-SCENE 2"_s);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies.at(0), u"SYS LOAD-SCENE 2"_s);
    EXPECT_EQ(replies.at(1), device.routeMatrixReply());
    EXPECT_EQ(device.state().route, saved.route);
    EXPECT_EQ(device.state().wall, saved.wall);
    EXPECT_EQ(device.state().mv, saved.mv);

    // Scene 5 is refused while scene 2 was accepted.
    EXPECT_EQ(device.handleCommand(u"SET SYS LOAD-SCENE 5"_s), QStringList { u"ERR SET SYS LOAD-SCENE 5"_s });
    // A factory reset brings back the first routing.
    device.handleCommand(u"SET SYS RESET ALL"_s);
    EXPECT_EQ(device.handleCommand(u"GET SYS ROUTE-MATRIX"_s),
        QStringList { u"SYS ROUTE-MATRIX 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8"_s });
}

TEST(SimDevice, DisplayEdidComesInSixteenValidParts)
{
    SimDevice device(test::simTestModel());
    // Output 1 and output 10 cover both a numbered tag and a one-character tag; outTag builds the
    // expected prefix either way.
    for (int output : { 1, 10 }) {
        const QStringList replies = device.handleCommand(QStringLiteral("GET OUT%1 EDID").arg(output));
        ASSERT_EQ(replies.size(), 16);
        for (int k = 1; k <= 16; ++k) {
            const QString prefix = SimDevice::outTag(output, true) + QStringLiteral(" EDID PART%1 ").arg(k);
            EXPECT_TRUE(replies.at(k - 1).startsWith(prefix)) << replies.at(k - 1).toStdString();
            // Three prefix words plus sixteen hex bytes per part.
            EXPECT_EQ(replies.at(k - 1).split(u' ').size(), 3 + 16);
        }
        const QByteArray edid = bytesOfParts(replies, 3);
        // Sixteen parts of sixteen bytes give the 128-byte base block and one 128-byte extension
        // block.
        ASSERT_EQ(edid.size(), 256);
        // The fixed eight-byte header every EDID starts with.
        EXPECT_EQ(edid.left(8), QByteArray::fromHex("00FFFFFFFFFFFF00"));
        for (int block : { 0, 128 }) {
            int sum = 0;
            for (int i = block; i < block + 128; ++i)
                sum += quint8(edid.at(i));
            // Each 128-byte EDID block ends with a checksum that makes its byte sum 0 modulo 256.
            EXPECT_EQ(sum % 256, 0) << "block " << block;
        }
        EXPECT_EQ(quint8(edid.at(24)) & 2, 2); // the first detailed timing is the native mode
        // 148.5 MHz, 1920 + 280 by 1080 + 45: 60 Hz.
        EXPECT_EQ(edid.mid(54, 8), QByteArray::fromHex("023A801871382D40"));
        EXPECT_EQ(quint8(edid.at(131)) & 0x40, 0x40); // basic audio
        // Bytes 95 to 107 are the text of a display descriptor: "SIM DISPLAY1", a line feed and
        // one space; "SIM DISPLAY10\n" is 14 characters, so left(13) cuts its line feed.
        EXPECT_EQ(edid.mid(95, 13),
            QStringLiteral("SIM DISPLAY%1\n").arg(output).toLatin1().leftJustified(13, ' ').left(13));
    }
}

TEST(SimDevice, UserEdidUploadFillsTheInput)
{
    SimDevice device(test::simTestModel());
    // The upload uses the device's own EDID builder, so the source is a well-formed 256-byte EDID.
    const QByteArray edid = SimEdid::displayEdid(u"UPLOADED"_s, 42);
    for (int k = 1; k <= 16; ++k) {
        QStringList bytes;
        for (int b = 0; b < 16; ++b)
            bytes << QStringLiteral("%1")
                         .arg(quint8(edid.at((k - 1) * 16 + b)), 2, 16, QLatin1Char('0'))
                         .toUpper();
        const QString command = QStringLiteral("SET IN2 EDID PART%1 ").arg(k) + bytes.join(u' ');
        EXPECT_EQ(device.handleCommand(command), QStringList { QStringLiteral("IN2 EDID PART%1 OK").arg(k) });
    }
    // Only input 2 takes the upload; input 3 keeps its own EDID.
    EXPECT_EQ(device.state().inUserEdid.at(2), edid);
    EXPECT_NE(device.state().inUserEdid.at(3), edid);
    // Part 17 would lie past byte 255 and is refused.
    EXPECT_EQ(device.handleCommand(u"SET IN2 EDID PART17 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"_s)
                  .value(0)
                  .left(3),
        u"ERR"_s);
}

TEST(SimDevice, FrontPanelChangesProduceUnsolicitedReplies)
{
    SimDevice device(test::simTestModel());
    // Each panel action returns the report a client would receive: the route itself, the IN STATE
    // list with input 4 now 1, the OUT STATE list with output 4 now 1.
    EXPECT_EQ(device.panelRoute(2, { 5, 6 }), QStringList { u"IN2 VIDEO OUT5,6"_s });
    EXPECT_EQ(device.panelSignal(4, 1), QStringList { u"IN STATE 1 2 1 1 1 2 1 0"_s });
    EXPECT_EQ(device.panelDisplay(4, true), QStringList { u"OUT STATE 1 1 1 1 1 1 1 0 1 1 1 0 1 1 1 0"_s });
    // Recalling a preset reports the whole new route matrix.
    const QStringList recalled = device.panelRecall(1);
    EXPECT_EQ(recalled, QStringList { device.routeMatrixReply() });
    EXPECT_EQ(device.state().route.at(1), 2); // preset 1 starts as the routing turned by one
    // Input 9 and preset 5 do not exist, and the panel call then reports nothing.
    EXPECT_TRUE(device.panelRoute(9, { 1 }).isEmpty());
    EXPECT_TRUE(device.panelRecall(5).isEmpty());
}

TEST(SimDevice, FrontPanelLeavesAnAudioOutputUnrouted)
{
    // On this model GET OUT LRAUDIO lists one line per audio output, here two; panelAudio accepts
    // input 0 to leave an output unrouted, while audio output 3 and input 9 are refused with no
    // report.
    SimDevice device(test::simTestModel(8, 8, 2));
    EXPECT_EQ(device.panelAudio(2, 0), QStringList { u"OUT2 LRAUDIO IN0"_s });
    EXPECT_EQ(device.handleCommand(u"GET OUT LRAUDIO"_s),
        (QStringList { device.handleCommand(u"GET OUT1 LRAUDIO"_s).value(0), u"OUT2 LRAUDIO IN0"_s }));
    EXPECT_EQ(device.panelAudio(2, 5), QStringList { u"OUT2 LRAUDIO IN5"_s });
    EXPECT_TRUE(device.panelAudio(3, 0).isEmpty());
    EXPECT_TRUE(device.panelAudio(1, 9).isEmpty());

    SimFrontPanel panel(device);
    // SimFrontPanel turns "none" into input 0; an unreadable input gives a message instead of a
    // report.
    EXPECT_EQ(panel.execute(u"audio 1 none"_s).unsolicited, QStringList { u"OUT1 LRAUDIO IN0"_s });
    EXPECT_EQ(panel.execute(u"audio 1 3"_s).unsolicited, QStringList { u"OUT1 LRAUDIO IN3"_s });
    EXPECT_FALSE(panel.execute(u"audio 1 x"_s).message.isEmpty());
}

// The front panel shows an input's user EDID as the uploads left it; input 0 writes every input.
TEST(SimDevice, FrontPanelShowsTheUserEdidUploaded)
{
    // Input 0 in the SET addresses every input, so PART2 writes bytes 16 to 31 of all four.
    SimDevice device(test::simTestModel(4, 4, 0));
    const QString bytes = u" 0A"_s.repeated(16);
    EXPECT_EQ(device.handleCommand(u"SET IN0 EDID PART2"_s + bytes), QStringList { u"IN0 EDID PART2 OK"_s });
    SimFrontPanel panel(device);
    for (int i = 1; i <= 4; ++i) {
        // The first three words of the panel message are its prefix; the rest are the 256 hex
        // bytes.
        const QStringList hex = panel.execute(u"edid %1"_s.arg(i)).message.section(u' ', 3).split(u' ');
        ASSERT_EQ(hex.size(), 256);
        EXPECT_EQ(hex.mid(16, 16), QStringList(16, u"0A"_s)) << "input " << i;
        // The header bytes stay as they were, so the upload changed only its own part.
        EXPECT_EQ(hex.mid(0, 2), (QStringList { u"00"_s, u"FF"_s }));
    }
    // There is no input 5, so the panel gives no IN5 EDID dump.
    EXPECT_FALSE(panel.execute(u"edid 5"_s).message.startsWith(u"IN5"_s));
}

TEST(SimDevice, NineOutputModelHasThreeExtraSlots)
{
    SimDevice device(test::simTestModel(9, 9, 0));
    EXPECT_EQ(
        device.handleCommand(u"GET OUT STATE"_s), QStringList { u"OUT STATE 1 1 1 0 1 1 1 0 1 0 0 0"_s });
    EXPECT_EQ(device.handleCommand(u"SET OUT9 MV-ENABLE ON"_s), QStringList { u"OUT9 MV-ENABLE ON"_s });
    EXPECT_EQ(device.handleCommand(u"SET IN1 VIDEO OUT12"_s), QStringList { u"IN1 VIDEO OUT12"_s });
    EXPECT_EQ(device.handleCommand(u"GET OUT LRAUDIO"_s), QStringList { u"ERR GET OUT LRAUDIO"_s });
    // Walls live on the real outputs only.
    EXPECT_EQ(device.handleCommand(u"GET OUT10 TVWALL"_s), QStringList { u"ERR GET OUT10 TVWALL"_s });
}
