/*
 * Runs the multiviewer editor dialog end to end against a device played by the test. EditorRig
 * writes a device file and a settings file for one QK-HM88M, then loads a DeviceSession over a
 * fake TCP link. It answers each written request through the session's reply parser, so the
 * dialog's own read, preview and apply paths run. Each test opens the dialog with its read timer
 * stopped, drives the read with readTick until it ends, then clicks, drags or toggles controls. It
 * checks the stored windows, the change mask, the status text and the SET commands sent. Mouse
 * helpers send synthetic events straight to the preview widget.
 */
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "base/TextNumbers.h"
#include "config/DeviceRegistry.h"
#include "i18n/ui/FormControls.h"
#include "link/CommandText.h"
#include "multiviewer/MvModel.h"
#include "multiviewer/ui/MvDialog.h"
#include "multiviewer/ui/MvPreview.h"
#include "session/DeviceSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QString kMac = u"00:1A:2B:3C:4D:01"_s;

QString hexWord(int v)
{
    // Writes the high byte, then the low byte, each as two-digit upper-case hex, separated by a
    // space: 960 gives "03 C0".
    return u"%1 %2"_s.arg(v / 256, 2, 16, QChar(u'0')).arg(v % 256, 2, 16, QChar(u'0')).toUpper();
}

// The editor on a session of the test's own with a QK-HM88M on a fake link. The device is
// played here: each request written is answered through the session's reply parser, with
// multiviewer 2 on in the quad layout; SET commands are answered with their echo.
class EditorRig
{
public:
    EditorRig()
    {
        const QByteArray device = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=QK-HM88M\r\nMAC="
            + kMac.toUtf8() + "\r\nIP=127.0.0.1\r\ncom=0\r\nversion=1.0\r\nLastCONN=tcp 127.0.0.1 23\r\n";
        // Both files start with a UTF-8 byte order mark and use CRLF line ends. The settings file
        // names the same MAC as its last device.
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, kMac), device));
        EXPECT_TRUE(test::writeBytes(
            settingsPath, "\xEF\xBB\xBF;user data\r\n\r\nLastDeviceMAC=" + kMac.toUtf8() + "\r\n"));
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
        // Whenever the session waits for a reply, the fake pump answers everything written so far.
        wait.setOnPump([this] { answer(); });
    }

    MvDialog &open(int mv, int window)
    {
        dialog = std::make_unique<MvDialog>(*session, dialogs, mv, window);
        dialog->load();
        // With the timer stopped, only read() advances the read, one readTick at a time.
        dialog->readTimer().stop();
        dialog->show();
        return *dialog;
    }

    // Runs the read to its end.
    void read()
    {
        // Each tick may write a request, which is answered at once; 200 ticks bound a read that
        // never finishes.
        for (int k = 0; k < 200 && dialog->reader().reading(); ++k) {
            dialog->readTick();
            answer();
        }
        ASSERT_FALSE(dialog->reader().reading());
    }

    void answer()
    {
        const QByteArrayList &writes = transports.tcp().writes;
        // seen counts the writes already handled, so each command is answered exactly once. The
        // trailing "!\r" is stripped here and added back to the reply.
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            command.chop(2);
            sent.append(command);
            const QString reply = replyTo(command);
            if (!reply.isEmpty())
                session->parser.ParseReplies(reply + u"!\r"_s);
        }
    }

    QString replyTo(const QString &command)
    {
        const QStringList w = command.split(u' ');
        // A SET is answered with its echo, the command without its leading "SET ".
        if (w.value(0) == u"SET"_s)
            return command.mid(4);
        const QString out = w.value(1);
        const QString key = w.value(2);
        const int o = out.mid(3).toInt();
        // The route matrix goes straight into the state and gets no reply text.
        if (key == u"ROUTE-MATRIX"_s) {
            session->state.ReplyRoute = u"1"_s;
            return {};
        }
        if (key == u"MV-ENABLE"_s)
            return u"%1 MV-ENABLE %2"_s.arg(out, o >= 5 ? u"ON"_s : u"OFF"_s);
        if (key == u"MV-AUDIOSRC"_s)
            return out + u" MV-AUDIOSRC WIN1"_s;
        if (key == u"TVWALL"_s)
            return out + u" TVWALL 0 0 1 1 1 1 0 0 0 0"_s;
        if (key == u"OUT-SIGNAL"_s)
            return out + u" OUT-SIGNAL @1920x1080p60"_s;
        const int k = key.right(1).toInt();
        if (key.startsWith(u"MV-SHOWWIN"_s))
            return u"%1 %2 ON"_s.arg(out, key);
        // The layer is 5 - k, so window 1 sits on top at layer 4 and window 4 at layer 1.
        if (key.startsWith(u"LAYER-WIN"_s))
            return u"%1 %2 %3"_s.arg(out, key).arg(5 - k);
        if (key.startsWith(u"MV-VIEWWIN"_s)) {
            // The view geometry is the quad layout's rectangle for window k, sent as four hex
            // words; for window 2 that is 960, 0, 960, 540.
            const QRect r = MvModel::LayoutRects(MvModel::Layout::Quad, {}).at(k - 1);
            return u"%1 %2 %3 %4 %5 %6"_s.arg(
                out, key, hexWord(r.x()), hexWord(r.y()), hexWord(r.width()), hexWord(r.height()));
        }
        if (key.startsWith(u"MV-CROPWIN"_s))
            return u"%1 %2 00 00 64 64"_s.arg(out, key);
        return {};
    }

    QStringList takeSent()
    {
        // Pending writes are answered first, so the list also holds commands written since the
        // last answer.
        answer();
        QStringList list = sent;
        sent.clear();
        return list;
    }

    MvWindow window(int w) const
    {
        MvWindow v;
        // Reads window w from the state for output index 5, the output the read selects for
        // multiviewer 2.
        MvModel::LoadWindow(session->state, 5, w, {}, v);
        return v;
    }

    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<MvDialog> dialog;
    qsizetype seen = 0;
    QStringList sent;
};

void mouse(QWidget *w, QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A move carries no button and a release no held buttons; a press and a move hold the left
    // button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget *w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, from, mods);
    // Moving through the midpoint makes the preview see a drag before the release.
    mouse(w, QEvent::MouseMove, (from + to) / 2, mods);
    mouse(w, QEvent::MouseMove, to, mods);
    mouse(w, QEvent::MouseButtonRelease, to, mods);
}

// The centre of window w in the preview's own pixels.
QPointF centreOf(const MvPreview *p, const MvWindow &v)
{
    return MvPreview::toWidget(p->geometry().frameOf(v)).center();
}

TEST(MvDialog, ReadsTheMultiviewerAndShowsItsWindows)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 3);
    rig.read();
    EXPECT_EQ(rig.session->state.SelectedOutput, 5);
    EXPECT_EQ(d.currentWindow(), 3);
    EXPECT_TRUE(rig.dialog->findChild<QWidget *>(u"FrameMV"_s)->isVisible());
    EXPECT_FALSE(rig.dialog->findChild<QWidget *>(u"selON"_s)->isEnabled()); // locked
    EXPECT_EQ(d.preview()->selected(), 3);
    // Window 2 is shown on layer 3, with the quad's upper-right rectangle and the 0,0,100,100 crop
    // from the fake answers.
    EXPECT_EQ(rig.window(2), (MvWindow { true, 3, 960, 0, 960, 540, 0, 0, 100, 100 }));
    // The status label shows the read-done message in the language the session applied.
    EXPECT_EQ(rig.dialog->findChild<QLabel *>(u"labINFO"_s)->text(), u"Настройки считаны"_s);
    EXPECT_FALSE(d.changes().pending());
}

TEST(MvDialog, DragMovesTheSelectedWindowAndMarksIt)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 1);
    rig.read();
    MvPreview *p = d.preview();
    // Shift: no snapping, so the window lands where the pointer leaves it.
    const QPointF from = centreOf(p, rig.window(1));
    drag(p, from, from + QPointF(40, 20), Qt::ShiftModifier);
    const MvWindow moved = rig.window(1);
    // Shift turns snapping off. 40 widget pixels are 600 preview units, and 600 x 1920 / 6915 =
    // 166.6, which rounds to 167 output pixels.
    EXPECT_EQ(moved.X, RoundHalfEven(40 * 15 * 1920.0 / 6915));
    EXPECT_EQ(moved.LX, 960);
    // 0x1000 for the moved position, ORed with window number 1.
    EXPECT_EQ(d.changes().value(), 0x1001);
    EXPECT_TRUE(rig.dialog->findChild<QLabel *>(u"imgAPPLY"_s)->isVisible());

    rig.takeSent();
    d.apply();
    // Apply sends a single SET for window 1's view geometry and clears the pending changes.
    EXPECT_EQ(rig.takeSent(), QStringList { CommandText::SetOutMvViewWin(5, 1, moved.X, moved.Y, 960, 540) });
    EXPECT_FALSE(d.changes().pending());
}

TEST(MvDialog, ResizeAtTheCornerKeepsTheShapeAndSnapsToTheOtherWindows)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 1);
    rig.read();
    MvPreview *p = d.preview();
    // Make window 1 a tall one first through the typed boxes' model: 270 x 540.
    MvWindow tall = rig.window(1);
    tall.LX = 270;
    MvModel::StoreWindow(rig.session->state, 5, 1, tall);
    d.redraw();
    const QRectF r = MvPreview::toWidget(p->geometry().frameOf(tall));
    // The drag starts 2 pixels inside the bottom-right corner and pulls four times as far down as
    // right. The larger factor scales both sides, which keeps the 1:2 shape.
    drag(p, r.bottomRight() - QPointF(2, 2), r.bottomRight() + QPointF(10, 40), Qt::ShiftModifier);
    const MvWindow bigger = rig.window(1);
    EXPECT_GT(bigger.LY, 540);
    EXPECT_NEAR(double(bigger.LX) / bigger.LY, 0.5, 0.02);
    EXPECT_EQ(d.changes().value(), 0x2001);

    // Without Shift the right edge of window 1 snaps to window 2's left edge.
    MvWindow near = rig.window(1);
    near.LX = 940;
    near.LY = 300;
    MvModel::StoreWindow(rig.session->state, 5, 1, near);
    d.redraw();
    const QRectF n = MvPreview::toWidget(p->geometry().frameOf(near));
    // Four widget pixels, 60 preview units or about 17 output pixels, move the right edge from 940
    // to about 957. That is within snapping distance of window 2's left edge at 960.
    drag(p, QPointF(n.right() - 3, n.top() + 20), QPointF(n.right() + 1, n.top() + 20));
    EXPECT_EQ(rig.window(1).LX, 960);
}

TEST(MvDialog, ClickSelectsTheHigherLayer)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 4);
    rig.read();
    MvPreview *p = d.preview();
    // Window 2 (layer 3) moved onto window 1 (layer 4, on top): a click there selects window 1.
    MvWindow two = rig.window(2);
    two.X = 0;
    MvModel::StoreWindow(rig.session->state, 5, 2, two);
    d.redraw();
    // A press and release without movement only selects, so nothing becomes pending.
    mouse(p, QEvent::MouseButtonPress, centreOf(p, two));
    mouse(p, QEvent::MouseButtonRelease, centreOf(p, two));
    EXPECT_EQ(d.currentWindow(), 1);
    EXPECT_FALSE(d.changes().pending());
}

TEST(MvDialog, LeavingWithPendingChangesAsksAndPutsTheReadValuesBack)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 1);
    rig.read();
    const MvWindow before = rig.window(1);
    // The picture-in-picture button rewrites the windows in the state at once, clearing the
    // visibility at index 7 before anything is sent.
    rig.dialog->findChild<QPushButton *>(u"cmdLAYOUT_PIP"_s)->click();
    ASSERT_TRUE(d.changes().pending());
    EXPECT_EQ(rig.session->state.MvShowWin[7], QString());

    // With Cancel as the answer to the question, done leaves the editor open and the changes still
    // pending.
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    d.done(QDialog::Accepted);
    EXPECT_TRUE(d.isVisible()); // Cancel: the editor stays
    ASSERT_EQ(rig.dialogs.shown().size(), 1);

    // The next done closes the editor and puts the values read from the device back into the
    // state.
    d.done(QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rig.window(1), before);
    EXPECT_EQ(rig.session->state.MvShowWin[7], u"ON"_s);
    // Nothing was uploaded.
    for (const QString &c : rig.takeSent())
        EXPECT_FALSE(c.startsWith(u"SET"_s)) << c.toStdString();
}

TEST(MvDialog, ArrowsAndTheCropBoxEditTheCurrentWindow)
{
    EditorRig rig;
    MvDialog &d = rig.open(2, 2);
    rig.read();
    // Arrow 14 is "UX": one step at the press, and X never passes W - LX.
    const QList<QToolButton *> arrows = rig.dialog->findChildren<QToolButton *>(u"cmdAR"_s);
    QToolButton *right = nullptr;
    for (QToolButton *b : std::as_const(arrows))
        right = ControlTag(b) == u"UX"_s ? b : right;
    ASSERT_NE(right, nullptr);
    // Emitting pressed and then released gives only the single step taken at the press.
    right->pressed();
    right->released();
    EXPECT_EQ(rig.window(2).X, 960); // window 2 already touches the right edge
    // The position flag is set for window 2 even though X could not grow past 1920 - 960.
    EXPECT_EQ(d.changes().value(), 0x1002);

    // Crop on from the whole picture keeps the box checked and its frame shown.
    auto *crop = rig.dialog->findChild<QCheckBox *>(u"chkCROP"_s);
    crop->setChecked(true);
    EXPECT_TRUE(crop->isChecked());
    EXPECT_TRUE(rig.dialog->findChild<QWidget *>(u"FrameCROP"_s)->isVisible());
    // 0x8000 joins the position flag once cropping is turned on.
    EXPECT_EQ(d.changes().value(), 0x9002);
    crop->setChecked(false);
    // Turning crop off stores a zero crop, which apply sends as four zero bytes for OUT6 window 2.
    EXPECT_EQ(rig.session->state.MvCropWin[6], u"0,0,0,0"_s);
    rig.takeSent();
    d.apply();
    EXPECT_TRUE(rig.takeSent().contains(u"SET OUT6 MV-CROPWIN2 00 00 00 00"_s));
}

TEST(MvDialog, SwitchingOnOverAWallIsRefusedAndSendsNothing)
{
    EditorRig rig;
    // Opening with 0, 0 lands on multiviewer 1.
    MvDialog &d = rig.open(0, 0);
    rig.read();
    ASSERT_EQ(d.currentMv(), 1);
    // Puts a wall placement on output index 3 before the on box is checked.
    rig.session->state.WallPlace[3] = u"1,1,2"_s;
    rig.takeSent();
    rig.dialog->findChild<QCheckBox *>(u"selON"_s)->setChecked(true);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    // The refusal message names outputs 1-4, the box goes back to unchecked and no command is
    // written.
    EXPECT_TRUE(rig.dialogs.shown().first().text.contains(u"1-4"_s));
    EXPECT_FALSE(rig.dialog->findChild<QCheckBox *>(u"selON"_s)->isChecked());
    EXPECT_TRUE(rig.takeSent().isEmpty());
}

} // namespace
} // namespace qk
