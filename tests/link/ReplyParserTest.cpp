/*
 * Tests ReplyParser, which cuts received text into replies ended by '!' and '\r', recognises each
 * reply and writes its values into DeviceState. Unfinished text waits in
 * LinkParameters::ReceiveBuffer until the next call. The fixture gives the parser a model whose
 * option lists come from AddChoices, and a callback that returns the stored walls only while
 * deviceSelected is set; replyEchoed lines are collected in echoes. The sections follow the reply
 * families: framing, system, routing, inputs, outputs, multiviewer, walls, EDID and relays, ending
 * with a parser attached to a LinkRig. Most cases resize the state first, because numbers outside
 * the device's inputs and outputs store nothing.
 */
#include "link/ReplyParser.h"
#include "base/AnsiCodec.h"
#include "link/DeviceState.h"
#include "link/LinkParameters.h"

#include "LinkRig.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// Adds the choices "code[|code...],label" to an option list.
void AddChoices(OptionList &list, std::initializer_list<const char *> lines)
{
    // Each line is split at its first comma: the part before becomes the code, which may hold
    // several codes joined by '|', the rest becomes the label, and the third OptionItem field
    // stays empty.
    for (const char *line : lines) {
        const QString text = QString::fromLatin1(line);
        list.append(OptionItem { text.section(u',', 0, 0), text.section(u',', 1), {} });
    }
}

// A model with just the option lists whose codes the reply lookups below are checked against.
DeviceModel TestModel()
{
    DeviceModel m;
    AddChoices(m.inputaudiotype, { "HDMI|EMB,Embedded", "ANALOG,Analog" });
    AddChoices(m.edidmode, { "1|1080P,1080p", "2|USER,User" });
    AddChoices(m.outputresolution, { "1280x720p60|4,720p", "1920x1080p60|10,1080p" });
    AddChoices(m.rotation, { "0|NORMAL,Normal", "180|ROT180,Rotated" });
    AddChoices(m.nosignal, { "BLACK|0,Black", "BLUE|1,Blue" });
    AddChoices(m.testpattern, { "1,Bars", "2,Grey" });
    AddChoices(m.perifrelay, { "1,R1", "2,R2", "3,R3", "4,R4" });
    return m;
}

class ReplyParserTest : public ::testing::Test
{
protected:
    // ReplyContext gets two callbacks that read the fixture's members on each call, so a test can
    // change the model, storedWalls or deviceSelected between replies; the walls come back as null
    // while no device is selected.
    ReplyParserTest()
        : model(TestModel())
        , parser(state, link,
              ReplyContext { [this]() -> const DeviceModel & { return model; },
                  [this]() { return deviceSelected ? &storedWalls : nullptr; } })
    {
        // Collects each replyEchoed line in order, for the checks on what the parser echoes.
        QObject::connect(&parser, &ReplyParser::replyEchoed, &parser,
            [this](const QString &line) { echoes.append(line); });
    }

    void resize(int inputs, int outputs, int audio = 0) { state.ResizeDeviceState(inputs, outputs, audio); }
    // Sends replies framed as the device frames them.
    void replies(std::initializer_list<const char *> lines)
    {
        QString text;
        for (const char *line : lines)
            text += QString::fromLatin1(line) + u"!\r"_s;
        parser.ParseReplies(text);
    }
    void reply(const char *line) { replies({ line }); }

    DeviceState state;
    LinkParameters link;
    DeviceModel model;
    QList<VideoWall> storedWalls { VideoWall {} };
    bool deviceSelected = true;
    // Declared after state, link, model and storedWalls, so every member that the parser's
    // constructor and callbacks use is built first.
    ReplyParser parser;
    QStringList echoes;
};

} // namespace

// ---- framing ----

TEST_F(ReplyParserTest, FramingCutsRepliesAcrossAndWithinReceiveEvents)
{
    // chunks are fed as separate ParseReplies calls, and echoes are the replyEchoed lines expected
    // in order.
    struct Case
    {
        const char *name;
        QStringList chunks;
        QStringList echoes;
        QString pending; // text left for the next event
    };
    const Case cases[] = {
        { "two replies in one event", { u"SYS IR ON!\rSYS SN 42!\r"_s }, { u"SYS IR ON"_s, u"SYS SN 42"_s },
            {} },
        { "split reply", { u"SYS I"_s, u"R O"_s, u"N!\r"_s }, { u"SYS IR ON"_s }, {} },
        { "terminator last, return next", { u"SYS IR ON!"_s, u"\rSYS SN 42!\r"_s },
            { u"SYS IR ON"_s, u"SYS SN 42"_s }, {} },
        { "echo and line end in front", { u"GET SYS IR\r\nSYS IR ON!\r"_s }, { u"SYS IR ON"_s }, {} },
        { "blanks around", { u"  SYS IR ON  !\r"_s }, { u"SYS IR ON"_s }, {} },
        { "trailing line end leaves an empty reply", { u"SYS IR ON\r  !\r"_s }, { u""_s }, {} },
        { "incomplete tail waits", { u"SYS IR ON!\rSYS S"_s }, { u"SYS IR ON"_s }, u"SYS S"_s },
        { "binary block", { u"{{AB!C}}SYS IR ON!\r"_s }, { u"{{binary 4 bytes}}"_s, u"SYS IR ON"_s }, {} },
        { "binary block split", { u"x{{A"_s, u"B}"_s, u"}"_s }, { u"{{binary 2 bytes}}"_s }, {} },
        { "reply before a block", { u"SYS IR ON!\r{{Z}}"_s }, { u"SYS IR ON"_s, u"{{binary 1 bytes}}"_s },
            {} },
        { "unterminated block waits", { u"{{AB"_s }, {}, u"{{AB"_s },
        { "lone brace before reply", { u"{SYS IR ON!\r{"_s }, { u"{SYS IR ON"_s }, u"{"_s },
        { "version and factory name are not echoed",
            { u"SYS VERSION 1.2!\rSYS FACTORYDEVNAME QK-88!\rSYS SIZE 8 8!\r"_s }, { u"SYS SIZE 8 8"_s },
            {} },
        { "unknown replies are echoed", { u"HELLO WORLD!\r"_s }, { u"HELLO WORLD"_s }, {} },
    };
    // A reply ends at '!' followed by '\r', even when the two arrive in different calls. Text up
    // to the last line end before the '!' is dropped, so 'SYS IR ON\r  !' gives an empty reply,
    // and blanks around a reply are trimmed. '{{...}}' is reported as a binary block of its byte
    // count. An unterminated reply, an unclosed block or a trailing '{' waits in ReceiveBuffer,
    // and VERSION and FACTORYDEVNAME replies are not echoed.
    for (const Case &c : cases) {
        LinkParameters params;
        // A fresh parser and parameters for each case, with an empty context, so pending text from
        // one case cannot leak into the next.
        ReplyParser p(state, params, {});
        QStringList got;
        QObject::connect(&p, &ReplyParser::replyEchoed, &p, [&got](const QString &l) { got.append(l); });
        for (const QString &chunk : c.chunks)
            p.ParseReplies(chunk);
        EXPECT_EQ(got, c.echoes) << c.name;
        EXPECT_EQ(params.ReceiveBuffer, c.pending) << c.name;
    }
}

TEST_F(ReplyParserTest, BinaryBlockKeepsItsBytes)
{
    // LastBinaryBlock holds the block as bytes rather than characters, and a block fills no reply
    // slot.
    parser.ParseReplies(u"{{\u0410\u044F\u0001}}"_s);
    EXPECT_EQ(parser.LastBinaryBlock(), QByteArray("\xC0\xFF\x01", 3));
    EXPECT_EQ(state.ReplyRoute, QString());
}

TEST_F(ReplyParserTest, TextWithoutFrameIsDroppedBeyondTheLimit)
{
    // 2000 characters without a frame are kept whole; one more empties the buffer entirely rather
    // than dropping only the oldest character.
    parser.ParseReplies(QString(2000, u'x'));
    EXPECT_EQ(link.ReceiveBuffer.size(), 2000);
    parser.ParseReplies(u"x"_s);
    EXPECT_TRUE(link.ReceiveBuffer.isEmpty());

    // An open block counts toward the same limit: the two braces and 1998 characters fill it to
    // 2000, and one more clears it.
    parser.ParseReplies(u"{{"_s + QString(1998, u'b'));
    EXPECT_EQ(link.ReceiveBuffer.size(), 2000);
    parser.ParseReplies(u"b"_s);
    EXPECT_TRUE(link.ReceiveBuffer.isEmpty());
    // Nothing of it reaches the replies that follow.
    parser.ParseReplies(u"}}SYS IR ON!\r"_s);
    EXPECT_EQ(echoes, QStringList { u"}}SYS IR ON"_s });
}

TEST_F(ReplyParserTest, EveryFrameIsASignOfLife)
{
    struct Case
    {
        const char *name;
        QString text;
        bool outstanding;
    };
    const Case cases[] = {
        { "reply", u"SYS IR ON!\r"_s, false },
        { "empty reply", u"!"_s, false },
        { "start of a binary block", u"{{x"_s, false },
        { "text without a frame", u"SYS IR ON"_s, true },
    };
    // Any frame clears ProbeOutstanding, even a lone '!' without '\r' or the start of a binary
    // block; text without a frame leaves it set.
    for (const Case &c : cases) {
        // Cleared each round so that leftovers from the previous case cannot complete a frame.
        link.ReceiveBuffer.clear();
        link.ProbeOutstanding = true;
        parser.ParseReplies(c.text);
        EXPECT_EQ(link.ProbeOutstanding, c.outstanding) << c.name;
    }
}

TEST_F(ReplyParserTest, OpeningTheLinkForgetsPendingText)
{
    parser.ParseReplies(u"SYS S"_s);
    link.ReceiveBuffer.clear(); // what opening the link does
    parser.ParseReplies(u"SYS SN 7!\r"_s);
    EXPECT_EQ(state.ReplySerial, u"7"_s);
    EXPECT_EQ(echoes, QStringList { u"SYS SN 7"_s });

    // The same after a text whose search positions were remembered.
    parser.ParseReplies(u"{{"_s + QString(50, u'b'));
    // Clearing the buffer alone must be enough for the block and reply that follow to parse from
    // their own start.
    link.ReceiveBuffer.clear();
    parser.ParseReplies(u"{{a}}SYS SN 8!\r"_s);
    EXPECT_EQ(state.ReplySerial, u"8"_s);
}

TEST_F(ReplyParserTest, ExchangeLineKeepsTheEndOfItsText)
{
    EXPECT_EQ(
        ReplyParser::ExchangeLineWithReply(u"GET SYS IR"_s, u"SYS IR ON"_s), u"GET SYS IR · SYS IR ON"_s);
    // From 150 'a' and 100 'b', the earlier text is cut to its last 100 characters before ' · X'
    // is added.
    const QString longText = QString(150, u'a') + QString(100, u'b');
    EXPECT_EQ(ReplyParser::ExchangeLineWithReply(longText, u"X"_s), QString(100, u'b') + u" · X"_s);
}

TEST_F(ReplyParserTest, ByteByByteMatchesOneEvent)
{
    const QString stream
        = u"noise\r\nSYS ROUTE-MATRIX 1 2 3!\rOUT STATE 1 0 1!\r{{bin}}IN3 VIDEO OUT5,6!\r"_s;
    // Feeding one character per call must leave the same state as a single call with the whole
    // stream, noise and binary block included.
    for (const QChar c : stream)
        parser.ParseReplies(QStringView(&c, 1));
    DeviceState whole;
    LinkParameters params;
    ReplyParser other(whole, params, {});
    other.ParseReplies(stream);
    EXPECT_EQ(state.Route, whole.Route);
    EXPECT_EQ(state.OutState, whole.OutState);
    // Route[0] is unused; the matrix sets outputs 1 to 3 to inputs 1, 2 and 3, and 'IN3 VIDEO
    // OUT5,6' then puts outputs 5 and 6 on input 3, while 4, 7 and 8 stay 0.
    EXPECT_EQ(state.Route, (QList<int> { 0, 1, 2, 3, 0, 3, 3, 0, 0 }));
}

// ---- system replies ----

TEST_F(ReplyParserTest, SystemReplies)
{
    // Four inputs, which is the range the backup port is held to below.
    resize(4, 4);
    struct Case
    {
        const char *reply;
        // slot is the raw reply text stored; flag, when set, is an int field preset to 7, so a
        // result of 0 shows that it was written.
        QString DeviceState::*slot;
        QString value;
        int DeviceState::*flag;
        int flagValue;
    };
    const Case cases[] = {
        { "SYS SIZE 4 4", &DeviceState::ReplySize, u"4 4"_s, nullptr, 0 },
        { "SYS DEVNAME", &DeviceState::ReplyDevName, u" "_s, nullptr, 0 },
        { "SYS DEVNAME  Hall  A ", &DeviceState::ReplyDevName, u"Hall  A"_s, nullptr, 0 },
        { "SYS FACTORYDEVNAME QK-44", &DeviceState::ReplyFactoryDevName, u"QK-44"_s, nullptr, 0 },
        { "SYS VERSION V1.0", &DeviceState::ReplyVersion, u"V1.0"_s, nullptr, 0 },
        { "SYS SN 0042", &DeviceState::ReplySerial, u"0042"_s, nullptr, 0 },
        { "SYS IP 10.0.0.5", &DeviceState::ReplyIp, u"10.0.0.5"_s, nullptr, 0 },
        { "SYS PANEL-LOCK ON", &DeviceState::ReplyPanelLock, u"ON"_s, &DeviceState::PanelLockOn, 1 },
        { "SYS IR on", &DeviceState::ReplyIr, u"on"_s, &DeviceState::IrOn, 0 },
        { "SYS AUTOREPORT ON", &DeviceState::ReplyAutoReport, u"ON"_s, &DeviceState::AutoReportOn, 1 },
        { "SYS BACKUP ON", &DeviceState::ReplyBackup, u"ON"_s, &DeviceState::BackupOn, 1 },
        { "SYS BIND ON", &DeviceState::ReplyBind, u"ON"_s, &DeviceState::BindOn, 1 },
        { "SYS BACKUP-PORT 3", &DeviceState::ReplyBackupPort, u"3"_s, &DeviceState::BackupPort, 3 },
        { "SYS BACKUP-PORT 9", &DeviceState::ReplyBackupPort, u"9"_s, &DeviceState::BackupPort, 4 },
        { "SYS BACKUP-PORT -2", &DeviceState::ReplyBackupPort, u"-2"_s, &DeviceState::BackupPort, 0 },
    };
    // Values are trimmed at both ends but keep inner blanks ('Hall  A'), and an empty value is
    // stored as one space so the slot still reads as answered. A flag becomes 1 only for
    // upper-case 'ON', so 'on' gives 0. The backup port is held to 0..4, so 9 gives 4 and -2 gives
    // 0.
    for (const Case &c : cases) {
        if (c.flag)
            state.*c.flag = 7;
        reply(c.reply);
        EXPECT_EQ(state.*c.slot, c.value) << c.reply;
        if (c.flag) {
            EXPECT_EQ(state.*c.flag, c.flagValue) << c.reply;
        }
    }
    // A SYS reply outside the recognised set leaves the scene slot empty.
    reply("SYS SCENE 3");
    EXPECT_EQ(state.ReplyScene, QString());
}

TEST_F(ReplyParserTest, BindPorts)
{
    resize(4, 4);
    struct Case
    {
        const char *reply;
        QList<int> ports; // after the reply, element 0 included
    };
    const Case cases[] = {
        { "SYS BIND-PORT 2,3 ON", { 0, 1, 3 } },
        { "SYS BIND-PORT 1 OFF", { 0, 1, 3 } }, // OFF changes nothing
        { "SYS BIND-PORT 1,2,4,9,0 ON", { 0, 1, 3 } },
        { "SYS BIND-PORT ON", { 0 } },
        { "SYS BIND-PORT 3", { 0, 3 } },
    };
    // The cases run in sequence on one state, each starting from what the previous one left; the
    // raw slot is filled every time.
    for (const Case &c : cases) {
        reply(c.reply);
        EXPECT_EQ(state.BindPorts, c.ports) << c.reply;
        EXPECT_FALSE(state.ReplyBindPort.isEmpty());
    }
}

// ---- routing ----

TEST_F(ReplyParserTest, RoutingReplies)
{
    struct Case
    {
        const char *reply;
        QList<int> route; // outputs 1..4 of a 8x4 device with one audio output (index 5)
        QString replyRoute;
        QString replyLrAudio;
    };
    const Case cases[] = {
        { "SYS ROUTE-MATRIX 1 2 9", { 0, 1, 2, 0, 7, 6 }, u"1 2 9"_s, {} },
        { "SYS ROUTE-MATRIX", { 0, 7, 7, 7, 7, 6 }, u" "_s, {} },
        { "IN2 VIDEO OUT1,3,5,x", { 0, 2, 7, 2, 7, 6 }, u"OUT1,3,5,x"_s, {} },
        { "IN 0 VIDEO OUT1", { 0, 7, 7, 7, 7, 6 }, {}, {} },
        { "IN9 VIDEO OUT1", { 0, 7, 7, 7, 7, 6 }, {}, {} },
        { "IN8 VIDEO ALL", { 0, 8, 8, 8, 8, 6 }, u"ALL"_s, {} },
        { "OUT LRAUDIO IN3", { 0, 7, 7, 7, 7, 3 }, {}, u"IN3"_s },
        { "OUT1 LRAUDIO IN4", { 0, 7, 7, 7, 7, 4 }, {}, u"IN4"_s },
        // Nothing feeds the audio output: it is answered, and routed to no input.
        { "OUT LRAUDIO IN0", { 0, 7, 7, 7, 7, 0 }, {}, u"IN0"_s },
        { "OUT1 LRAUDIO IN0", { 0, 7, 7, 7, 7, 0 }, {}, u"IN0"_s },
        // Answers that store nothing still answer.
        { "OUT2 LRAUDIO IN4", { 0, 7, 7, 7, 7, 6 }, {}, u"IN4"_s }, // no second audio output
        { "OUT1 LRAUDIO IN9", { 0, 7, 7, 7, 7, 6 }, {}, u"IN9"_s },
        { "OUT LRAUDIO", { 0, 7, 7, 7, 7, 6 }, {}, u" "_s },
        { "OUT9 LRAUDIO IN2", { 0, 7, 7, 7, 7, 6 }, {}, u"IN2"_s }, // an output the device lacks
    };
    int changes = 0;
    QObject::connect(&parser, &ReplyParser::routingChanged, &parser, [&changes] { ++changes; });
    const QList<int> before = { 0, 7, 7, 7, 7, 6 };
    // A matrix input above the 8 inputs becomes 0, as 9 does in '1 2 9'. A VIDEO reply from input
    // 0 or 9 changes nothing and leaves its slot empty. Every LRAUDIO row fills its slot, even
    // when it stores nothing because the output or input is missing.
    for (const Case &c : cases) {
        resize(8, 4, 1);
        state.Route = before;
        changes = 0;
        reply(c.reply);
        EXPECT_EQ(state.Route, c.route) << c.reply;
        EXPECT_EQ(state.ReplyRoute, c.replyRoute) << c.reply;
        EXPECT_EQ(state.ReplyLrAudio, c.replyLrAudio) << c.reply;
        // routingChanged must come once exactly when Route differs from the starting list, and not
        // at all otherwise.
        EXPECT_EQ(changes, c.route == before ? 0 : 1) << c.reply;
        // Clears the raw slots so the next case's slot checks start empty.
        state.ClearReplySlots();
    }

    // One signal for all the replies of a received text, none when nothing changed.
    changes = 0;
    // Two route changes and an unrelated reply in one call raise a single signal.
    replies({ "IN1 VIDEO OUT1", "IN2 VIDEO OUT2", "SYS DEVNAME Hall" });
    EXPECT_EQ(changes, 1);
    // changes is not reset here; both replies only repeat the current route, so staying at 1 means
    // this call raised no signal.
    replies({ "IN1 VIDEO OUT1", "SYS ROUTE-MATRIX 1 2 7 7" });
    EXPECT_EQ(changes, 1);
}

TEST_F(ReplyParserTest, OutputNumbersAboveNineComeAsOneCharacter)
{
    // Outputs 10 and up are sent as one character whose code is 48 plus the number, so ';' is 11,
    // '@' is 16, '?' is 15 and 'A' would be 17, beyond 16 outputs; two digits, as in OUT12, are
    // read too.
    resize(4, 16);
    replies({ "OUT; FREEZE ON", "OUT@ BLACKMUTE ON", "OUT12 AUDIOMUTE ON", "OUT? TSP 2", "OUTA TSP 2" });
    EXPECT_EQ(state.OutFreeze[11], u"1"_s);
    EXPECT_EQ(state.OutBlackMute[16], u"1"_s);
    EXPECT_EQ(state.OutAudioMute[12], u"1"_s);
    EXPECT_EQ(state.OutTsp[15], u"2"_s);
    // Output 17 does not exist: nothing but the always-filled slots is touched.
    EXPECT_EQ(state.OutTsp.count(u"2"_s), 1);
    EXPECT_EQ(echoes.first(), u"OUT; FREEZE ON"_s); // echoed as received
}

TEST_F(ReplyParserTest, OneCharacterOutputNumbersAreReadFromTheByteSent)
{
    // The character's byte is 48 + the output number; from output 80 on it lies above 127,
    // where the link's decoding makes a Cyrillic letter or a sign of it.
    resize(4, 128);
    // Each reply is built from raw bytes and decoded as the link decodes them, so from output 80
    // on the parser gets a non-ASCII character that it must map back to its byte.
    for (int o = 10; o <= 128; ++o) {
        QByteArray bytes = "OUT";
        bytes.append(char(48 + o));
        bytes.append(" FREEZE ON!\r");
        parser.ParseReplies(AnsiToString(bytes));
        EXPECT_EQ(state.OutFreeze[o], u"1"_s) << "output " << o;
    }
    // Outputs 10 to 128, 119 in all, are marked, and no other entry is.
    EXPECT_EQ(state.OutFreeze.count(u"1"_s), 128 - 9);
}

// ---- input replies ----

TEST_F(ReplyParserTest, InputReplies)
{
    // slot is the raw slot, field the per-input list, index the input looked at, and value what
    // the list must hold there.
    struct Case
    {
        const char *reply;
        QString DeviceState::*slot;
        QString slotValue;
        QStringList DeviceState::*field;
        int index;
        QString value;
    };
    const Case cases[] = {
        { "IN3 IN-SIGNAL @1280x720p50", &DeviceState::ReplyInSignal, u"@1280x720p50"_s,
            &DeviceState::InSignal, 3, u"1280x720p50"_s },
        { "IN3 IN-SIGNAL @NO-SIGNAL", &DeviceState::ReplyInSignal, u"@NO-SIGNAL"_s, &DeviceState::InSignal, 3,
            {} },
        { "IN2 IN-SIGNAL @0x0p0", &DeviceState::ReplyInSignal, u"@0x0p0"_s, &DeviceState::InSignal, 2, {} },
        { "IN1 IN-TYPE HDMI 2.0", &DeviceState::ReplyInType, u"HDMI 2.0"_s, &DeviceState::InType, 1,
            u"HDMI 2.0"_s },
        { "IN4 AUDIO EMB", &DeviceState::ReplyAudio, u"EMB"_s, &DeviceState::InAudio, 4, u"HDMI|EMB"_s },
        { "IN4 AUDIO SPDIF", &DeviceState::ReplyAudio, u"SPDIF"_s, &DeviceState::InAudio, 4, u"0"_s },
        { "IN2 EDID-INDEX 2", &DeviceState::ReplyEdidIndex, u"2"_s, &DeviceState::InEdidIndex, 2,
            u"2|USER"_s },
        // Outside 1..InputCount, or addressed to all: neither slot nor value.
        { "IN5 IN-TYPE DVI", &DeviceState::ReplyInType, {}, &DeviceState::InType, 4, u"old"_s },
        { "IN AUDIO EMB", &DeviceState::ReplyAudio, {}, &DeviceState::InAudio, 4, u"old"_s },
        { "IN2 EDID PART1 OK", &DeviceState::ReplyEdid, u"PART1 OK"_s, nullptr, 0, {} },
        { "IN EDID OK", &DeviceState::ReplyEdid, u"OK"_s, nullptr, 0, {} },
    };
    // IN-SIGNAL drops the '@' and stores an empty value for NO-SIGNAL or a 0x0 size. AUDIO and
    // EDID-INDEX store the model's matching code ('EMB' gives 'HDMI|EMB') or '0' when no code
    // matches. Input 5 of four, or a reply to all inputs, touches neither the slot nor the value,
    // while EDID replies fill their slot whatever the address.
    for (const Case &c : cases) {
        resize(4, 4);
        // Preset values let the rows show which replies leave a field untouched.
        state.InType[4] = state.InAudio[4] = u"old"_s;
        state.InSignal[2] = state.InSignal[3] = u"1920x1080p60"_s;
        state.ClearReplySlots();
        reply(c.reply);
        EXPECT_EQ(state.*c.slot, c.slotValue) << c.reply;
        if (c.field) {
            EXPECT_EQ((state.*c.field)[c.index], c.value) << c.reply;
        }
    }
}

TEST_F(ReplyParserTest, InputStates)
{
    struct Case
    {
        const char *reply;
        QList<int> states;
    };
    const Case cases[] = {
        { "IN STATE 1 2 0", { 0, 2, 1, 0, 9 } },
        { "IN3 STATE 2", { 0, 9, 9, 1, 9 } },
        { "IN STATE 7 -1 1 1 1 1", { 0, 1, 0, 2, 2 } },
        { "IN2 STATE", { 0, 9, 9, 9, 9 } },
        { "IN5 STATE 1", { 0, 9, 9, 9, 9 } },
    };
    // The device's 1 is stored as 2, while 2 and 7 become 1 and 0 and -1 become 0. Values past the
    // fourth input are ignored, and a single-input reply that is empty or past the inputs changes
    // nothing but still fills its slot.
    for (const Case &c : cases) {
        resize(4, 4);
        state.InState = { 0, 9, 9, 9, 9 };
        reply(c.reply);
        EXPECT_EQ(state.InState, c.states) << c.reply;
        EXPECT_FALSE(state.ReplyInState.isEmpty());
    }
}

// ---- output replies ----

TEST_F(ReplyParserTest, OutputReplies)
{
    struct Case
    {
        const char *reply;
        QString DeviceState::*slot;
        QString slotValue;
        QStringList DeviceState::*field;
        int index;
        QString value;
    };
    const Case cases[] = {
        { "OUT2 OUT-SIGNAL @1920x1080p60", &DeviceState::ReplyOutSignal, u"@1920x1080p60"_s,
            &DeviceState::OutSignal, 2, u"1920x1080p60|10"_s },
        { "OUT2 OUT-SIGNAL @NO-SIGNAL", &DeviceState::ReplyOutSignal, u"@NO-SIGNAL"_s,
            &DeviceState::OutSignal, 2, u"0"_s },
        { "OUT3 MIRROR ROT180", &DeviceState::ReplyMirror, u"ROT180"_s, &DeviceState::OutMirror, 3,
            u"180|ROT180"_s },
        { "OUT5 FREEZE on", &DeviceState::ReplyFreeze, u"on"_s, &DeviceState::OutFreeze, 5, u"1"_s },
        { "OUT5 FREEZE OFF", &DeviceState::ReplyFreeze, u"OFF"_s, &DeviceState::OutFreeze, 5, u"0"_s },
        { "OUT1 BLACKMUTE ON", &DeviceState::ReplyBlackMute, u"ON"_s, &DeviceState::OutBlackMute, 1, u"1"_s },
        { "OUT FREEZE OFF", &DeviceState::ReplyFreeze, u"OFF"_s, &DeviceState::OutFreeze, 0, u"0"_s },
        { "OUT9 AUDIOMUTE ON", &DeviceState::ReplyAudioMute, u"ON"_s, &DeviceState::OutAudioMute, 0, {} },
        { "OUT4 TSP 2", &DeviceState::ReplyTsp, u"2"_s, &DeviceState::OutTsp, 4, u"2"_s },
        { "OUT4 TSP 7", &DeviceState::ReplyTsp, u"7"_s, &DeviceState::OutTsp, 4, u"0"_s },
        { "OUT6 VKA BLUE", &DeviceState::ReplyVka, u"BLUE"_s, &DeviceState::OutVka, 6, u"BLUE|1"_s },
        { "OUT6 OUT-TYPE HDMI 4K", &DeviceState::ReplyOutTypeRaw, u"HDMI 4K"_s, &DeviceState::OutTypeReply, 6,
            u"HDMI 4K"_s },
        { "OUT6 OUT-TYPE HDMI 4K", &DeviceState::ReplyOutType, u"HDMI"_s, &DeviceState::OutType, 6,
            u"HDMI"_s },
        { "OUT6 OUT-TYPE", &DeviceState::ReplyOutType, u" "_s, &DeviceState::OutType, 6, {} },
        { "OUT7 RESO-USER 1920 1080", &DeviceState::ReplyUserReso, u"1920 1080"_s, &DeviceState::OutUserReso,
            7, u"1920x1080p60"_s },
        // Addressed to all outputs or to a missing one: only the always-filled slots.
        { "OUT MIRROR ROT180", &DeviceState::ReplyMirror, {}, &DeviceState::OutMirror, 3, {} },
        { "OUT9 OUT-SIGNAL @1920x1080p60", &DeviceState::ReplyOutSignal, {}, &DeviceState::OutSignal, 8, {} },
    };
    // OUT-SIGNAL stores the model's resolution code ('1920x1080p60|10') or '0' for no signal, and
    // FREEZE and BLACKMUTE store 1 only for 'ON'. TSP keeps only values the model lists, so 7
    // gives '0'. OUT-TYPE keeps the whole text in one list and its first word in another, and
    // RESO-USER becomes 'widthxheightp60'. Output 9 of 8 fills nothing, and an all-outputs MIRROR
    // leaves its slot empty.
    for (const Case &c : cases) {
        resize(4, 8);
        state.ClearReplySlots();
        reply(c.reply);
        EXPECT_EQ(state.*c.slot, c.slotValue) << c.reply;
        EXPECT_EQ((state.*c.field)[c.index], c.value) << c.reply;
    }
}

TEST_F(ReplyParserTest, OutputStatesAndAllOutputValues)
{
    resize(4, 9);
    state.OutState.fill(5);
    // Outputs 1 and 2 become 1 and the rest 0 while index 0 keeps 5; the list has 13 entries
    // because a 9-output state keeps 12 video slots.
    reply("OUT STATE 1 1");
    EXPECT_EQ(state.OutState, (QList<int> { 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    // Out-of-range state values are not stored as sent: 7 becomes 1.
    reply("OUT3 STATE 7");
    EXPECT_EQ(state.OutState[3], 1);
    reply("OUT VKA BLUE");
    // An all-outputs VKA reply fills all 12 video slots; an unknown value such as '?' sets them to
    // '0' while the raw slot keeps '?'.
    EXPECT_EQ(state.OutVka.mid(1), QStringList(12, u"BLUE|1"_s));
    reply("OUT VKA ?");
    EXPECT_EQ(state.OutVka.mid(1), QStringList(12, u"0"_s));
    EXPECT_EQ(state.ReplyVka, u"?"_s);

    // Freeze and blank marks ask the crosspoint to redraw; audio mute does not.
    state.ChangeCount = 0;
    reply("OUT2 AUDIOMUTE ON");
    EXPECT_EQ(state.ChangeCount, 0);
    reply("OUT2 FREEZE ON");
    EXPECT_EQ(state.ChangeCount, 1);
}

TEST_F(ReplyParserTest, NumbersOutsideTheDeviceFillOnlyTheAlwaysFilledSlots)
{
    struct Case
    {
        const char *reply;
        QString DeviceState::*slot; // nullptr: no slot either
    };
    const Case cases[] = {
        { "OUT9 STATE 1 1 1", &DeviceState::ReplyOutState },
        { "OUT9 VKA BLUE", &DeviceState::ReplyVka },
        { "OUT9 FREEZE ON", &DeviceState::ReplyFreeze },
        { "OUT9 MVINPUT ON", &DeviceState::ReplyMvInput },
        { "OUT9 TVWALL 1 1 2 2 1 1 0 0 0 0", &DeviceState::ReplyTvWall },
        { "OUT9 WALL-INTERFACE 1 2 2", &DeviceState::ReplyWallInterface },
        { "OUT9 LRAUDIO IN1", &DeviceState::ReplyLrAudio },
        { "OUT9 EDID PART1 00", nullptr },
        { "OUT9 MV-ENABLE ON", nullptr },
        { "OUT-1 MIRROR ROT180", nullptr },
        { "IN9 STATE 1 1 1", &DeviceState::ReplyInState },
        { "IN9 VIDEO ALL", nullptr },
        { "IN99999999999 VIDEO ALL", nullptr },
    };
    // Each reply names output 9 of 8, input 9 of 4, a negative output or an overflowing number.
    // Every per-port list and ChangeCount is compared with a copy taken before the reply, after
    // the one slot the case allows has been checked and cleared.
    for (const Case &c : cases) {
        resize(4, 8, 1);
        const DeviceState before = state;
        reply(c.reply);
        if (c.slot) {
            EXPECT_FALSE((state.*c.slot).isEmpty()) << c.reply;
            state.*c.slot = QString();
            // A TVWALL reply also fills the bezel slot, so both are cleared before the comparison.
            if (c.slot == &DeviceState::ReplyTvWall)
                state.ReplyBezel = QString();
        }
        EXPECT_EQ(state.OutState, before.OutState) << c.reply;
        EXPECT_EQ(state.InState, before.InState) << c.reply;
        EXPECT_EQ(state.OutVka, before.OutVka) << c.reply;
        EXPECT_EQ(state.Route, before.Route) << c.reply;
        EXPECT_EQ(state.OutFreeze, before.OutFreeze) << c.reply;
        EXPECT_EQ(state.OutMirror, before.OutMirror) << c.reply;
        EXPECT_EQ(state.MvEnable, before.MvEnable) << c.reply;
        EXPECT_EQ(state.Walls, before.Walls) << c.reply;
        EXPECT_EQ(state.WallInterface, before.WallInterface) << c.reply;
        EXPECT_EQ(state.EdidPartText, before.EdidPartText) << c.reply;
        EXPECT_EQ(state.MvInputOn, before.MvInputOn) << c.reply;
        EXPECT_EQ(state.ChangeCount, before.ChangeCount) << c.reply;
        // The allowed slot has already been cleared, so any text left in these slots came from a
        // reply that should have stored nothing.
        EXPECT_EQ(state.ReplyRoute + state.ReplyLrAudio + state.ReplyMirror + state.ReplyMvEnable
                + state.ReplyInState + state.ReplyTvWall + state.ReplyEdidPart16,
            QString())
            << c.reply;
    }
}

// ---- multiviewer ----

TEST_F(ReplyParserTest, MultiviewerReplies)
{
    struct Case
    {
        const char *reply;
        QString DeviceState::*slot;
        QStringList DeviceState::*field;
        int index;
        QString value;
    };
    const Case cases[] = {
        { "OUT5 MV-VIEWWIN2 00 00 00 00 03 C0 02 1C", &DeviceState::ReplyMvViewWin, &DeviceState::MvViewWin,
            6, u"0,0,960,540"_s },
        { "OUT8 MV-CROPWIN4 0A FF 1FF", &DeviceState::ReplyMvCropWin, &DeviceState::MvCropWin, 8,
            u"10,255,255,0"_s },
        { "OUT2 LAYER-WIN3 9", &DeviceState::ReplyLayerWin, &DeviceState::MvLayerWin, 3, u"4"_s },
        { "OUT2 LAYER-WIN1 0", &DeviceState::ReplyLayerWin, &DeviceState::MvLayerWin, 1, u"1"_s },
        { "OUT7 MV-SHOWWIN1 ON", &DeviceState::ReplyMvShowWin, &DeviceState::MvShowWin, 5, u"ON"_s },
        { "OUT6 MV-AUDIOSRC WIN2", &DeviceState::ReplyMvAudioSrc, &DeviceState::MvAudioSrc, 8, u"WIN2"_s },
        // Not addressed to a video output, or not a window 1..4: nothing at all.
        { "OUT MV-SHOWWIN1 ON", &DeviceState::ReplyMvShowWin, &DeviceState::MvShowWin, 1, {} },
        { "OUT7 MV-SHOWWIN5 ON", &DeviceState::ReplyMvShowWin, &DeviceState::MvShowWin, 8, {} },
    };
    // Pairs of hex fields make one number, so '03 C0' gives 960; a field above 255 is capped and a
    // missing one reads 0. A window's value goes to its group's first output plus the window
    // number minus 1: OUT5 WIN2 gives 6 and OUT8 WIN4 gives 8. LAYER-WIN values are held to 1..4.
    for (const Case &c : cases) {
        resize(4, 8);
        state.ClearReplySlots();
        reply(c.reply);
        EXPECT_EQ((state.*c.field)[c.index], c.value) << c.reply;
        EXPECT_EQ((state.*c.slot).isEmpty(), c.value.isEmpty()) << c.reply;
    }
}

TEST_F(ReplyParserTest, MultiviewerRepliesOfTheExtraSlotsFillTheirSlots)
{
    // The 9-output model's third multiviewer spans outputs 9-12; 10-12 are no outputs of the
    // device but carry its windows, and a wait for their answers must end.
    resize(4, 9);
    ASSERT_EQ(state.VideoOutputSlots(), 12);
    reply("OUT10 MV-VIEWWIN2 00 00 00 00 03 C0 02 1C");
    EXPECT_EQ(state.ReplyMvViewWin, u"00 00 00 00 03 C0 02 1C"_s);
    EXPECT_EQ(state.MvViewWin[10], u"0,0,960,540"_s);
    reply("OUT12 MV-CROPWIN4 0A 00 50 64");
    EXPECT_EQ(state.MvCropWin[12], u"10,0,80,100"_s);
    reply("OUT11 MV-AUDIOSRC WIN3");
    EXPECT_EQ(state.MvAudioSrc[9], u"WIN3"_s);
    EXPECT_FALSE(state.ReplyMvAudioSrc.isEmpty());
    // Beyond the last group nothing is stored.
    state.ClearReplySlots();
    // Output 13 lies beyond the third group, which ends at slot 12, so not even the slot is
    // filled.
    reply("OUT13 MV-SHOWWIN1 ON");
    EXPECT_TRUE(state.ReplyMvShowWin.isEmpty());
}

TEST_F(ReplyParserTest, MultiviewerGroupLeavesItsWall)
{
    resize(4, 8);
    // Every output starts in a wall, so the test can see which ones MV-ENABLE takes out.
    for (int o = 1; o <= 8; ++o)
        state.WallPlace[o] = u"1,1,1"_s;
    // Enabling through output 5 acts on the whole group 5 to 8: each gets 'ON' and loses its wall
    // place, while group 1 to 4 keeps its places.
    reply("OUT5 MV-ENABLE ON");
    EXPECT_EQ(state.MvEnable.mid(1), (QStringList { {}, {}, {}, {}, u"ON"_s, u"ON"_s, u"ON"_s, u"ON"_s }));
    EXPECT_EQ(state.WallPlace.mid(1),
        (QStringList { u"1,1,1"_s, u"1,1,1"_s, u"1,1,1"_s, u"1,1,1"_s, {}, {}, {}, {} }));
    // Disabling through any output of the group, here 6, clears all four.
    reply("OUT6 MV-ENABLE OFF");
    EXPECT_EQ(state.MvEnable.count(u"ON"_s), 0);
    EXPECT_EQ(state.ReplyMvEnable, u"OFF"_s);

    replies({ "OUT MVINPUT ON" });
    EXPECT_EQ(state.MvInputOn, 1);
    EXPECT_EQ(state.ReplyMvInput, u"ON"_s);
}

// ---- video walls ----

TEST_F(ReplyParserTest, WallRepliesBuildTheTable)
{
    resize(4, 4);
    // After TVWALL come enable, wall number, rows, columns, the output's row and column, and then
    // left, right, top and bottom bezel. The wall takes the largest of each bezel over its
    // outputs: left 5 from output 2, right 5 from output 1.
    replies({ "OUT1 TVWALL 1 1 2 2 1 1 0 5 0 5", "OUT2 TVWALL 1 1 2 2 1 2 5 0 0 5" });
    const VideoWall &w = state.Walls[1];
    EXPECT_EQ(w.id, 1);
    EXPECT_EQ(w.rows, 2);
    EXPECT_EQ(w.cols, 2);
    EXPECT_EQ(w.frs, 2);
    EXPECT_EQ(w.fcs, 2);
    EXPECT_EQ(w.row0, 0);
    EXPECT_EQ(w.col0, 1);
    EXPECT_EQ(w.outputs, u"1,2"_s);
    EXPECT_EQ(w.bezel_left, 5);
    EXPECT_EQ(w.bezel_right, 5);
    EXPECT_EQ(w.bezel_top, 0);
    EXPECT_EQ(w.bezel_bottom, 5);
    // The place is 'wall,row,column' for the output.
    EXPECT_EQ(state.WallPlace[2], u"1,1,2"_s);
    EXPECT_EQ(state.WallBezel[2], u"5,0,0,5"_s);
    EXPECT_EQ(state.ReplyBezel, u"1 1 2 2 1 2 5 0 0 5"_s);

    // The second row; output 4 arrives first within it.
    replies({ "OUT4 TVWALL 1 1 2 2 2 2 0 0 300 0", "OUT3 TVWALL 1 1 2 2 2 1 0 0 0 0" });
    EXPECT_EQ(state.Walls[1].outputs, u"1,2,3,4"_s);
    // Output 4's top bezel of 300 is capped at 255.
    EXPECT_EQ(state.Walls[1].bezel_top, 255);
    // Complete reads are counted by the read, not by the replies.
    EXPECT_EQ(state.WallReadCount, 0);

    // An output that leaves the wall is taken out of it.
    reply("OUT2 TVWALL 0 1 2 2 1 2 0 0 0 0");
    // The leaving output's cell becomes 0, so the other outputs keep their cell positions.
    EXPECT_EQ(state.Walls[1].outputs, u"1,0,3,4"_s);
    EXPECT_EQ(state.WallPlace[2], QString());
}

TEST_F(ReplyParserTest, AReplyForOutputOneKeepsTheOtherWalls)
{
    // A front-panel change reports output 1 on its own: the walls of outputs 3..8 stay.
    resize(4, 8);
    replies({ "OUT1 TVWALL 1 1 1 2 1 1 0 0 0 0", "OUT2 TVWALL 1 1 1 2 1 2 0 0 0 0",
        "OUT3 TVWALL 1 2 1 2 1 1 0 0 0 0", "OUT4 TVWALL 1 2 1 2 1 2 0 0 0 0" });
    ASSERT_EQ(state.Walls[2].outputs, u"3,4"_s);

    // An all-zero report for output 1 takes only output 1 out of wall 1; wall 2 and the lookup
    // from output 3 to its slot stay as they were.
    reply("OUT1 TVWALL 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(state.Walls[1].id, 1);
    EXPECT_EQ(state.Walls[1].outputs, u"0,2"_s);
    EXPECT_EQ(state.Walls[2].id, 2);
    EXPECT_EQ(state.Walls[2].outputs, u"3,4"_s);
    EXPECT_EQ(state.wallSlot(state.wallOf(3)), 2);

    reply("OUT1 TVWALL 1 1 1 2 1 1 0 0 0 0");
    EXPECT_EQ(state.Walls[1].outputs, u"1,2"_s);
    EXPECT_EQ(state.Walls[2].outputs, u"3,4"_s);
}

TEST_F(ReplyParserTest, WallPlacementsThatAreNotKept)
{
    struct Case
    {
        const char *name;
        const char *reply;
    };
    const Case cases[] = {
        { "disabled", "OUT2 TVWALL 0 1 2 2 1 1 0 0 0 0" },
        { "single cell", "OUT2 TVWALL 1 1 1 1 1 1 0 0 0 0" },
        { "row beyond rows", "OUT2 TVWALL 1 1 2 2 3 1 0 0 0 0" },
        { "column 0", "OUT2 TVWALL 1 1 2 2 1 0 0 0 0 0" },
        { "more cells than outputs", "OUT2 TVWALL 1 1 3 3 1 1 0 0 0 0" },
        { "negative wall", "OUT2 TVWALL 1 -1 2 2 1 1 0 0 0 0" },
        { "short reply", "OUT2 TVWALL 1 1 2" },
    };
    // Each row is a rejected placement. The cell must lie within the rows and columns, and the
    // wall needs more than one cell and no more cells than outputs (3 by 3 is 9 of 8). The wall
    // number must be positive and the reply complete. Even so, the raw slot is filled and the
    // output's earlier place is cleared.
    for (const Case &c : cases) {
        resize(4, 8);
        state.WallPlace[2] = u"7,1,1"_s;
        reply(c.reply);
        EXPECT_EQ(state.WallPlace[2], QString()) << c.name;
        EXPECT_EQ(state.Walls[1].id, -1) << c.name;
        EXPECT_EQ(state.ReplyTvWall.isEmpty(), false) << c.name;
    }

    // A group whose multiviewer is on is never placed in a wall.
    resize(4, 8);
    reply("OUT5 MV-ENABLE ON");
    // Output 6 is in group 5 to 8, whose multiviewer was just turned on.
    reply("OUT6 TVWALL 1 1 2 2 1 1 0 0 0 0");
    EXPECT_EQ(state.WallPlace[6], QString());
    EXPECT_EQ(state.Walls[1].id, -1);
}

TEST_F(ReplyParserTest, WallsBeyondTheTableAreDropped)
{
    // Set before the resize, so the table gets two entries after the unused index 0; wall 6 finds
    // no room and output 3 gets no place.
    state.VideoWallCount = 2;
    resize(4, 16);
    replies({ "OUT1 TVWALL 1 4 1 2 1 1 0 0 0 0", "OUT2 TVWALL 1 5 1 2 1 1 0 0 0 0",
        "OUT3 TVWALL 1 6 1 2 1 1 0 0 0 0" });
    ASSERT_EQ(state.Walls.size(), 3);
    EXPECT_EQ(state.Walls[1].id, 4);
    EXPECT_EQ(state.Walls[2].id, 5);
    EXPECT_EQ(state.WallPlace[3], QString());
}

TEST_F(ReplyParserTest, WallsBorrowTheNamesStoredForTheDevice)
{
    resize(4, 8);
    VideoWall hall;
    hall.id = 3;
    hall.rows = 1;
    hall.cols = 2;
    hall.outputs = u"5,6"_s;
    hall.name = u"Зал"_s;
    VideoWall other = hall;
    other.outputs = u"5,7"_s;
    other.name = u"Другая"_s;
    // Index 0 is the unused entry. The stored walls share a number and size but list outputs 5,7
    // and 5,6, so only the wall whose outputs match exactly lends its name.
    storedWalls = { VideoWall {}, other, hall };

    reply("OUT5 TVWALL 1 2 1 2 1 1 0 0 0 0");
    EXPECT_EQ(state.Walls[1].name, QString()); // outputs 5,0: no stored wall yet
    reply("OUT6 TVWALL 1 2 1 2 1 2 0 0 0 0");
    EXPECT_EQ(state.Walls[1].outputs, u"5,6"_s);
    EXPECT_EQ(state.Walls[1].name, u"Зал"_s);

    // Without a selected device no names are lent.
    deviceSelected = false;
    resize(4, 8);
    reply("OUT1 TVWALL 1 2 1 2 1 1 0 0 0 0");
    reply("OUT2 TVWALL 1 2 1 2 1 2 0 0 0 0");
    EXPECT_EQ(state.Walls[1].outputs, u"1,2"_s);
    EXPECT_EQ(state.Walls[1].name, QString());
}

TEST_F(ReplyParserTest, BezelAndWallInterface)
{
    resize(4, 8);
    reply("OUT1 TVWALL 1 2 2 2 1 1 1 1 1 1");
    // BEZEL replaces the output's bezel text, capping 400 to 255, and raises the wall's left bezel
    // to 9; the right stays 1 because 0 is smaller.
    reply("OUT1 BEZEL 9 0 400 2");
    EXPECT_EQ(state.WallBezel[1], u"9,0,255,2"_s);
    EXPECT_EQ(state.Walls[1].bezel_left, 9);
    EXPECT_EQ(state.Walls[1].bezel_right, 1); // only ever grows
    EXPECT_EQ(state.ReplyBezel, u"9 0 400 2"_s);

    reply("OUT3 BEZEL 9 9 9 9"); // not in a wall
    EXPECT_EQ(state.WallBezel[3], QString());
    EXPECT_EQ(state.ReplyBezel, u"9 9 9 9"_s);

    struct Case
    {
        const char *reply;
        DeviceState::Grid grid;
    };
    const Case cases[] = {
        { "OUT WALL-INTERFACE 1 4 2", { 2, 4 } },
        { "OUT WALL-INTERFACE 1 3 3", { 2, 4 } }, // 9 cells > 8 outputs: unchanged
        { "OUT WALL-INTERFACE 0 99 0", { 1, 8 } },
    };
    // A grid with more cells than the 8 outputs is not taken, and a disabled interface falls back
    // to {1, 8}.
    for (const Case &c : cases) {
        reply(c.reply);
        EXPECT_EQ(state.WallInterface, c.grid) << c.reply;
    }
}

// ---- EDID data and relays ----

TEST_F(ReplyParserTest, EdidPartsAreCollected)
{
    // Parts 1 to 16 are appended in order and PART1 starts the text over; PART17 and DATA are
    // ignored, and only PART16 fills its own slot, even when addressed to all outputs.
    reply("OUT1 EDID PART1 00 FF");
    reply("OUT1 EDID PART2 AA");
    reply("OUT1 EDID PART17 BB");
    reply("OUT1 EDID DATA CC");
    EXPECT_EQ(state.EdidPartText, u"00 FF AA"_s);
    EXPECT_EQ(state.ReplyEdidPart16, QString());
    reply("OUT EDID PART16 01 02");
    EXPECT_EQ(state.EdidPartText, u"00 FF AA 01 02"_s);
    EXPECT_EQ(state.ReplyEdidPart16, u"01 02"_s);
    reply("OUT1 EDID PART1 11");
    EXPECT_EQ(state.EdidPartText, u"11"_s);
}

TEST_F(ReplyParserTest, RepliesAreTracedWhenAsked)
{
    resize(4, 4);
    // LogCapture turns on the parser's debug category; each reply is traced, and one that is not
    // recognised is traced a second time.
    test::LogCapture log(u"quillon.parser.debug=true"_s);
    replies({ "SYS SIZE 4X4", "HELLO" });
    EXPECT_EQ(log.texts(u"quillon.parser"_s),
        (QStringList { u"reply \"SYS SIZE 4X4\""_s, u"reply \"HELLO\""_s, u"not recognised: \"HELLO\""_s }));
}

TEST_F(ReplyParserTest, Relays)
{
    struct Case
    {
        const char *reply;
        int relay;
        int value;
    };
    const Case cases[] = {
        { "PERIPH RELAY3 1", 3, 1 },
        { "PERIPH RELAY3 OFF", 3, 0 },
        { "PERIPH RELAY 2 ON", 2, 1 },
        { "PERIPH RELAY4 on", 4, 0 },
        { "PERIPH RELAY9 ON", 9, 0 }, // the model has four
        { "PERIPH RELAY0 ON", 0, 0 },
    };
    // A relay becomes 1 for '1' or upper-case 'ON' and 0 otherwise, 'on' included. A blank before
    // the number is accepted, and relays the model does not list stay 0. Relay 4 is set back to 1
    // each round so the 'on' row can show the reset.
    for (const Case &c : cases) {
        state.Relay[4] = 1;
        reply(c.reply);
        EXPECT_EQ(state.Relay[c.relay], c.value) << c.reply;
        EXPECT_FALSE(state.ReplyRelay.isEmpty()) << c.reply;
    }
    EXPECT_EQ(state.Relay.size(), DeviceState::kRelayCount + 1);
    reply("PERIPH GPIO1 ON");
    // A PERIPH reply that is not a relay still fills the relay slot, with '0 ON'.
    EXPECT_EQ(state.ReplyRelay, u"0 ON"_s);
}

TEST_F(ReplyParserTest, RelaysAreStoredByTheirKeys)
{
    // Keys need not run 1..count: relay 8 of a model with two relays is stored, relay 2 not.
    model.perifrelay = MakeOptionList();
    AddChoices(model.perifrelay, { "5,R5", "8,R8" });
    reply("PERIPH RELAY8 ON");
    reply("PERIPH RELAY2 ON");
    EXPECT_EQ(state.Relay[8], 1);
    EXPECT_EQ(state.Relay[2], 0);
    // Relay 101 lies past the table, and the table keeps its size.
    reply("PERIPH RELAY101 ON");
    EXPECT_EQ(state.Relay.size(), DeviceState::kRelayCount + 1);
}

// ---- on the link ----

TEST(ReplyParserOnTheLink, RepliesReachTheStateTheExchangeLineAndTheLog)
{
    test::LinkRig rig;
    QTemporaryDir dir;
    rig.link.parameters().ExchangeLogPath = dir.filePath(u"exchange.log"_s);
    // Once attached, the parser receives the text that the fake serial port delivers to the link.
    ReplyParser parser(rig.state, rig.link.parameters(), {});
    parser.AttachTo(rig.link);
    rig.link.OpenLink();
    rig.link.setExchangeLine(u"GET SYS IR"_s);
    // Set so the test can show that a reply arriving through the link clears it.
    rig.link.parameters().ProbeOutstanding = true;

    rig.factory.serial().receive("SYS VERSION 1.0!\rSYS IR O");
    // The second chunk completes 'SYS IR ON' and adds a device name in the link's byte encoding.
    rig.factory.serial().receive("N!\rSYS DEVNAME \xC7\xE0\xEB!\r");

    EXPECT_EQ(rig.state.IrOn, 1);
    EXPECT_EQ(rig.state.ReplyVersion, u"1.0"_s);
    EXPECT_EQ(rig.state.ReplyDevName, u"Зал"_s);
    EXPECT_FALSE(rig.link.parameters().ProbeOutstanding);
    // Each echoed reply is appended to the exchange line after ' · '; the version reply is not
    // echoed, so it is missing here and from the log.
    EXPECT_EQ(rig.link.exchangeLine(), u"GET SYS IR · SYS IR ON · SYS DEVNAME Зал"_s);
    const QString log = QString::fromUtf8(test::readBytes(rig.link.parameters().ExchangeLogPath));
    EXPECT_TRUE(log.contains(u" reply: SYS IR ON\r\n"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u" reply: SYS DEVNAME "_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"VERSION"_s)) << log.toStdString();
}
