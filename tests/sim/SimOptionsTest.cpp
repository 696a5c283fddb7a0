/*
 * Checks ParseSimOptions on command lines given as string lists: defaults with no arguments,
 * values carried into SimOptions fields, and refusals whose error text names the offending option
 * or value. --help still parses successfully and is reported through the help flag, and
 * SimHelpText must mention every option listed in the last test.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

bool parse(QStringList args, SimOptions *o, QString *error, bool *help)
{
    // The parser takes a full argument list, so a program name is put first as on a real command
    // line.
    args.prepend(QStringLiteral("quillon-sim"));
    return ParseSimOptions(args, o, error, help);
}

} // namespace

TEST(SimOptions, DefaultsAreLoopback)
{
    SimOptions o;
    QString error;
    bool help = false;
    ASSERT_TRUE(parse({}, &o, &error, &help));
    EXPECT_TRUE(o.tcp.enabled);
    EXPECT_EQ(o.tcp.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(o.tcp.port, 2323);
    EXPECT_EQ(o.configUdp.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(o.configUdp.port, 1901);
    EXPECT_FALSE(o.udp.enabled);
    EXPECT_FALSE(o.pty);
    EXPECT_EQ(o.module.user, QByteArray("admin"));
    EXPECT_EQ(o.faults.dropRate, 0);
}

TEST(SimOptions, ValuesAreTaken)
{
    SimOptions o;
    QString error;
    bool help = false;
    // Any loopback address with port 0 is accepted for --tcp.
    ASSERT_TRUE(parse(
        { QStringLiteral("--model"), QStringLiteral("QK-HM88M"), QStringLiteral("--tcp"),
            QStringLiteral("127.0.0.2:0"), QStringLiteral("--udp"), QStringLiteral("127.0.0.1:4001"),
            QStringLiteral("--pty-link"), QStringLiteral("/tmp/x"), QStringLiteral("--seed"),
            QStringLiteral("9"), QStringLiteral("--drop"), QStringLiteral("0.25"), QStringLiteral("--baud"),
            QStringLiteral("9600"), QStringLiteral("--echo"), QStringLiteral("--mac"),
            QStringLiteral("00:1a:2B:3c:4d:5e"), QStringLiteral("--firmware"), QStringLiteral("3.7") },
        &o, &error, &help))
        << error.toStdString();
    EXPECT_EQ(o.modelName, QStringLiteral("QK-HM88M"));
    EXPECT_EQ(o.tcp.address, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(o.udp.port, 4001);
    // Giving only --pty-link still turns the pty on.
    EXPECT_TRUE(o.pty);
    EXPECT_EQ(o.faults.seed, 9u);
    EXPECT_DOUBLE_EQ(o.faults.dropRate, 0.25);
    EXPECT_EQ(o.faults.baud, 9600);
    EXPECT_TRUE(o.faults.echo);
    // Mixed-case hex with colons is read into six bytes.
    EXPECT_EQ(o.module.mac, QByteArray::fromHex("001A2B3C4D5E"));
    // "3.7" splits into major 3 and minor 7.
    EXPECT_EQ(o.device.versionMajor, 3);
    EXPECT_EQ(o.device.versionMinor, 7);
}

TEST(SimOptions, BadValuesAreRefusedWithTheirName)
{
    const struct
    {
        QStringList args;
        const char *mentions;
    } cases[] = {
        { { QStringLiteral("--tcp"), QStringLiteral("localhost:23") }, "--tcp" },
        { { QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:70000") }, "--tcp" },
        { { QStringLiteral("--udp"), QStringLiteral("127.0.0.1") }, "--udp" },
        { { QStringLiteral("--control"), QStringLiteral("0.0.0.0:5000") }, "loopback" },
        { { QStringLiteral("--drop"), QStringLiteral("1.5") }, "--drop" },
        { { QStringLiteral("--latency"), QStringLiteral("-1") }, "--latency" },
        { { QStringLiteral("--close-after"), QStringLiteral("0") }, "--close-after" },
        { { QStringLiteral("--mac"), QStringLiteral("00:11:22:33:44") }, "--mac" },
        { { QStringLiteral("--module-password"), QStringLiteral("toolong") }, "--module-password" },
        { { QStringLiteral("--firmware"), QStringLiteral("2") }, "--firmware" },
        { { QStringLiteral("--no-tcp") }, "no link" },
        { { QStringLiteral("--frobnicate") }, "frobnicate" },
        { { QStringLiteral("stray") }, "stray" },
    };
    // Each case must fail with an error containing its text: a host name instead of an address,
    // port 70000 past 65535, an address without port, a non-loopback control address, a rate above
    // 1, a negative latency, close-after 0, a five-byte MAC, an over-long password, a version
    // without minor part, TCP turned off with no other link, an unknown option and a stray word.
    for (const auto &c : cases) {
        SimOptions o;
        QString error;
        bool help = false;
        EXPECT_FALSE(parse(c.args, &o, &error, &help)) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << error.toStdString();
    }
}

TEST(SimOptions, HelpListsEveryOption)
{
    SimOptions o;
    QString error;
    bool help = false;
    // --help succeeds and sets the help flag rather than failing the parse.
    ASSERT_TRUE(parse({ QStringLiteral("--help") }, &o, &error, &help));
    EXPECT_TRUE(help);
    const QString text = SimHelpText();
    for (const char *name : { "--catalogue", "--model", "--tcp", "--udp", "--pty", "--pty-link",
             "--config-udp", "--seed", "--latency", "--jitter", "--drop", "--garbage", "--binary", "--split",
             "--echo", "--close-after", "--factory-name", "--baud", "--module-user", "--module-password" })
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
}
