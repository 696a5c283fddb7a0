/*
 * Drives WallEditorDialog through its widgets on a DeviceSession of its own, loaded from device
 * and settings files written into a temporary home. EditorRig opens the dialog, runs the initial
 * read and plays the device: each GET found among the new TCP writes gets its reply slot filled,
 * and the TVWALL request copies the rig's walls into the state. The tests cover selecting cells,
 * assigning and dragging outputs, bezel arrows, creating a wall, uploading from a snapshot, walls
 * the device did not take, rotation, and export and import through a file.
 */
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "i18n/ui/FormControls.h"
#include "session/DeviceSession.h"
#include "videowall/ui/WallEditorDialog.h"
#include "videowall/ui/WallPoolView.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = WallReadSequencer::Step;

const QString kMac = u"00:1A:2B:3C:4D:01"_s;

// The editor on a session of its own: an 8-output device reached over a fake TCP link whose
// answers the rig gives by filling the reply slots, as the parser would.
class EditorRig
{
public:
    EditorRig()
    {
        const QByteArray device = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=QK-HM88M\r\nMAC="
            + kMac.toUtf8() + "\r\nIP=127.0.0.1\r\ncom=0\r\nversion=1.0\r\nLastCONN=tcp 127.0.0.1 4001\r\n";
        // Writes the device file for kMac and a settings file naming it as the last device, which
        // loadConfiguration reads.
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, kMac), device));
        EXPECT_TRUE(test::writeBytes(
            settingsPath, "\xEF\xBB\xBF;user data\r\n\r\nLastDeviceMAC=" + kMac.toUtf8() + "\r\n"));
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
        DeviceState &s = session->state;
        // Every output shows its own input except output 1, which shows input 3.
        for (int o = 1; o <= s.OutputCount; ++o)
            s.Route[o] = o;
        s.Route[1] = 3;
    }

    WallEditorDialog &open(const QList<VideoWall> &deviceWalls)
    {
        walls = deviceWalls;
        dialog = std::make_unique<WallEditorDialog>(*session, dialogs);
        // load() starts the read; finishRead() completes it before the dialog is handed to the
        // test.
        dialog->load();
        finishRead();
        return *dialog;
    }

    // Ticks until the read (or upload and read) is over; the device answers every query and
    // reports `walls`.
    void finishRead(int limit = 600)
    {
        // The read or upload only advances on pollTick, and answering after each tick lets the
        // next request go out; the limit ends the loop if neither finishes.
        for (int n = 0; n < limit && (dialog->reader().reading() || dialog->uploading()); ++n) {
            dialog->pollTick();
            answer();
        }
    }

    void answer()
    {
        DeviceState &s = session->state;
        const QByteArrayList &writes = transports.tcp().writes;
        for (; seen < writes.size(); ++seen) {
            QString command = QString::fromLatin1(writes.at(seen));
            command.chop(2);
            sent.append(command);
            // SET commands are only recorded; the fake device takes them without a reply.
            if (!command.startsWith(u"GET"_s))
                continue;
            const QString key = command.section(u' ', 2, 2);
            if (key == u"TVWALL"_s) {
                // The table was started afresh at the read's start: the device reports its walls.
                for (qsizetype k = 1; k < walls.size() && k < s.Walls.size(); ++k)
                    s.Walls[k] = walls.at(k);
                s.ReplyTvWall = u"1"_s;
            } else if (key == u"MIRROR"_s) {
                s.ReplyMirror = u"0"_s;
            } else if (key == u"ROUTE-MATRIX"_s) {
                s.ReplyRoute = u"1"_s;
            } else if (key == u"MV-ENABLE"_s) {
                s.ReplyMvEnable = u"OFF"_s;
            }
        }
    }

    // sent keeps every command since the rig started, so an earlier size marks where a step began.
    QStringList sentSince(qsizetype from) const { return sent.mid(from); }

    template<typename T> T *child(const QString &name, int index = -1) const
    {
        // An index below 0 takes the first child of that name; otherwise the child whose
        // ControlIndex matches is taken. If none is found the test fails and null is returned.
        for (T *found : dialog->findChildren<T *>(name)) {
            if (index < 0 || ControlIndex(found) == index)
                return found;
        }
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }

    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<WallEditorDialog> dialog;
    QList<VideoWall> walls;
    qsizetype seen = 0;
    QStringList sent;
};

VideoWall wallOf(int id, int cols, int rows, const QString &outputs)
{
    VideoWall w;
    w.id = id;
    w.cols = cols;
    w.rows = rows;
    w.outputs = outputs;
    return w;
}

QList<VideoWall> deviceWalls(std::initializer_list<VideoWall> list)
{
    // Five slots; slot 0 stays empty and the listed walls fill from slot 1.
    QList<VideoWall> walls(5);
    qsizetype k = 1;
    for (const VideoWall &w : list)
        walls[k++] = w;
    return walls;
}

void choose(QComboBox *box, int position)
{
    box->setCurrentIndex(position);
    // setCurrentIndex alone does not emit activated, which is the signal the dialog handles as a
    // user choice.
    emit box->activated(position);
}

TEST(WallEditorDialog, ReadsTheWallsAndSelectsACellByClick)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 2, u"1,2,3,4"_s) }));
    EXPECT_FALSE(d.reader().reading());
    // The first defined wall is selected after the read.
    EXPECT_EQ(d.model().selected(), 1);
    WallPoolView *pool = d.pool();
    ASSERT_TRUE(pool->hasWall());
    ASSERT_EQ(pool->cells().size(), 4);
    // cells() is indexed from 0, so this is cell 1 on output 1, routed to input 3.
    EXPECT_EQ(pool->cells().at(0).input, 3);
    // Only the start is compared, as the status line may carry more text after the message.
    EXPECT_EQ(rig.child<QLabel>(u"labINFO"_s)->text().left(5),
        rig.session->messages.text(Msg::SettingsRead).left(5));
    EXPECT_EQ(rig.session->state.WallReadCount, 1);

    QTest::mouseClick(pool, Qt::LeftButton, {}, pool->cellPixelRect(3).center());
    EXPECT_EQ(pool->selectedCell(), 3);
    EXPECT_FALSE(rig.child<QFrame>(u"FrameQUAD"_s)->isHidden());
    // The list holds outputs from index 0, so output 3 is at index 2.
    EXPECT_EQ(rig.child<QComboBox>(u"lstOUTPUT"_s)->currentIndex(), 2); // output 3
}

TEST(WallEditorDialog, AssignsOutputsAndRefusesBusyOnes)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"5,6"_s), wallOf(2, 2, 1, u"7,8"_s) }));
    d.selectCell(1);
    QComboBox *outputs = rig.child<QComboBox>(u"lstOUTPUT"_s);
    choose(outputs, 5); // output 6 into cell 1
    // Output 6 moves from cell 2 to cell 1, leaving cell 2 without an output.
    EXPECT_EQ(d.model().wall(1).outputs, u"6,0"_s);
    EXPECT_EQ(d.pool()->cells().at(1).output, 0);
    // The apply button appears once there is an unsent change.
    EXPECT_FALSE(rig.child<QToolButton>(u"imgAPPLY"_s)->isHidden());

    choose(outputs, 6); // output 7 is in wall 2
    EXPECT_EQ(d.model().wall(1).outputs, u"6,0"_s);
    EXPECT_EQ(rig.child<QLabel>(u"labOUTPUT_BUSY"_s)->text(),
        rig.session->messages.text(Msg::OutputUsedByAnotherWall));
    // The refused choice is undone in the list as well as in the model.
    EXPECT_EQ(outputs->currentIndex(), 5);

    // An output dragged onto a cell is assigned to it.
    emit d.pool()->outputDropped(2, 1);
    EXPECT_EQ(d.model().wall(1).outputs, u"6,1"_s);
    // A drop also selects the cell it landed on.
    EXPECT_EQ(d.pool()->selectedCell(), 2);
}

TEST(WallEditorDialog, BezelArrowsChangeTheWallsBezels)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,2"_s) }));
    d.selectCell(1);
    // The cmdAR buttons share one name and differ by ControlIndex.
    QToolButton *up = rig.child<QToolButton>(u"cmdAR"_s, 0); // UBR
    QToolButton *down = rig.child<QToolButton>(u"cmdAR"_s, 6); // DBL
    ASSERT_EQ(ControlTag(up), u"UBR"_s);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(d.model().wall(1).bezel_right, 1);
    QTest::mouseClick(up, Qt::LeftButton, Qt::ControlModifier);
    // A control-click steps by 10.
    EXPECT_EQ(d.model().wall(1).bezel_right, 11);
    // The bezel field at index 0 follows the right bezel.
    EXPECT_EQ(rig.child<QLineEdit>(u"txtNUM_ENTRY_"_s, 0)->text(), u"11"_s);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(d.model().wall(1).bezel_left, 0); // kept in 0..255

    QLineEdit *left = rig.child<QLineEdit>(u"txtNUM_ENTRY_"_s, 3);
    left->setText(u"40"_s);
    emit left->editingFinished();
    EXPECT_EQ(d.model().wall(1).bezel_left, 40);
    // A typed value counts as a change to upload.
    EXPECT_TRUE(d.model().pending());
}

TEST(WallEditorDialog, CreateNeedsAProposalOfARealWall)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,2"_s) }));
    d.selectSlot(2);
    QPushButton *create = rig.child<QPushButton>(u"cmdCREATE"_s);
    // An empty slot has nothing to create until columns and rows are chosen.
    EXPECT_FALSE(create->isEnabled());
    choose(rig.child<QComboBox>(u"lstFIELD_COLS"_s), 0); // one column
    choose(rig.child<QComboBox>(u"lstFIELD_ROWS"_s), 0); // one row: no wall
    // One column by one row is not a wall.
    EXPECT_FALSE(create->isEnabled());
    choose(rig.child<QComboBox>(u"lstFIELD_ROWS"_s), 1); // two rows
    EXPECT_TRUE(create->isEnabled());
    // The proposal takes the first free outputs, 3 and 4, after wall 1's outputs 1 and 2.
    EXPECT_TRUE(rig.child<QLabel>(u"labOUTPUTS"_s)->text().endsWith(u": 3,4"_s));
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(d.model().wall(2).outputs, u"3,4"_s);
    // The new wall in slot 2 gets id 2000.
    EXPECT_EQ(d.model().wall(2).id, 2000);
    EXPECT_EQ(d.model().selected(), 2);
    EXPECT_TRUE(d.pool()->hasWall());
}

TEST(WallEditorDialog, UploadSendsFromItsSnapshotAndKeepsTheDialogOpenUntilTheRead)
{
    EditorRig rig;
    // Cell 2 has no output, so the wall is incomplete.
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,0"_s) }));
    const qsizetype before = rig.sent.size();
    QTest::mouseClick(rig.child<QPushButton>(u"cmdLOAD"_s), Qt::LeftButton);
    // check refuses the upload, and only an error dialog is shown.
    ASSERT_EQ(rig.dialogs.shown().size(), 1); // incomplete: refused, nothing sent
    EXPECT_EQ(rig.dialogs.shown().at(0).title, rig.session->messages.text(Msg::VideoWallsUploadError));
    EXPECT_FALSE(d.uploading());
    // Draining the writes shows the refused upload sent nothing.
    rig.answer();
    EXPECT_EQ(rig.sentSince(before), QStringList {});

    d.selectCell(2);
    // Index 1 is output 2.
    choose(rig.child<QComboBox>(u"lstOUTPUT"_s), 1);
    d.upload();
    ASSERT_TRUE(d.uploading());
    // OK stays disabled while the upload runs.
    EXPECT_FALSE(rig.child<QPushButton>(u"cmdOK"_s)->isEnabled());
    // Deleting the wall now changes nothing that is sent, and the dialog does not close.
    d.model().deleteSelected();
    // done() is ignored during the upload, so the result stays 0.
    d.done(QDialog::Accepted);
    EXPECT_TRUE(d.uploading());
    EXPECT_EQ(d.result(), 0);
    // The device takes the wall.
    rig.walls = deviceWalls({ wallOf(1, 2, 1, u"1,2"_s) });
    // Reporting each output's place tells refusedSlots that the wall was taken.
    rig.session->state.WallPlace[1] = u"1,1,1"_s;
    rig.session->state.WallPlace[2] = u"1,1,2"_s;
    rig.finishRead();
    const QStringList sent = rig.sentSince(before);
    ASSERT_GE(sent.size(), 3);
    // Input 3 comes from the route of output 1 when the upload started.
    EXPECT_EQ(sent.at(0), u"SET OUT1 TVWALL 1 1 1 2 1 1 0 0 0 0 3"_s);
    EXPECT_EQ(sent.at(1), u"SET OUT2 TVWALL 1 1 1 2 1 2 0 0 0 0 3"_s);
    EXPECT_TRUE(sent.contains(u"SET OUT WALL-INTERFACE 2 2 1"_s));
    // The upload ends with a fresh read of the walls.
    EXPECT_TRUE(sent.contains(u"GET OUT1 TVWALL"_s));
    EXPECT_FALSE(d.uploading());
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdOK"_s)->isEnabled());
    // The model is refilled from that read, so the slot deleted during the upload holds the wall
    // again.
    EXPECT_EQ(d.model().wall(1).outputs, u"1,2"_s);
    EXPECT_FALSE(rig.child<QLabel>(u"labINFO"_s)
                     ->text()
                     .contains(rig.session->messages.text(Msg::VideoWallsNotTaken, u"1"_s)));
}

TEST(WallEditorDialog, WallsTheDeviceDidNotTakeAreNamedInTheStatusLine)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({}));
    d.selectSlot(1);
    choose(rig.child<QComboBox>(u"lstFIELD_COLS"_s), 1);
    choose(rig.child<QComboBox>(u"lstFIELD_ROWS"_s), 0);
    // Slot 1 becomes a 2 x 1 wall.
    QTest::mouseClick(rig.child<QPushButton>(u"cmdCREATE"_s), Qt::LeftButton);
    ASSERT_TRUE(d.model().defined(1));
    d.upload();
    rig.finishRead(); // the device reports no wall
    // A slot the device did not take is cleared from the model and named in the status line.
    EXPECT_FALSE(d.model().defined(1));
    EXPECT_TRUE(rig.child<QLabel>(u"labINFO"_s)
                    ->text()
                    .endsWith(rig.session->messages.text(Msg::VideoWallsNotTaken, u"1"_s)));
}

TEST(WallEditorDialog, RotationOfACellWithoutOutputSendsNothing)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,0"_s) }));
    QComboBox *rotation = rig.child<QComboBox>(u"lstROT"_s);
    ASSERT_GT(rotation->count(), 1);
    const qsizetype before = rig.sent.size();
    d.selectCell(2);
    // Cell 2 has no output, so there is nothing to send the rotation to.
    choose(rotation, 1);
    rig.answer();
    EXPECT_EQ(rig.sentSince(before), QStringList {});
    d.selectCell(1);
    choose(rotation, 1);
    rig.answer();
    ASSERT_EQ(rig.sentSince(before).size(), 1);
    // The rotation goes to the cell's output as its MIRROR setting.
    EXPECT_TRUE(rig.sentSince(before).at(0).startsWith(u"SET OUT1 MIRROR "_s));
}

TEST(WallEditorDialog, ExportedWallsImportIntoAnotherEditor)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,2"_s), wallOf(2, 1, 2, u"5,6"_s) }));
    d.selectCell(1);
    // Index 0 is UBR: the right bezel becomes 1, which the import must bring back.
    QTest::mouseClick(rig.child<QToolButton>(u"cmdAR"_s, 0), Qt::LeftButton);
    const QString path = rig.home.file(u"walls.txt"_s);
    rig.dialogs.setNextText(path);
    QTest::mouseClick(rig.child<QPushButton>(u"cmdEXPORT"_s), Qt::LeftButton);
    ASSERT_EQ(rig.dialogs.asked().size(), 1);
    // Export asks for a file name to save to; with no file there yet, nothing else is shown.
    EXPECT_EQ(rig.dialogs.asked().at(0).kind, u"save"_s);
    EXPECT_TRUE(rig.dialogs.shown().isEmpty());

    EditorRig other;
    // A second rig with its own home and no walls on the device.
    WallEditorDialog &e = other.open(deviceWalls({}));
    other.dialogs.setNextText(path);
    QTest::mouseClick(other.child<QPushButton>(u"cmdIMPORT"_s), Qt::LeftButton);
    EXPECT_EQ(e.model().wall(1).outputs, u"1,2"_s);
    EXPECT_EQ(e.model().wall(1).bezel_right, 1);
    EXPECT_EQ(e.model().wall(2).outputs, u"5,6"_s);
    // Imported walls count as a change to upload and show in the pool.
    EXPECT_TRUE(e.model().pending());
    EXPECT_TRUE(e.pool()->hasWall());
    EXPECT_TRUE(other.dialogs.shown().isEmpty());
}

TEST(WallEditorDialog, ExportAsksBeforeReplacingAndReportsFilesItCannotUse)
{
    EditorRig rig;
    WallEditorDialog &d = rig.open(deviceWalls({ wallOf(1, 2, 1, u"1,2"_s) }));
    const QString path = rig.home.file(u"walls.txt"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    // Declining to replace keeps the old file.
    rig.dialogs.setNextText(path);
    // The question whether to replace the file is answered Cancel.
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    QTest::mouseClick(rig.child<QPushButton>(u"cmdEXPORT"_s), Qt::LeftButton);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).text, rig.session->messages.text(Msg::ConfirmReplaceFile));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));

    // A folder that does not exist: the write fails and says so.
    rig.dialogs.clear();
    rig.dialogs.setNextText(rig.home.file(u"missing/walls.txt"_s));
    QTest::mouseClick(rig.child<QPushButton>(u"cmdEXPORT"_s), Qt::LeftButton);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    // Only the ending is compared; the write error text closes the message.
    EXPECT_TRUE(rig.dialogs.shown().at(0).text.endsWith(rig.session->messages.text(Msg::FileWriteError)));

    // A file that cannot be read changes nothing and says so.
    rig.dialogs.clear();
    rig.dialogs.setNextText(rig.home.file(u"none.txt"_s));
    QTest::mouseClick(rig.child<QPushButton>(u"cmdIMPORT"_s), Qt::LeftButton);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_TRUE(rig.dialogs.shown().at(0).text.endsWith(rig.session->messages.text(Msg::FileReadError)));
    EXPECT_EQ(d.model().wall(1).outputs, u"1,2"_s);
    // A failed import leaves nothing pending.
    EXPECT_FALSE(d.model().pending());
}

} // namespace
} // namespace qk
