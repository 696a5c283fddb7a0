#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "config/OptionList.h"
#include "edid/EdidTransfer.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "platform/SerialPortList.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = EdidTransfer::Step;
using Transfer = EdidTransfer::Transfer;

EdidBuffer counting()
{
    EdidBuffer b;
    for (int k = 0; k < kEdidSize; ++k)
        b[k] = quint8(k);
    return b;
}

// The EDID machine on a fake TCP link and the real reply parser. Each tick returns the
// commands it sent; the test then plays the device's replies through the parser.
struct Rig
{
    Rig()
    {
        ParseOptionLine(model.edidmode, u"1,1080p"_s);
        ParseOptionLine(model.edidmode, u"2,USER"_s);
        state.ResizeDeviceState(8, 8, 0);
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
        QObject::connect(&edid, &EdidTransfer::timedOut, &edid, [this](Transfer t) { timeouts << t; });
    }

    QStringList tick()
    {
        edid.EdidTick();
        QStringList sent;
        const QByteArrayList &writes = factory.tcp().writes;
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            sent.append(command.remove(u'!').trimmed());
        }
        EXPECT_LE(sent.size(), 1) << "more than one request in one tick";
        return sent;
    }

    void reply(const QString &text) { parser.ParseReplies(text + u"!\r"_s); }

    // The 16 parts of a read of `bytes` from output o, leaving out the parts in `lost`.
    void replyRead(int o, const EdidBuffer &bytes, QList<int> lost = {})
    {
        for (int k = 1; k <= 16; ++k) {
            if (!lost.contains(k))
                reply(u"OUT%1 EDID PART%2 "_s.arg(o).arg(k) + EdidBytesText(bytes, 16 * (k - 1), 16));
        }
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    DeviceModel model;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    ReplyParser parser { state, link.parameters(),
        { [this]() -> const DeviceModel & { return model; }, {} } };
    EdidTransfer edid { state, sender };
    qsizetype seen = 0;
    QList<Transfer> timeouts;
};

TEST(EdidTransfer, ModeReadAndApplyWithItsPause)
{
    Rig rig;
    rig.edid.startModeRead(3);
    EXPECT_EQ(rig.tick(), QStringList { u"GET IN3 EDID-INDEX"_s });
    EXPECT_EQ(rig.edid.statusText(rig.messages), u"Чтение текущих параметров"_s);
    EXPECT_TRUE(rig.tick().isEmpty());
    rig.reply(u"IN3 EDID-INDEX 2"_s);
    int answered = 0;
    QObject::connect(&rig.edid, &EdidTransfer::modeAnswered, &rig.edid, [&](int i) { answered = i; });
    rig.tick();
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(rig.state.InEdidIndex.at(3), u"2"_s);
    EXPECT_EQ(rig.edid.step(), Step::Idle);
    EXPECT_EQ(rig.edid.statusText(rig.messages), u"Настройки считаны"_s);

    // Apply: the SET goes out at once, the read back on the fifth tick (1 s).
    rig.edid.applyMode(3, 1);
    EXPECT_EQ(rig.factory.tcp().writes.size() - rig.seen, 1);
    EXPECT_EQ(rig.tick(), QStringList { u"SET IN3 EDID-INDEX 1"_s });
    for (int t = 2; t < EdidTransfer::kPauseTicks; ++t)
        EXPECT_TRUE(rig.tick().isEmpty()) << "tick " << t;
    EXPECT_EQ(rig.tick(), QStringList { u"GET IN3 EDID-INDEX"_s });
}

TEST(EdidTransfer, ReadFromAnOutputFillsTheBufferInOrder)
{
    Rig rig;
    rig.state.EdidPartText = u"stale text of an earlier read"_s;
    rig.edid.startOutputRead(2);
    EXPECT_EQ(rig.tick(), QStringList { u"GET OUT2 EDID"_s });
    EXPECT_TRUE(rig.state.EdidPartText.isEmpty());
    rig.replyRead(2, counting(), { 9, 10, 11, 12, 13, 14, 15, 16 });
    rig.tick();
    EXPECT_EQ(rig.edid.statusText(rig.messages), u"Получение данных EDID из прибора, с выхода 2 (50%)"_s);
    rig.replyRead(2, counting(), { 1, 2, 3, 4, 5, 6, 7, 8 });
    rig.tick();
    EXPECT_EQ(rig.edid.step(), Step::Idle);
    EXPECT_EQ(rig.edid.readBuffer(), counting());
    EXPECT_TRUE(rig.edid.readComplete());
}

// A lost part, or a lost first part after an earlier read, gives fewer than 256 bytes: the
// rest is zero and the read is marked incomplete instead of valid.
TEST(EdidTransfer, LostPartsMarkTheReadIncomplete)
{
    for (const int lost : { 1, 7 }) {
        SCOPED_TRACE(lost);
        Rig rig;
        rig.edid.startOutputRead(1);
        rig.tick();
        rig.replyRead(1, EdidBuffer {}); // an earlier, complete read's parts arrive first
        rig.tick();
        rig.edid.startOutputRead(1);
        rig.tick();
        rig.replyRead(1, counting(), { lost });
        rig.tick();
        EXPECT_EQ(rig.edid.step(), Step::Idle);
        EXPECT_FALSE(rig.edid.readComplete());
        EXPECT_EQ(rig.edid.bytesReceived(), 240);
        EXPECT_EQ(rig.edid.readBuffer()[240], 0);
    }
}

TEST(EdidTransfer, WriteSendsSixteenAcknowledgedPartsInOrder)
{
    Rig rig;
    EdidBuffer shortEdid = counting();
    std::fill(shortEdid.begin() + 128, shortEdid.end(), 0);
    rig.edid.startWrite(3, shortEdid);
    QStringList sent;
    for (int k = 1; k <= 16; ++k) {
        const QStringList tick = rig.tick();
        ASSERT_EQ(tick.size(), 1) << "part " << k;
        sent << tick;
        if (k == 10) {
            EXPECT_EQ(rig.edid.statusText(rig.messages), u"Запись EDID на вход 3 (62%)"_s);
        }
        EXPECT_TRUE(rig.tick().isEmpty()) << "no part before the acknowledgement";
        rig.reply(u"IN3 EDID PART%1 OK"_s.arg(k));
    }
    rig.tick();
    EXPECT_EQ(rig.edid.step(), Step::Idle);
    EXPECT_EQ(
        rig.edid.statusText(rig.messages), u"Данные EDID записаны на вход 3. Выберите для него режим USER"_s);
    ASSERT_EQ(sent.size(), 16);
    EXPECT_EQ(sent[0], u"SET IN3 EDID PART1 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"_s);
    EXPECT_EQ(sent[15], u"SET IN3 EDID PART16"_s + u" 00"_s.repeated(16));
    for (int k = 0; k < 16; ++k)
        EXPECT_TRUE(sent[k].startsWith(u"SET IN3 EDID PART%1 "_s.arg(k + 1)));
}

// Only the acknowledgement naming the part counts: a late one of the part before, or one
// for another part, leaves the machine waiting.
TEST(EdidTransfer, WrongAcknowledgementDoesNotAdvance)
{
    Rig rig;
    rig.edid.startWrite(0, counting());
    rig.tick();
    rig.reply(u"IN0 EDID PART1 OK"_s);
    EXPECT_EQ(rig.tick(), QStringList { u"SET IN0 EDID PART2 "_s + EdidBytesText(counting(), 16, 16) });
    for (const QString &wrong : { u"IN0 EDID PART1 OK"_s, u"IN0 EDID PART12 OK"_s, u"IN0 EDID OK"_s }) {
        rig.reply(wrong);
        EXPECT_TRUE(rig.tick().isEmpty()) << wrong.toStdString();
        EXPECT_EQ(rig.edid.part(), 2);
    }
    EXPECT_EQ(rig.edid.wrongAcknowledgements(), 3);
    rig.reply(u"IN0 EDID PART2 OK"_s);
    EXPECT_TRUE(rig.tick().value(0).startsWith(u"SET IN0 EDID PART3 "_s));
}

// Each part has its own time-out; a time-out names the transfer that ran, even after a read
// from an output.
TEST(EdidTransfer, TimeOutsNameTheTransferThatRan)
{
    Rig rig;
    rig.edid.startOutputRead(4);
    rig.tick();
    rig.replyRead(4, counting());
    rig.tick();
    ASSERT_EQ(rig.edid.step(), Step::Idle);

    rig.edid.startWrite(5, counting());
    rig.tick();
    for (int t = 1; t < EdidTransfer::kPartTimeoutTicks - 1; ++t)
        rig.tick();
    rig.reply(u"IN5 EDID PART1 OK"_s); // just in time: the next part gets its own time-out
    rig.tick();
    EXPECT_EQ(rig.edid.part(), 2);
    for (int t = 1; t < EdidTransfer::kPartTimeoutTicks; ++t)
        rig.tick();
    EXPECT_EQ(rig.edid.step(), Step::WriteAck);
    rig.tick();
    EXPECT_EQ(rig.edid.step(), Step::Idle);
    EXPECT_EQ(rig.timeouts, QList<Transfer> { Transfer::InputWrite });
    EXPECT_EQ(rig.edid.statusText(rig.messages), u"Ошибка записи данных EDID на вход 5"_s);

    rig.edid.startOutputRead(6);
    for (int t = 0; t <= EdidTransfer::kReadTimeoutTicks; ++t)
        rig.tick();
    EXPECT_EQ(rig.timeouts.last(), Transfer::OutputRead);
    EXPECT_EQ(rig.edid.statusText(rig.messages),
        u"Ошибка чтения EDID с выхода 6. Возможно, к выходу не подключён дисплей"_s);

    rig.edid.startModeRead(1);
    for (int t = 0; t <= EdidTransfer::kModeTimeoutTicks; ++t)
        rig.tick();
    EXPECT_EQ(rig.timeouts.last(), Transfer::ModeRead);
    EXPECT_EQ(rig.edid.statusText(rig.messages), u"Ошибка чтения настроек"_s);
}

} // namespace
} // namespace qk
