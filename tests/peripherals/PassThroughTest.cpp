/*
 * Tests SendPassThrough, which turns typed text, plus optional CR and LF, into one SET PERIPH
 * RS232 command on a fake TCP link. It returns an outcome and echo text. Parameterised cases
 * compare the wire text with the hex byte echo. Other tests check that repeated sends don't pile
 * up line ends and that bad escapes are refused with their 1-based position before anything is
 * written. They also cover the empty and failed-open outcomes.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "peripherals/PassThrough.h"
#include "platform/SerialPortList.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct Rig
{
    Rig()
    {
        // TCP parameters make the link use the fake factory's tcp() transport, whose writes wire()
        // reads back.
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
    }
    // What went out on the wire, one framed command a line, "!\r" cut off.
    QStringList wire()
    {
        QStringList out;
        for (const QByteArray &w : factory.tcp().writes)
            out << QString::fromLatin1(w.chopped(2));
        return out;
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    DeviceCommands commands { sender, state };
};

// One send: the typed text, the CR and LF boxes, the expected command, the count of data bytes
// after unescaping, and their hex echo.
struct SendCase
{
    const char *name;
    QString typed;
    bool cr;
    bool lf;
    QString wire; // the command as written, without "!\r"
    int bytes;
    QString hex;
};

class PassThroughSend : public ::testing::TestWithParam<SendCase>
{
};

TEST_P(PassThroughSend, WritesOneCommandAndEchoesTheBytes)
{
    const SendCase &c = GetParam();
    Rig rig;
    // The baud text goes into the command right after port 0.
    const PassThroughResult r = SendPassThrough(rig.commands, u"9600"_s, c.typed, c.cr, c.lf, rig.messages);
    ASSERT_EQ(r.outcome, PassThroughResult::Outcome::Sent);
    EXPECT_EQ(rig.wire(), QStringList { c.wire });
    // The echo is a byte-count line, CR LF, then every byte as two hex digits and a space, the
    // last space included.
    EXPECT_EQ(r.echo, u"Передано %1 байтов:\r\n"_s.arg(c.bytes) + c.hex);
}

// Some characters, among them "!", "|" and blanks, travel as \xNN escapes, while escapes typed by
// the user pass through as typed. The byte count follows the unescaped data: "\xFFa\\\r" is four
// bytes, FF 61 5C 0D.
INSTANTIATE_TEST_SUITE_P(Texts, PassThroughSend,
    ::testing::Values(SendCase { "bang_cr_lf", u"ab!"_s, true, true,
                          u"SET PERIPH RS232 0 9600 ab\\x21\\x0D\\x0A"_s, 5, u"61 62 21 0D 0A "_s },
        // "|" would split the command in two.
        SendCase { "bar", u"a|b"_s, false, false, u"SET PERIPH RS232 0 9600 a\\x7Cb"_s, 3, u"61 7C 62 "_s },
        // The sender trims each command: blanks at the ends travel escaped.
        SendCase { "blanks", u"  on "_s, false, true, u"SET PERIPH RS232 0 9600 \\x20\\x20on\\x20\\x0A"_s, 6,
            u"20 20 6F 6E 20 0A "_s },
        SendCase { "escapes", u"\\xFFa\\\\\\r"_s, false, false, u"SET PERIPH RS232 0 9600 \\xFFa\\\\\\r"_s, 4,
            u"FF 61 5C 0D "_s },
        SendCase { "typed_line_ends", u"a\r\nb"_s, false, false, u"SET PERIPH RS232 0 9600 a\\x0D\\x0Ab"_s, 4,
            u"61 0D 0A 62 "_s }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PassThrough, KeepsTheTypedTextApartFromTheLineEnds)
{
    // The data is built afresh at every send: a second send carries one CR LF, not two.
    Rig rig;
    const QString typed = u"PWR ON"_s;
    SendPassThrough(rig.commands, u"9600"_s, typed, true, true, rig.messages);
    SendPassThrough(rig.commands, u"9600"_s, typed, true, true, rig.messages);
    // Both sends with CR and LF ticked write the same command, ending in exactly one \x0D\x0A.
    EXPECT_EQ(rig.wire(), QStringList(2, u"SET PERIPH RS232 0 9600 PWR ON\\x0D\\x0A"_s));
}

TEST(PassThrough, RefusesBadEscapesWithTheirPosition)
{
    const struct
    {
        QString typed;
        int position;
    } cases[] = {
        { u"ab\\"_s, 3 },
        { u"\\x4"_s, 1 },
        { u"ok\\xZ1"_s, 3 },
        { u"a\\qb"_s, 2 },
        { u"\\\\\\"_s, 3 },
        { u"\\x41\\n\\r\\\\\\t\\\""_s, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(FindBadEscape(c.typed), c.position);
        // A fresh rig per case, so wire() holds only this case's writes.
        Rig rig;
        const PassThroughResult r
            = SendPassThrough(rig.commands, u"9600"_s, c.typed, true, true, rig.messages);
        if (c.position == 0) {
            EXPECT_EQ(r.outcome, PassThroughResult::Outcome::Sent);
            continue;
        }
        // A refused send writes nothing and names the position in its echo.
        EXPECT_EQ(r.outcome, PassThroughResult::Outcome::BadEscape);
        EXPECT_TRUE(rig.wire().isEmpty());
        EXPECT_TRUE(r.echo.contains(QString::number(c.position))) << r.echo.toStdString();
    }
}

TEST(PassThrough, SaysSoWhenNothingWasWritten)
{
    Rig rig;
    // Empty text yields Nothing even with CR and LF ticked, so line ends alone are not sent.
    EXPECT_EQ(SendPassThrough(rig.commands, u"9600"_s, {}, true, true, rig.messages).outcome,
        PassThroughResult::Outcome::Nothing);
    // The next open fails, so the result is NotSent and the echo is just the not-sent message,
    // without a byte count.
    rig.factory.tcp().failNextOpen(u"refused"_s);
    const PassThroughResult r = SendPassThrough(rig.commands, u"9600"_s, u"x"_s, false, false, rig.messages);
    EXPECT_EQ(r.outcome, PassThroughResult::Outcome::NotSent);
    EXPECT_EQ(r.echo, rig.messages.text(Msg::PassThroughNotSent));
    EXPECT_FALSE(r.echo.contains(u"Передано"_s));
}

} // namespace
} // namespace qk
