/*
 * Unit tests of Link on LinkRig's fake transports, fake clock and fake serial port list, grouped
 * by the method they drive: SelectLinkParameters, OpenLink for serial, TCP and UDP, WriteLink,
 * receiving, CloseLink, IndicateLinkState and SetMainPollRunning, plus ExchangeLog formatting.
 * Most tests build a fresh rig for each case, set LinkParameters directly and call one method.
 * They then read back the parameters, the exchange line, the opens and writes the fakes recorded,
 * or a log file in a TempHome. The fake wait service counts pumps and sleeps and advances its
 * clock by a fixed step per sleep, so the TCP connection wait can be checked in whole 20 ms steps.
 */
#include "LinkRig.h"

#include "link/ExchangeLog.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// A model default whose first field is tcp and whose fifth is 8000; the cases show its port is
// borrowed only when the kinds match and all five fields are present.
const QString kDefaultIp = u"tcp,192.168.0.247,255.255.0.0,192.168.0.1,8000"_s;

// Reads back the exchange log that the tests point at x.log in the temporary home.
QString logOf(const TempHome &home)
{
    return QString::fromUtf8(readBytes(home.file(u"x.log"_s)));
}

} // namespace

TEST(SelectLinkParameters, ConnectionStrings)
{
    // modelBaud and modelIp go into the selection beside the stored string; the remaining fields
    // are the parameters expected after the call.
    struct Case
    {
        QString text;
        QString modelBaud;
        QString modelIp;
        QString kind;
        int comPort;
        QString baud;
        QString host;
        int hostPort;
    };
    // Fields a case does not set keep the values the rig starts with: com 1 9600, host 1.1.1.1:99.
    const Case cases[] = {
        { u"com 3 19200"_s, u"9600"_s, {}, u"com"_s, 3, u"19200"_s, u"1.1.1.1"_s, 99 },
        { u"com 3"_s, u"115200"_s, {}, u"com"_s, 3, u"115200"_s, u"1.1.1.1"_s, 99 },
        { u"com 3 300"_s, u"57600"_s, {}, u"com"_s, 3, u"57600"_s, u"1.1.1.1"_s, 99 },
        { u"com 3"_s, {}, {}, u"com"_s, 3, u"9600"_s, u"1.1.1.1"_s, 99 },
        { u"com 3"_s, u"600"_s, {}, u"com"_s, 3, u"9600"_s, u"1.1.1.1"_s, 99 },
        { u"  COM   2   38400"_s, {}, {}, u"com"_s, 2, u"38400"_s, u"1.1.1.1"_s, 99 },
        { u"com"_s, {}, {}, u"com"_s, 0, u"9600"_s, u"1.1.1.1"_s, 99 },
        { u"com x 19200"_s, {}, {}, u"com"_s, 0, u"19200"_s, u"1.1.1.1"_s, 99 },
        { u"com 4x 19200"_s, {}, {}, u"com"_s, 4, u"19200"_s, u"1.1.1.1"_s, 99 },
        { u"com 3 fast"_s, u"4800"_s, {}, u"com"_s, 3, u"4800"_s, u"1.1.1.1"_s, 99 },
        // The port written in the string is kept.
        { u"tcp 10.0.0.5 4001"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 4001 },
        { u"tcp 10.0.0.5 65535"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 65535 },
        // Otherwise the model's default port, or 23.
        { u"tcp 10.0.0.5"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 8000 },
        { u"tcp 10.0.0.5 0"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 8000 },
        { u"tcp 10.0.0.5 65536"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 8000 },
        { u"tcp 10.0.0.5 -23"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 8000 },
        { u"tcp 10.0.0.5 40x1"_s, {}, kDefaultIp, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 8000 },
        { u"tcp 10.0.0.5"_s, {}, u"udp,1.2.3.4,255.0.0.0,1.2.3.1,8000"_s, u"tcp"_s, 1, u"9600"_s,
            u"10.0.0.5"_s, 23 },
        { u"tcp 10.0.0.5"_s, {}, u"tcp,1.2.3.4,255.0.0.0"_s, u"tcp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 23 },
        { u"TCP"_s, {}, {}, u"tcp"_s, 1, u"9600"_s, {}, 23 },
        // A UDP choice is read back as UDP, with the model's port only when its default is UDP.
        { u"udp 10.0.0.5 4001"_s, {}, {}, u"udp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 4001 },
        { u"UDP 10.0.0.5"_s, {}, u"udp,1.2.3.4,255.0.0.0,1.2.3.1,8000"_s, u"udp"_s, 1, u"9600"_s,
            u"10.0.0.5"_s, 8000 },
        { u"udp 10.0.0.5"_s, {}, kDefaultIp, u"udp"_s, 1, u"9600"_s, u"10.0.0.5"_s, 23 },
        // Nonsense selects no link.
        { u"serial 3"_s, {}, {}, {}, 1, u"9600"_s, u"1.1.1.1"_s, 99 },
    };
    // The rows show the rules by example. A speed in the text wins only if it is an accepted
    // value: 300 falls back to the model's 57600, and a model speed of 600 falls back to 9600. A
    // port takes its leading digits, so 4x gives 4 and x gives 0. A TCP port outside 1..65535 or
    // not numeric takes the model's default port when that default is a full TCP entry, and 23
    // otherwise.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        LinkRig rig;
        LinkParameters &p = rig.link.parameters();
        // Preset so the com rows can show that the host fields are left alone; a bare 'TCP' clears
        // the address.
        p.HostAddress = u"1.1.1.1"_s;
        p.HostPort = 99;
        // Every case passes non-empty text, and the results follow that text rather than the
        // stored 'com 9 9600'.
        rig.link.SelectLinkParameters(c.text, { true, u"com 9 9600"_s, c.modelBaud, c.modelIp }, rig.state);
        EXPECT_EQ(p.LinkKind, c.kind);
        EXPECT_EQ(p.ComPort, c.comPort);
        EXPECT_EQ(p.ComBaud, c.baud);
        EXPECT_EQ(p.HostAddress, c.host);
        EXPECT_EQ(p.HostPort, c.hostPort);
    }
}

TEST(SelectLinkParameters, EmptyTextTakesTheStoredStringAndResetsTheLink)
{
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    // Opened first so the test can show that selecting closes the link.
    rig.link.OpenLink();
    p.LinkStatus = 0;
    rig.state.ReplyFactoryDevName = u"QX-88"_s;
    rig.state.ReplyRoute = u"1 2"_s;
    rig.link.SelectLinkParameters({}, { true, u"tcp 10.1.1.1 4001"_s, {}, {} }, rig.state);
    EXPECT_EQ(p.LinkKind, u"tcp"_s);
    EXPECT_EQ(p.HostAddress, u"10.1.1.1"_s);
    EXPECT_EQ(p.HostPort, 4001);
    // Selecting drops the status back to 2 and clears the device's reply slots, the factory name
    // and route included.
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_TRUE(rig.state.ReplyFactoryDevName.isEmpty());
    EXPECT_TRUE(rig.state.ReplyRoute.isEmpty());

    DeviceModel model;
    model.combauds = { u"57600"_s, u"9600"_s, u"57600"_s };
    // No speed is written in 'com 4', so the port comes from the stored string and the speed from
    // the model's list, here 57600.
    rig.link.SelectLinkParameters({}, LinkSelection::of(u"com 4"_s, model), rig.state);
    EXPECT_EQ(p.ComPort, 4);
    EXPECT_EQ(p.ComBaud, u"57600"_s);
}

TEST(SelectLinkParameters, WithoutASelectedDeviceOnlyTheBookkeepingIsReset)
{
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.LinkStatus = 0;
    rig.state.ReplySize = u"8 8"_s;
    // With no device selected the text is not applied, so the rig's com 1 settings stay; the
    // status and reply slots are reset all the same.
    rig.link.SelectLinkParameters(u"tcp 10.0.0.5 4001"_s, { false, {}, {}, {} }, rig.state);
    EXPECT_EQ(p.LinkKind, u"com"_s);
    EXPECT_EQ(p.ComPort, 1);
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_TRUE(rig.state.ReplySize.isEmpty());
}

TEST(OpenLink, SerialPortsOpenByNumber)
{
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.ComBaud = u"19200"_s;
    p.ReceiveBuffer = u"half a reply"_s;
    // Port 1 is looked up in the fake port list, which gives /dev/fake1, and the speed text is
    // converted to the number 19200.
    rig.link.OpenLink();
    ASSERT_EQ(rig.factory.serial().opens.size(), 1);
    EXPECT_EQ(rig.factory.serial().opens.at(0).address, u"/dev/fake1"_s);
    EXPECT_EQ(rig.factory.serial().opens.at(0).baud, 19200);
    EXPECT_TRUE(p.LinkOpen);
    EXPECT_EQ(p.LinkStatus, 2);
    // Opening discards any half-received reply left in the receive buffer.
    EXPECT_TRUE(p.ReceiveBuffer.isEmpty());
}

TEST(OpenLink, SerialFailuresShowTheirTextAndSetTheErrorStatus)
{
    {
        LinkRig rig;
        rig.link.parameters().ComPort = 7;
        rig.link.OpenLink();
        // Port 7 is not in the fake list, so the open fails with this text and the transport
        // records no open.
        EXPECT_EQ(rig.link.exchangeLine(), u"COM: Serial port 7 not found"_s);
        EXPECT_EQ(rig.link.parameters().LinkStatus, 3);
        EXPECT_FALSE(rig.link.parameters().LinkOpen);
    }
    {
        LinkRig rig;
        rig.factory.serial().failNextOpen(u"Permission denied"_s);
        rig.link.OpenLink();
        EXPECT_EQ(rig.link.exchangeLine(), u"COM: Permission denied"_s);
        EXPECT_EQ(rig.link.parameters().LinkStatus, 3);
        // A command on a link that cannot be opened is dropped without a message of its own.
        rig.factory.serial().failNextOpen(u"Permission denied"_s);
        rig.sender.SendCommands(u"GET SYS SIZE"_s);
        EXPECT_TRUE(rig.written().isEmpty());
        EXPECT_EQ(rig.link.exchangeLine(), u"COM: Permission denied"_s);
    }
}

TEST(OpenLink, PortNumberZeroOpensNothingAndTheNextWriteFails)
{
    TempHome home;
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.ExchangeLogPath = home.file(u"x.log"_s);
    p.ComPort = 0;
    rig.link.OpenLink();
    // Port 0 counts as open without a transport being opened; the failure only shows at the first
    // write, which closes the link, sets status 3 and logs the error.
    EXPECT_TRUE(p.LinkOpen);
    EXPECT_TRUE(rig.factory.serial().opens.isEmpty());
    EXPECT_FALSE(rig.link.WriteLink(u"GET SYS SIZE!\r"_s));
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_EQ(rig.link.exchangeLine(), u"Port is not open"_s);
    EXPECT_TRUE(logOf(home).endsWith(u" error: Port is not open\r\n"_s));
}

TEST(OpenLink, TcpWaitsAboutTwoHundredMillisecondsForTheConnection)
{
    // connectAtPump is the pump on which the fake reports the connection; sleeps is how many waits
    // OpenLink made.
    struct Case
    {
        int connectAtPump; // 0 = never
        bool openFails;
        int sleeps;
        bool open;
        QString exchangeLine;
    };
    const QString failed = u"TCP/IP: Ошибка открытия сокета TCP (возможно, ресурс занят)"_s;
    const Case cases[] = {
        { 1, false, 1, true, {} },
        { 4, false, 4, true, {} },
        { 9, false, 9, true, {} },
        { 10, false, 10, false, failed }, // the tenth pass no longer looks
        { 0, false, 10, false, failed },
        { 0, true, 10, false, failed },
    };
    // OpenLink pumps, checks and sleeps up to ten times. A connection seen on pumps 1 to 9 stops
    // it after that many sleeps. One that comes on the tenth pump is no longer checked, so the
    // open fails after 200 ms, as do the rows where the connection never comes or the open itself
    // fails.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "connect at " << c.connectAtPump);
        LinkRig rig;
        LinkParameters &p = rig.link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 4001;
        FakeTransport &tcp = rig.factory.tcp();
        tcp.setConnectOnOpen(false);
        if (c.openFails)
            tcp.failNextOpen(u"Network unreachable"_s);
        // The hook runs on each pump, so the fake turns connected exactly at the chosen pump.
        rig.wait.setOnPump([&] {
            if (rig.wait.pumps() == c.connectAtPump)
                tcp.setConnected(true);
        });
        rig.link.OpenLink();
        ASSERT_EQ(tcp.opens.size(), 1);
        EXPECT_EQ(tcp.opens.at(0).address, u"127.0.0.1"_s);
        EXPECT_EQ(tcp.opens.at(0).port, 4001);
        EXPECT_EQ(rig.wait.sleeps(), c.sleeps);
        // Each sleep advances the fake clock by 20 ms, so 4 sleeps give 80 and 10 give 200.
        EXPECT_EQ(rig.wait.now(), 20 * c.sleeps);
        EXPECT_EQ(p.LinkOpen, c.open);
        // Every row leaves status 2, whether the connection came or not.
        EXPECT_EQ(p.LinkStatus, 2);
        EXPECT_EQ(rig.link.exchangeLine(), c.exchangeLine);
    }
}

TEST(OpenLink, UdpBindsThePortOrShowsWhyNot)
{
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.LinkKind = u"udp"_s;
    p.HostAddress = u"127.0.0.2"_s;
    p.HostPort = 4001;
    // Only the next open fails; the second OpenLink in this test binds.
    rig.factory.udp().failNextOpen(u"The bound address is already in use"_s);
    rig.link.OpenLink();
    EXPECT_EQ(rig.link.exchangeLine(), u"UDP/IP: The bound address is already in use"_s);
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_FALSE(p.LinkOpen);

    rig.link.OpenLink();
    EXPECT_TRUE(p.LinkOpen);
    // opens.at(1) is the second, successful attempt, and it binds HostPort.
    EXPECT_EQ(rig.factory.udp().opens.at(1).port, 4001);
    rig.sender.SendCommands(u"GET SYS SIZE|GET SYS IP"_s);
    // Each command goes out as its own write with '!\r' appended, which over UDP means one
    // datagram each.
    EXPECT_EQ(rig.factory.udp().writes, (QByteArrayList { "GET SYS SIZE!\r", "GET SYS IP!\r" }));
}

TEST(OpenLink, NoLinkKindOpensNothingAndWritesNothing)
{
    LinkRig rig;
    rig.link.parameters().LinkKind.clear();
    // Unlike a failed serial write, an empty kind neither closes the link nor changes the status;
    // the write is only refused.
    EXPECT_FALSE(rig.link.WriteLink(u"GET SYS SIZE!\r"_s));
    EXPECT_TRUE(rig.link.parameters().LinkOpen);
    EXPECT_EQ(rig.link.parameters().LinkStatus, 2);
    EXPECT_TRUE(rig.factory.allWrites().isEmpty());
}

TEST(WriteLink, AWriteErrorClosesTheLinkAndTheNextWriteReopensIt)
{
    TempHome home;
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.ExchangeLogPath = home.file(u"x.log"_s);
    // Set beforehand so the test can show that a failed write clears the outstanding probe mark.
    p.ProbeOutstanding = true;
    EXPECT_TRUE(rig.link.WriteLink(u"GET SYS SIZE!\r"_s));
    rig.factory.serial().failWrites(u"Broken pipe"_s);
    EXPECT_FALSE(rig.link.WriteLink(u"GET SYS IP!\r"_s));
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_FALSE(p.ProbeOutstanding);
    EXPECT_EQ(rig.link.exchangeLine(), u"Broken pipe"_s);
    EXPECT_TRUE(logOf(home).endsWith(u" error: Broken pipe\r\n"_s));

    // With the failure cleared, the next write reopens the port itself, which the second recorded
    // open shows.
    rig.factory.serial().failWrites({});
    EXPECT_TRUE(rig.link.WriteLink(u"GET SYS IP!\r"_s));
    EXPECT_EQ(rig.factory.serial().opens.size(), 2);
    EXPECT_EQ(p.LinkStatus, 2);
}

TEST(Receiving, TextGoesToTheSinkAtOnce)
{
    LinkRig rig;
    rig.link.OpenLink();
    // The link decodes the bytes before handing them to the sink; the empty receive after it adds
    // no text.
    rig.factory.serial().receive("SYS DEVNAME \xC7\xE0\xEB!\r");
    rig.factory.serial().receive({});
    EXPECT_EQ(rig.sink.texts, QStringList { u"SYS DEVNAME Зал!\r"_s });
}

TEST(Receiving, AHungUpLineIsClosedFromAQueuedCallLikeAFailedWrite)
{
    TempHome home;
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    p.ExchangeLogPath = home.file(u"x.log"_s);
    rig.link.OpenLink();
    rig.factory.serial().hangUp(u"Input/output error"_s);
    EXPECT_TRUE(p.LinkOpen); // not inside the transport's own report
    // The close is queued rather than done inside the transport's report, so it happens only once
    // the event loop runs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_EQ(rig.link.exchangeLine(), u"Input/output error"_s);
    EXPECT_TRUE(logOf(home).endsWith(u" error: Input/output error\r\n"_s));

    // News of a line that has been reopened since is stale.
    rig.link.OpenLink();
    rig.factory.serial().hangUp(u"Input/output error"_s);
    // By the time the queued call from the earlier hang-up runs, the line has been reopened, so
    // the link stays open with status 2.
    rig.link.OpenLink();
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.LinkOpen);
    EXPECT_EQ(p.LinkStatus, 2);
}

TEST(CloseLink, ResetsTheBookkeeping)
{
    LinkRig rig;
    LinkParameters &p = rig.link.parameters();
    rig.sender.SendCommands(u"GET SYS SIZE"_s);
    p.LinkStatus = 0;
    p.ProbeOutstanding = true;
    // CloseLink sets the status to 2 even from 0, and clears the probe mark and the exchange line.
    rig.link.CloseLink();
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_FALSE(p.ProbeOutstanding);
    EXPECT_TRUE(rig.link.exchangeLine().isEmpty());
    EXPECT_FALSE(rig.factory.serial().isConnected());
}

TEST(IndicateLinkState, LedAndTextByStatus)
{
    // Each row gives the status, whether a device is selected, a read progress and the
    // route-changed flag, with the LED and text expected.
    struct Case
    {
        int status;
        bool selected;
        int progress;
        bool routeChanged;
        LinkLed led;
        QString text;
    };
    const Case cases[] = {
        { 0, true, 0, false, LinkLed::Green, u"Связь в норме"_s },
        { 0, true, 38, false, LinkLed::Blue, u"Чтение состояния (38%)"_s },
        { 0, true, 0, true, LinkLed::Blue, u"Связь в норме"_s },
        { 0, false, 0, false, LinkLed::Green, u"Прибор не выбран"_s },
        { 1, true, 0, false, LinkLed::Grey, u"Нет связи с прибором"_s },
        { 1, false, 0, false, LinkLed::Grey, u"Прибор не выбран"_s },
        { 2, true, 1, false, LinkLed::Grey, u"Установка связи"_s },
        { 2, false, 0, false, LinkLed::Grey, u"Прибор не выбран"_s },
        { 3, true, 0, false, LinkLed::Red, u"Ошибка связи, проверьте настройки"_s },
        { 3, false, 0, false, LinkLed::Red, u"Прибор не выбран"_s },
    };
    // In every unselected row the text is the one for no device while the LED still follows the
    // status. Status 0 shows blue when the progress is above zero or the route changed, and only
    // the progress changes the text.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status);
        LinkRig rig;
        rig.link.parameters().LinkStatus = c.status;
        rig.link.IndicateLinkState(c.selected, c.progress, c.routeChanged);
        EXPECT_EQ(rig.link.indication(), (LinkIndication { c.led, c.text }));
    }

    // Any other status leaves the indicator as it is.
    LinkRig rig;
    rig.link.parameters().LinkStatus = 3;
    rig.link.IndicateLinkState(true, 0, false);
    // Status 7 is outside 0..3, so the red LED from status 3 remains.
    rig.link.parameters().LinkStatus = 7;
    rig.link.IndicateLinkState(true, 0, false);
    EXPECT_EQ(rig.link.indication().led, LinkLed::Red);
}

TEST(SetMainPollRunning, HandsTheLinkOverAndTakesItBack)
{
    LinkRig rig;
    int changes = 0;
    // Counts indicationChanged emissions; each of the two SetMainPollRunning calls must emit once.
    QObject::connect(&rig.link, &Link::indicationChanged, &rig.link, [&] { ++changes; });
    rig.link.OpenLink();
    // Turning the main poll off closes the link, shows a blue indication with its own text, and
    // pumps once while the fake clock moves 100 ms.
    rig.link.SetMainPollRunning(false);
    EXPECT_FALSE(rig.link.parameters().LinkOpen);
    EXPECT_EQ(rig.link.indication(), (LinkIndication { LinkLed::Blue, u"Режим настройки"_s }));
    EXPECT_EQ(rig.wait.pumps(), 1);
    EXPECT_EQ(rig.wait.now(), 100);

    // Turning it back on blanks the indication and waits another 100 ms, which brings the clock to
    // 200.
    rig.link.SetMainPollRunning(true);
    EXPECT_EQ(rig.link.indication(), (LinkIndication { LinkLed::Off, {} }));
    EXPECT_EQ(rig.wait.now(), 200);
    EXPECT_EQ(changes, 2);
}

TEST(ExchangeLog, AppendsOneStampedLinePerCall)
{
    const QDateTime when(QDate(2024, 5, 17), QTime(14, 3, 7));
    // formatLine writes the time as year-month-day hour:minute:second, then a space, the text and
    // CRLF.
    EXPECT_EQ(ExchangeLog::formatLine(when, u"send: GET SYS SIZE"_s),
        QByteArray("2024-05-17 14:03:07 send: GET SYS SIZE\r\n"));

    TempHome home;
    const QString path = home.file(u"x.log"_s);
    // The earlier content stays, and each append adds one line after it.
    writeBytes(path, "earlier\r\n");
    ExchangeLog::append(path, u"send: GET SYS SIZE"_s, when);
    ExchangeLog::append(path, u"reply: SYS SIZE 8 8"_s, when.addSecs(1));
    EXPECT_EQ(readBytes(path),
        QByteArray("earlier\r\n"
                   "2024-05-17 14:03:07 send: GET SYS SIZE\r\n"
                   "2024-05-17 14:03:08 reply: SYS SIZE 8 8\r\n"));

    // Failures are ignored: no path, a folder, a file in a missing folder.
    ExchangeLog::append({}, u"x"_s);
    ExchangeLog::append(home.path(), u"x"_s);
    ExchangeLog::append(home.file(u"missing/x.log"_s), u"x"_s);
    // Appending to a file in a missing folder does not create that folder.
    EXPECT_FALSE(QDir(home.file(u"missing"_s)).exists());
}
