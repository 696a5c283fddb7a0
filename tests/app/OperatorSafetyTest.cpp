// Take mode, output locks and undo in the running application against a simulated device on a
// fake clock: what is staged is drawn and sent only on take, locked rows carry a mark and are
// left out with a message, and undo puts the routing back.

#include "AppRig.h"

#include "SimCatalogue.h"
#include "SimDevice.h"
#include "app/ButtonBar.h"
#include "app/OperatorControls.h"
#include "config/ModelCatalogue.h"
#include "crosspoint/CrosspointLayout.h"
#include "crosspoint/CrosspointMetrics.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "i18n/Msg.h"
#include "operator/RoutingGate.h"
#include "operator/SwitchLog.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Model name looked up in the shipped catalogue and registered with the application; kMac
// identifies the single device both in the settings written below and in DeviceFilePath.
const QString kModel = u"QK-HM88M"_s;
const QString kMac = u"02:51:4B:00:00:21"_s;

// The application after its first full read of a simulated 8 x 8 device that answers at once.
class SafetyRig
{
public:
    SafetyRig()
    {
        // A failed catalogue load is only an EXPECT, so construction goes on and the failure shows
        // up through ready staying false or a later assertion.
        DeviceModel model;
        QString error;
        EXPECT_TRUE(LoadSimModel(test::shippedDataPath(CatalogueFileName()), kModel, &model, &error))
            << error.toStdString();
        device = std::make_unique<SimDevice>(model);
        // The device and its settings are put in place before start(), so they are already there
        // when the application launches.
        rig.addDevice({ u"Sim"_s, kModel, kMac, {} });
        rig.writeSettings({ u"PollConnection=0"_s }, { kMac });
        rig.start();
        // The repaint timer is stopped and the widget gets a fixed size, so cell rectangles stay
        // put between clickCell, cell and pixel.
        rig.crosspoint->setRepaintTimerRunning(false);
        rig.crosspoint->resize(900, 700);
        // Each time the wait helper pumps, the commands the application has written are answered
        // by the simulated device, which lets waits make progress.
        rig.wait.setOnPump([this] { pump(); });
        QObject::connect(rig.window.get(), &MainWindow::fullReadCompleted, rig.window.get(),
            [this] { m_fullRead = true; });
        // The m_inTick check stops the predicate from starting a second pollTick if it is
        // evaluated while one is still running.
        ready = rig.wait.waitUntil(
            [this] {
                if (!m_inTick)
                    tick();
                return m_fullRead;
            },
            10000);
        settle();
        // ready needs both the completed full read and a laid-out matrix, because the tests
        // address cells through the layout.
        ready = ready && !rig.crosspoint->layout().isEmpty();
        // Cleared so each test sees only the commands it caused.
        commands.clear();
    }

    void pump()
    {
        test::FakeTransport &tcp = rig.transports.tcp();
        // m_handled remembers how far tcp.writes was consumed, so each write is answered once
        // however often pump runs.
        while (m_handled < tcp.writes.size()) {
            // chopped(2) drops the two trailing terminator bytes, so commands compare equal to the
            // plain strings the tests use.
            const QString command = QString::fromLatin1(tcp.writes.at(m_handled++)).chopped(2);
            // Supervision probes still reach the device below; they are only kept out of the
            // record.
            if (command != u"GET SYS FACTORYDEVNAME"_s)
                commands.append(command);
            // An ignored command is recorded but gets no reply and no routing change.
            if (ignored.contains(command))
                continue; // the device leaves its routing as it is and says nothing
            for (const QString &reply : device->handleCommand(command))
                tcp.receive(reply.toLatin1() + "!\r");
        }
    }
    void tick()
    {
        m_inTick = true;
        rig.window->pollTick();
        m_inTick = false;
    }
    // Poll ticks until the routing is read again.
    void settle()
    {
        // A fixed count of 40 tick-and-pump rounds rather than a condition; RebuildMatrix
        // afterwards redraws the matrix from the state that was read.
        for (int k = 0; k < 40; ++k) {
            tick();
            pump();
        }
        rig.crosspoint->RebuildMatrix();
    }

    void clickCell(int input, int output)
    {
        const CrosspointLayout &l = rig.crosspoint->layout();
        // Inputs are columns and outputs are rows, so (5, 2) is the centre of input 5's column in
        // output 2's row.
        const QPoint at = rig.crosspoint->cellRect(l.columnOfInput(input), l.rowOfOutput(output)).center();
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            // The press carries LeftButton in its button state and the release carries none, as a
            // real click does.
            QMouseEvent event(type, at, rig.crosspoint->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(rig.crosspoint, &event);
        }
    }
    // Only a key press is sent, with no release.
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(rig.crosspoint, &press);
    }
    QAction *menuItem(const QString &name) const { return rig.window->findChild<QAction *>(name); }
    // grab renders the whole widget on each call, so this reads what is drawn now.
    QColor pixel(const QPoint &at) const { return rig.crosspoint->grab().toImage().pixelColor(at); }
    QRect cell(int input, int output) const
    {
        const CrosspointLayout &l = rig.crosspoint->layout();
        return rig.crosspoint->cellRect(l.columnOfInput(input), l.rowOfOutput(output));
    }
    RoutingGate &gate() { return rig.context->routingGate; }
    DeviceState &state() { return rig.context->session.state; }
    QString text(Msg id, const QString &arg) const { return rig.context->session.messages.text(id, arg); }

    test::AppRig rig;
    std::unique_ptr<SimDevice> device;
    bool ready = false;
    QStringList commands; // as the device received them, without the supervision's probes
    QStringList ignored; // commands the device does not carry out

private:
    bool m_fullRead = false;
    bool m_inTick = false;
    qsizetype m_handled = 0;
};

// Keeps the SET commands in the order they arrived and drops reads.
QStringList switches(const QStringList &commands)
{
    QStringList sets;
    for (const QString &c : commands) {
        if (c.startsWith(u"SET "_s))
            sets << c;
    }
    return sets;
}

TEST(OperatorSafety, TakeModeStagesDrawsAndSendsOneCommandPerInputOnEnter)
{
    SafetyRig r;
    ASSERT_TRUE(r.ready);
    ButtonBar &bar = *r.rig.window->buttonBar();
    // The take button stays hidden until take mode is on.
    EXPECT_TRUE(bar.takeButton()->isHidden());

    // Triggering the menu action must turn on the view's mode, check the toolbar button and store
    // TakeMode in the settings.
    r.menuItem(u"mnuTAKE_MODE"_s)->trigger();
    EXPECT_TRUE(r.rig.crosspoint->takeMode());
    EXPECT_TRUE(bar.takeModeButton()->isChecked());
    EXPECT_EQ(r.rig.context->session.settings.TakeMode, 1);

    // Input 5 is staged to outputs 4 and 2 and input 6 to output 1; nothing is sent yet.
    r.clickCell(5, 4);
    r.clickCell(5, 2);
    r.clickCell(6, 1);
    EXPECT_TRUE(switches(r.commands).isEmpty());
    EXPECT_FALSE(bar.takeButton()->isHidden());
    EXPECT_TRUE(bar.takeButton()->isEnabled());
    EXPECT_EQ(bar.takeButton()->text(), r.text(Msg::TakeStaged, u"3"_s));
    EXPECT_EQ(bar.cancelTakeButton()->text(), r.text(Msg::CancelStaged, u"3"_s));

    // Outlined, with the pending input in the cell.
    const CrosspointDecorations d = r.rig.crosspoint->decorations();
    ASSERT_EQ(d.staged.size(), 3);
    // Only one staged entry carries input 6, so the first entry is the one for output 1.
    EXPECT_EQ(d.staged.at(0).text, u"6"_s);
    const QRect staged = r.cell(5, 2);
    // One pixel inside the cell's left edge, at mid-height, carries the staged outline colour; the
    // unstaged cell (5, 3) must not.
    EXPECT_EQ(r.pixel({ staged.left() + 1, staged.center().y() }),
        CrosspointPainter::colour(crosspoint::kStagedColour));
    const QRect plain = r.cell(5, 3);
    EXPECT_NE(r.pixel({ plain.left() + 1, plain.center().y() }),
        CrosspointPainter::colour(crosspoint::kStagedColour));

    r.key(Qt::Key_Return);
    // One SET per input with its outputs comma-joined in ascending order, although output 4 was
    // staged before output 2.
    EXPECT_EQ(switches(r.commands), (QStringList { u"SET IN5 VIDEO OUT2,4"_s, u"SET IN6 VIDEO OUT1"_s }));
    EXPECT_TRUE(r.gate().stage().isEmpty());
    EXPECT_FALSE(bar.takeButton()->isEnabled());
    // Route is indexed by output number, so mid(1, 4) covers outputs 1 to 4: output 3 keeps input
    // 3 and the others hold what was staged.
    EXPECT_EQ(r.state().Route.mid(1, 4), (QList<int> { 6, 5, 3, 5 }));
    EXPECT_TRUE(r.rig.window->operatorControls()->lastMessage().isEmpty());

    // A route the device does not carry out is named in the status line.
    r.commands.clear();
    r.ignored = QStringList { u"SET IN8 VIDEO OUT4"_s };
    r.clickCell(8, 4);
    r.clickCell(8, 4); // staging it again changes nothing
    r.clickCell(2, 1);
    // Enter takes just as Return does. The commands come out ordered by input, IN2 before IN8,
    // although 8 was staged first.
    r.key(Qt::Key_Enter);
    EXPECT_EQ(switches(r.commands), (QStringList { u"SET IN2 VIDEO OUT1"_s, u"SET IN8 VIDEO OUT4"_s }));
    // The message names output 4, which the ignored command left unchanged.
    EXPECT_EQ(r.rig.window->operatorControls()->lastMessage(), r.text(Msg::RoutesNotTaken, u"4"_s));

    // Esc drops what was staged; nothing goes out.
    r.commands.clear();
    r.clickCell(7, 8);
    r.key(Qt::Key_Escape);
    EXPECT_TRUE(r.gate().stage().isEmpty());
    EXPECT_TRUE(r.rig.crosspoint->decorations().staged.isEmpty());
    // Return after Esc has nothing left to send.
    r.key(Qt::Key_Return);
    EXPECT_TRUE(switches(r.commands).isEmpty());

    // Leaving take mode switches at a click again.
    bar.takeModeButton()->click();
    EXPECT_FALSE(r.rig.crosspoint->takeMode());
    EXPECT_FALSE(r.menuItem(u"mnuTAKE_MODE"_s)->isChecked());
    // Outside take mode a single click sends at once.
    r.clickCell(7, 8);
    EXPECT_EQ(switches(r.commands), QStringList { u"SET IN7 VIDEO OUT8"_s });
}

TEST(OperatorSafety, ALockedRowIsMarkedAndLeftOutWithAMessage)
{
    SafetyRig r;
    ASSERT_TRUE(r.ready);
    CrosspointView &view = *r.rig.crosspoint;
    // Opens the context menu for output 3; it is hidden again before the lock action is triggered
    // directly.
    ASSERT_TRUE(view.openOutputMenu(3, view.mapToGlobal(QPoint(10, 10))));
    QAction *lock = view.outputMenu()->lockItem();
    ASSERT_TRUE(lock->isVisible());
    EXPECT_FALSE(lock->isChecked());
    view.outputMenu()->hide();
    lock->trigger();
    // The lock is stored in the per-device file as its own CRLF-delimited line.
    EXPECT_TRUE(
        test::readBytes(DeviceFilePath(r.rig.settingsPath, kMac)).contains("\r\nLockedOutputs=3\r\n"));

    const int row = view.layout().rowOfOutput(3);
    const QRect mark = CrosspointPainter::lockMarkRect(view.layout(), row);
    ASSERT_FALSE(mark.isEmpty());
    const QColor ink = CrosspointPainter::colour(crosspoint::kLockColour);
    // Samples the mark's centre column one pixel above its bottom edge; the same point on output
    // 4's row must not be in the lock colour.
    EXPECT_EQ(r.pixel({ mark.center().x(), mark.bottom() - 1 }), ink);
    const QRect free = CrosspointPainter::lockMarkRect(view.layout(), view.layout().rowOfOutput(4));
    EXPECT_NE(r.pixel({ free.center().x(), free.bottom() - 1 }), ink);

    // A click onto a locked output sends nothing and names that output.
    r.clickCell(7, 3);
    EXPECT_TRUE(switches(r.commands).isEmpty());
    EXPECT_EQ(r.rig.window->operatorControls()->lastMessage(), r.text(Msg::LockedOutputsSkipped, u"3"_s));

    // Staging refuses it too, with the same message.
    r.menuItem(u"mnuTAKE_MODE"_s)->trigger();
    r.clickCell(7, 3);
    EXPECT_TRUE(r.gate().stage().isEmpty());
}

TEST(OperatorSafety, AFrontPanelChangeThatCannotBeLoggedIsReported)
{
    SafetyRig r;
    ASSERT_TRUE(r.ready);
    // A file where the log's folder should be: no line can be written.
    ASSERT_TRUE(test::writeBytes(SwitchLogFolder(r.rig.settingsPath), "not a folder"));
    // The routing changes on the simulated device only, so the application learns of it on its
    // next read.
    r.device->handleCommand(u"SET IN5 VIDEO OUT2"_s); // at the front panel
    bool read = false;
    QObject::connect(
        r.rig.window.get(), &MainWindow::fullReadCompleted, r.rig.window.get(), [&] { read = true; });
    r.rig.context->session.sequencer.startFullRead();
    // Up to 400 tick-and-pump rounds, stopping as soon as the full read reports completion.
    for (int k = 0; k < 400 && !read; ++k) {
        r.tick();
        r.pump();
    }
    ASSERT_TRUE(read);
    // The state still follows the device even though the change could not be logged.
    EXPECT_EQ(r.state().Route.at(2), 5);
    const QString message = r.rig.window->operatorControls()->lastMessage();
    // Only the message's prefix is compared, since the empty argument stands in for whatever
    // detail follows.
    EXPECT_TRUE(message.startsWith(r.text(Msg::SwitchLogNotWritten, QString()))) << message.toStdString();
}

TEST(OperatorSafety, APresetRecallWarnsFirstWhenOutputsAreLocked)
{
    SafetyRig r;
    ASSERT_TRUE(r.ready);
    OperatorControls &controls = *r.rig.window->operatorControls();
    // With no locks the recall asks nothing and sends the scene load at once.
    controls.recallPreset(2);
    EXPECT_TRUE(r.rig.dialogs.shown().isEmpty());
    EXPECT_TRUE(r.commands.contains(u"SET SYS LOAD-SCENE 2"_s));

    r.commands.clear();
    ASSERT_TRUE(r.gate().locks().setLocked(2, true));
    ASSERT_TRUE(r.gate().locks().setLocked(6, true));
    // With outputs 2 and 6 locked, one dialog lists them; Cancel sends nothing, while Ok on the
    // next recall sends the load.
    r.rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    controls.recallPreset(3);
    ASSERT_EQ(r.rig.dialogs.shown().size(), 1);
    EXPECT_TRUE(r.rig.dialogs.shown().first().text.contains(u"2, 6"_s));
    EXPECT_TRUE(r.commands.isEmpty());
    r.rig.dialogs.setNextAnswer(DialogService::Answer::Ok);
    controls.recallPreset(3);
    EXPECT_TRUE(r.commands.contains(u"SET SYS LOAD-SCENE 3"_s));
}

TEST(OperatorSafety, UndoPutsTheLastSwitchBackAndRefusesAfterAnotherChange)
{
    SafetyRig r;
    ASSERT_TRUE(r.ready);
    QAction *undo = r.menuItem(u"mnuUNDO"_s);
    // Undo sits on the platform's standard shortcut and stays disabled until a switch has been
    // made.
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_FALSE(undo->isEnabled());
    const int before = r.state().Route.value(3);
    r.clickCell(7, 3);
    ASSERT_EQ(r.state().Route.value(3), 7);
    EXPECT_TRUE(undo->isEnabled());

    r.commands.clear();
    undo->trigger();
    // Undo sends output 3 back to the input it had before the click, and is then disabled: only
    // one step is kept.
    EXPECT_EQ(switches(r.commands), QStringList { u"SET IN%1 VIDEO OUT3"_s.arg(before) });
    EXPECT_EQ(r.state().Route.value(3), before);
    EXPECT_FALSE(undo->isEnabled());

    // Someone switches output 5 at the device after the program did.
    r.clickCell(2, 5);
    r.device->handleCommand(u"SET IN8 VIDEO OUT5"_s);
    // The device reports a front-panel switch on its own.
    r.rig.transports.tcp().receive("IN8 VIDEO OUT5!\r");
    ASSERT_EQ(r.state().Route.value(5), 8);
    r.commands.clear();
    // Undo refuses because output 5 no longer holds what the application put there; nothing is
    // sent and output 5 is named.
    undo->trigger();
    EXPECT_TRUE(switches(r.commands).isEmpty());
    EXPECT_EQ(r.rig.window->operatorControls()->lastMessage(), r.text(Msg::UndoRefused, u"5"_s));
}

} // namespace
} // namespace qk
