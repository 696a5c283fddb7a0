// A click on the crosspoint against a simulated device on a fake clock: the switch is drawn as
// soon as its answer is stored, and a main poll tick that runs during the click's wait (both
// wait on ReplyRoute) neither loses an answer nor stalls the state read nor sends twice.

#include "AppRig.h"

#include "SimCatalogue.h"
#include "SimDevice.h"
#include "config/ModelCatalogue.h"
#include "crosspoint/CrosspointLayout.h"
#include "link/StateReadSequencer.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = StateReadSequencer::Step;

const QString kModel = u"QK-HM1616A"_s;
const QString kMac = u"02:51:4B:00:00:09"_s;
const QString kSwitch = u"SET IN7 VIDEO OUT3"_s;
const QString kRouteRead = u"GET SYS ROUTE-MATRIX"_s;

// The application after its first full read of a simulated device that answers every command
// replyDelayMs after it was written, in order. The main poll timer ticks every 50 ms of the
// fake clock, never inside its own tick (as Qt's timers).
class SwitchRig
{
public:
    explicit SwitchRig(bool pollConnection)
    {
        DeviceModel model;
        QString error;
        EXPECT_TRUE(LoadSimModel(test::shippedDataPath(CatalogueFileName()), kModel, &model, &error))
            << error.toStdString();
        device = std::make_unique<SimDevice>(model);
        rig.addDevice({ u"Sim"_s, kModel, kMac, {} });
        rig.writeSettings({ u"PollConnection="_s + (pollConnection ? u"1"_s : u"0"_s) }, { kMac });
        rig.start();
        rig.crosspoint->setRepaintTimerRunning(false);
        rig.wait.setOnPump([this] { pump(); });
        QObject::connect(rig.window.get(), &MainWindow::fullReadCompleted, rig.window.get(),
            [this] { m_fullRead = true; });
        ready = rig.wait.waitUntil([this] { return m_fullRead; }, 10000);
        runFor(200);
        rig.crosspoint->RebuildMatrix();
        // The simulator starts with a diagonal.
        ready = ready && state().Route.value(3) == 3 && picture(3, 3) == CellPicture::On;
    }

    void pump()
    {
        test::FakeTransport &tcp = rig.transports.tcp();
        while (m_handled < tcp.writes.size()) {
            const QString command = QString::fromLatin1(tcp.writes.at(m_handled++)).chopped(2);
            commands.append(command);
            for (const QString &reply : device->handleCommand(command))
                m_replies.append({ rig.wait.now() + replyDelayMs, reply.toLatin1() + "!\r" });
        }
        while (!m_replies.isEmpty() && m_replies.first().first <= rig.wait.now())
            tcp.receive(m_replies.takeFirst().second);
        if (rig.wait.now() >= m_nextTick && !m_inTick) {
            m_nextTick = rig.wait.now() + MainWindow::kPollInterval;
            m_inTick = true;
            rig.window->pollTick();
            m_inTick = false;
        }
    }

    void runFor(int ms)
    {
        rig.wait.waitUntil([] { return false; }, ms);
    }
    // Runs the clock until the next poll tick is ms away.
    void runToTickIn(int ms) { runFor(int(m_nextTick - rig.wait.now()) - ms); }
    // Runs the clock until the main poll has just sent command.
    void runUntilSent(const QString &command)
    {
        const qsizetype before = commands.size();
        ASSERT_TRUE(rig.wait.waitUntil([&] { return commands.lastIndexOf(command) >= before; }, 5000));
    }

    void clickCell(int input, int output)
    {
        const CrosspointLayout &l = rig.crosspoint->layout();
        const QPoint at = rig.crosspoint->cellRect(l.columnOfInput(input), l.rowOfOutput(output)).center();
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, rig.crosspoint->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(rig.crosspoint, &event);
        }
    }
    CellPicture picture(int input, int output) const
    {
        const CrosspointLayout &l = rig.crosspoint->layout();
        return l.picture(l.columnOfInput(input), l.rowOfOutput(output));
    }
    DeviceState &state() { return rig.context->session.state; }
    StateReadSequencer &sequencer() { return rig.context->session.sequencer; }

    // The commands since index from, without the supervision's probes.
    QStringList commandsFrom(qsizetype from) const
    {
        QStringList list = commands.mid(from);
        list.removeAll(u"GET SYS FACTORYDEVNAME"_s);
        return list;
    }

    test::AppRig rig;
    std::unique_ptr<SimDevice> device;
    bool ready = false;
    int replyDelayMs = 2;
    QStringList commands; // as the device received them

private:
    bool m_fullRead = false;
    qsizetype m_handled = 0;
    QList<std::pair<qint64, QByteArray>> m_replies;
    qint64 m_nextTick = 0;
    bool m_inTick = false;
};

TEST(SwitchTiming, TheSwitchIsDrawnWhenItsAnswerIsStoredBeforeTheNextPollTick)
{
    SwitchRig r(false);
    ASSERT_TRUE(r.ready);
    r.runToTickIn(30);
    const qint64 clickedAt = r.rig.wait.now();
    const qsizetype before = r.commands.size();
    r.clickCell(7, 3);
    EXPECT_EQ(r.commandsFrom(before), QStringList { kSwitch });
    // The wait ends with the answer, not at the end of a 100 ms step.
    EXPECT_EQ(r.rig.wait.now() - clickedAt, r.replyDelayMs);
    EXPECT_EQ(r.state().Route.value(3), 7);
    EXPECT_EQ(r.picture(7, 3), CellPicture::On);
    EXPECT_EQ(r.picture(3, 3), CellPicture::Empty);
}

TEST(SwitchTiming, APollTickDuringTheClicksWaitLosesNoAnswerAndSendsNothingTwice)
{
    // Where the click falls.
    enum Place {
        BeforeTick, // ms before a tick
        AfterRequest, // ms after the main poll sent `request`
        BeforeRoundTick, // ms before the tick that starts the next round of the background poll
    };
    struct Case
    {
        const char *what;
        bool pollConnection;
        int replyDelayMs;
        Place place;
        int ms;
        QString request;
    };
    const Case cases[] = {
        { "idle poll, the tick reads the routing during the wait", false, 30, BeforeTick, 10, {} },
        { "background poll, a tick during the wait", true, 30, BeforeTick, 10, {} },
        { "a round starts during the wait", true, 30, BeforeRoundTick, 10, {} },
        { "routing request out, both answers in one batch", true, 5, AfterRequest, 0, kRouteRead },
        { "routing request out, a tick during the wait", true, 60, AfterRequest, 0, kRouteRead },
        { "routing request out, its answer ends the click's wait", true, 20, AfterRequest, 10, kRouteRead },
        { "device name request out", true, 30, AfterRequest, 0, u"GET SYS DEVNAME"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SwitchRig r(c.pollConnection);
        ASSERT_TRUE(r.ready);
        r.replyDelayMs = c.replyDelayMs;
        switch (c.place) {
        case BeforeTick:
            r.runToTickIn(c.ms);
            break;
        case AfterRequest:
            r.runUntilSent(c.request);
            r.runFor(c.ms);
            break;
        case BeforeRoundTick:
            ASSERT_TRUE(r.rig.wait.waitUntil([&] { return r.sequencer().step() == Step::PauseEnd; }, 2000));
            r.runToTickIn(c.ms);
            break;
        }

        const qsizetype before = r.commands.size();
        const qint64 clickedAt = r.rig.wait.now();
        r.clickCell(7, 3);
        // The wait ends with the first answer on ReplyRoute, which may be the routing's.
        EXPECT_LE(r.rig.wait.now() - clickedAt, c.replyDelayMs);
        EXPECT_TRUE(r.rig.wait.waitUntil([&] { return r.state().Route.value(3) == 7; }, c.replyDelayMs));
        EXPECT_EQ(r.picture(7, 3), CellPicture::On) << "drawn when its answer is stored";

        // The state read reads the routing once, after the switch, and goes on.
        ASSERT_TRUE(r.rig.wait.waitUntil([&] { return r.state().RouteChanged == 0; }, 2000));
        r.runFor(100);
        const QStringList sent = r.commandsFrom(before);
        const std::string trace = sent.join(u" | "_s).toStdString();
        EXPECT_EQ(sent.count(kSwitch), 1) << trace;
        EXPECT_EQ(sent.count(kRouteRead), 1) << trace;
        const qsizetype routeRead = sent.indexOf(kRouteRead);
        EXPECT_GT(routeRead, sent.indexOf(kSwitch)) << trace;
        EXPECT_EQ(sent.indexOf(u"GET SYS DEVNAME"_s, routeRead), routeRead + 1) << trace;
        EXPECT_NE(r.sequencer().step(), Step::TimedOut);
        EXPECT_EQ(r.rig.context->session.link.parameters().LinkStatus, 0);
        EXPECT_EQ(r.picture(7, 3), CellPicture::On);
    }
}

} // namespace
} // namespace qk
