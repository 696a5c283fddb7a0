/*
 * Tests the settings dialog pages of one device session on fake transports, files, dialogs and
 * wait service. PagesRig writes a device file and a user file into a temporary home, loads a
 * DeviceSession and a SettingsDialog, and stops the dialog's read timer so reads move only when a
 * test calls readTick. readThrough ticks the reader and feeds every GET back as the device's reply
 * from the answers table; sent() returns the writes since its last call that are not queries. The
 * tests check what the common, input and output pages show after a read, which SET commands each
 * control writes, the confirmation prompts, how names are cut and stored, and how the user
 * resolution form clamps sizes.
 */
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "session/DeviceSession.h"
#include "settings/ui/DevicePageWidgets.h"
#include "settings/ui/SettingsDialog.h"
#include "settings/ui/UserResolutionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The same identifier names the device file and is written as LastDeviceMAC in the user file,
// which ties the session to this device's record.
const QString kMac = u"00:1A:2B:3C:4D:01"_s;

// What the scripted device answers, by the last word of the query.
QMap<QString, QString> defaultAnswers()
{
    // The reply for each query, picked by the last word of the query; BACKUP ON with BACKUP-PORT 3
    // sets up the reserve page, and the "@" answers for the signals are what the pages turn into
    // their shown texts.
    return {
        { u"VERSION"_s, u"2.14"_s },
        { u"AUDIO"_s, u"ANALOG"_s },
        { u"IN-SIGNAL"_s, u"@NO-SIGNAL"_s },
        { u"OUT-SIGNAL"_s, u"@1280x720p60"_s },
        { u"RESO-USER"_s, u"1280 1024"_s },
        { u"VKA"_s, u"BLUE"_s },
        { u"OUT-TYPE"_s, u"DVI"_s },
        { u"MIRROR"_s, u"90"_s },
        { u"TSP"_s, u"0"_s },
        { u"BIND"_s, u"OFF"_s },
        { u"BACKUP"_s, u"ON"_s },
        { u"BACKUP-PORT"_s, u"3"_s },
        { u"IR"_s, u"OFF"_s },
        { u"PANEL-LOCK"_s, u"ON"_s },
        { u"SN"_s, u"SN-1"_s },
    };
}

// The settings dialog of one known device (8 inputs, 8 outputs) on fake transports.
class PagesRig
{
public:
    explicit PagesRig(const QString &model = u"QK-HM88M"_s, const QString &extraLines = {})
    {
        // The model name and extraLines go into the device file, so a test can pick another model
        // or add keys such as UserReso.
        const QByteArray text = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=" + model.toUtf8()
            + "\r\nMAC=" + kMac.toUtf8()
            + "\r\nIP=127.0.0.1\r\ncom=0\r\nversion=1.0\r\nLastCONN=tcp 10.0.0.5 4001\r\n"
            + extraLines.toUtf8();
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, kMac), text));
        EXPECT_TRUE(test::writeBytes(
            settingsPath, "\xEF\xBB\xBF;user data\r\n\r\nLastDeviceMAC=" + kMac.toUtf8() + "\r\n"));
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
        dialog = std::make_unique<SettingsDialog>(*session, dialogs, test::shippedDataPath(QString()));
        dialog->load();
        // With the timer stopped, no read runs on its own, and every read step comes from readTick
        // calls in the test.
        dialog->readTimer().stop();
    }

    template<typename T> T *child(const QString &name) const
    {
        // Looks the widget up by object name; when it is missing, a failure is recorded and null
        // is returned.
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Ticks until the read is through, answering each query as the device would.
    void readThrough()
    {
        // Tick 0 always runs, so a read is begun even when the reader is not yet reading; the cap
        // of 100 ends a read that never finishes.
        for (int tick = 0; tick < 100 && (tick == 0 || dialog->reader().reading()); ++tick) {
            dialog->readTick();
            QByteArrayList &writes = transports.tcp().writes;
            for (; m_answered < writes.size(); ++m_answered) {
                // The "!\r" terminator is removed and only GET queries are answered; the reply
                // repeats the target and key and adds the answer, so "GET OUT1 MIRROR" gets "OUT1
                // MIRROR 90!\r".
                const QString command = QString::fromLatin1(writes.at(m_answered)).remove(u"!\r"_s);
                if (!command.startsWith(u"GET "_s))
                    continue;
                const QString what = command.mid(4);
                transports.tcp().receive(
                    (what + u' ' + answers.value(what.section(u' ', -1)) + u"!\r"_s).toUtf8());
            }
        }
        // These ASSERTs return from this helper only; the calling test goes on and keeps the
        // recorded failure.
        ASSERT_FALSE(dialog->reader().reading());
        ASSERT_EQ(dialog->reader().stateMessage(), Msg::SettingsRead);
    }

    // The commands written since the last call that are not queries.
    QStringList sent()
    {
        QStringList lines;
        QByteArrayList &writes = transports.tcp().writes;
        for (; m_seen < writes.size(); ++m_seen) {
            // Terminators are removed first so each entry compares equal to the plain command
            // text.
            const QString line = QString::fromLatin1(writes.at(m_seen)).remove(u"!\r"_s);
            if (!line.startsWith(u"GET "_s))
                lines.append(line);
        }
        // Moving the answer cursor up to the seen cursor stops a later readThrough from answering
        // writes that sent() has already taken.
        m_answered = std::max(m_answered, m_seen);
        return lines;
    }

    void choose(const QString &list, const QString &key)
    {
        QComboBox *box = child<QComboBox>(list);
        // Items are matched by their data key, not by their label; findData gives -1 for an
        // unknown key, which the ASSERT below reports.
        box->setCurrentIndex(box->findData(key));
        ASSERT_GE(box->currentIndex(), 0) << key.toStdString();
    }

    DeviceRecord &record() { return *session->registry.selectedRecord(); }
    QString storedFile() const
    {
        return QString::fromUtf8(test::readBytes(DeviceFilePath(settingsPath, kMac)));
    }

    QMap<QString, QString> answers = defaultAnswers();
    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<SettingsDialog> dialog;

private:
    qsizetype m_answered = 0;
    qsizetype m_seen = 0;
};

TEST(DevicePagesCommon, ShowsTheReadAndSendsEachAction)
{
    PagesRig rig;
    // The reserve apply stays disabled until a read has filled in the page; eight inputs give four
    // pairs, the last being "7 + 8".
    auto *apply = rig.child<QPushButton>(u"cmdINRESERVE"_s);
    auto *backupInput = rig.child<QComboBox>(u"lstINRESERVE_IN"_s);
    auto *pairs = rig.child<QListWidget>(u"lstINRESERVE_PAIRS"_s);
    EXPECT_FALSE(apply->isEnabled());
    ASSERT_EQ(pairs->count(), 4);
    EXPECT_EQ(pairs->item(3)->text(), u"7 + 8"_s);

    rig.readThrough();
    // Drops the queries and anything else written so far, so the checks below see only the writes
    // made by showing the read.
    rig.sent();
    EXPECT_EQ(rig.child<QPlainTextEdit>(u"txtVERSION"_s)->toPlainText(), u"2.14"_s);
    // Backup on with input 3: mode 1, input 3 selected, the pairs disabled.
    EXPECT_EQ(rig.child<QComboBox>(u"lstINRESERVE"_s)->currentData().toString(), u"1"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtINRESERVE"_s)->text(), u"1"_s);
    EXPECT_EQ(backupInput->currentText(), u"3"_s);
    EXPECT_TRUE(backupInput->isEnabled());
    EXPECT_FALSE(pairs->isEnabled());
    EXPECT_FALSE(rig.child<QCheckBox>(u"chkIR"_s)->isChecked());
    EXPECT_TRUE(rig.child<QCheckBox>(u"chkPANEL_LOCK"_s)->isChecked());
    EXPECT_TRUE(rig.sent().isEmpty()) << "showing the read sends nothing";

    // Labels only in the list; the key is the item's data.
    const QComboBox *modes = rig.child<QComboBox>(u"lstINRESERVE"_s);
    // The first label is the text of the loaded language, while the key sits in the item data.
    EXPECT_EQ(modes->itemText(0), u"Нет резервирования"_s);

    rig.child<QCheckBox>(u"chkIR"_s)->click();
    rig.child<QCheckBox>(u"chkPANEL_LOCK"_s)->click();
    // Each check box sends its SET command as soon as it is clicked, in click order.
    EXPECT_EQ(rig.sent(), (QStringList { u"SET SYS IR ON"_s, u"SET SYS PANEL-LOCK OFF"_s }));

    apply->click();
    // Applying backup mode sends the port first, then switches backup on and bind off.
    EXPECT_EQ(rig.sent(),
        (QStringList { u"SET SYS BACKUP-PORT 3"_s, u"SET SYS BACKUP ON"_s, u"SET SYS BIND OFF"_s }));

    rig.choose(u"lstINRESERVE"_s, u"2"_s);
    EXPECT_FALSE(backupInput->isEnabled());
    EXPECT_TRUE(pairs->isEnabled());
    pairs->item(0)->setCheckState(Qt::Checked);
    pairs->item(2)->setCheckState(Qt::Checked);
    apply->click();
    // Pairs 1 + 2 and 5 + 6 are checked: backup goes off, the unchecked pairs 3,7 are sent OFF
    // before the checked 1,5 ON, each pair named by its first input, and bind goes on last.
    EXPECT_EQ(rig.sent(),
        (QStringList { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND-PORT 3,7 OFF"_s, u"SET SYS BIND-PORT 1,5 ON"_s,
            u"SET SYS BIND ON"_s }));

    rig.choose(u"lstINRESERVE"_s, u"0"_s);
    apply->click();
    // Mode "0" switches both backup and bind off.
    EXPECT_EQ(rig.sent(), (QStringList { u"SET SYS BACKUP OFF"_s, u"SET SYS BIND OFF"_s }));
}

TEST(DevicePagesCommon, RestartAndFactoryResetAskFirst)
{
    PagesRig rig;
    rig.sent();
    struct Case
    {
        QString button;
        QString title;
        QString command;
    };
    // The expected titles are the confirmation texts of the loaded language.
    const Case cases[] = { { u"cmdRESTART"_s, u"Перезагрузка прибора"_s, u"SET SYS RESTART ALL"_s },
        { u"cmdFACTORY"_s, u"Полный сброс настроек"_s, u"SET SYS RESET ALL"_s } };
    for (const Case &c : cases) {
        // A cancelled prompt sends nothing; the same click answered with Ok sends the command, and
        // the prompt shown carries the case's title.
        rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
        rig.child<QPushButton>(c.button)->click();
        EXPECT_TRUE(rig.sent().isEmpty()) << c.button.toStdString();
        rig.dialogs.setNextAnswer(DialogService::Answer::Ok);
        rig.child<QPushButton>(c.button)->click();
        EXPECT_EQ(rig.sent(), QStringList { c.command });
        EXPECT_EQ(rig.dialogs.shown().last().title, c.title);
    }
}

TEST(DevicePagesCommon, AnOddInputCountOffersOnlyWholePairs)
{
    PagesRig rig(u"QK-VW99"_s);
    auto *pairs = rig.child<QListWidget>(u"lstINRESERVE_PAIRS"_s);
    // The pairs still end at "7 + 8" although the backup-input list holds 9 entries.
    ASSERT_EQ(pairs->count(), 4);
    EXPECT_EQ(pairs->item(3)->text(), u"7 + 8"_s);
    EXPECT_EQ(rig.child<QComboBox>(u"lstINRESERVE_IN"_s)->count(), 9);
}

TEST(DevicePagesInputs, ShowsTheReadAppliesTheAudioAndStoresNames)
{
    PagesRig rig;
    rig.readThrough();
    rig.sent();
    // The "@NO-SIGNAL" answer is shown as the no-signal label rather than as raw text.
    EXPECT_EQ(rig.child<QLabel>(u"txtIN_INFO"_s)->text(), u"(нет сигнала)"_s);
    auto *audio = rig.child<QComboBox>(u"lstAUDIO_EMB"_s);
    EXPECT_EQ(audio->currentData().toString(), u"ANALOG"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtAUDIO_EMB"_s)->text(), u"ANALOG"_s);

    rig.choose(u"lstAUDIO_EMB"_s, u"HDMI"_s);
    rig.child<QPushButton>(u"cmdAUDIO_EMB"_s)->click();
    // The audio is applied to IN1, the input selected after loading; row 2 is picked further down,
    // after the apply.
    EXPECT_EQ(rig.sent(), QStringList { u"SET IN1 AUDIO HDMI"_s });
    // The read that shows the new value starts after a countdown, not a sleep.
    EXPECT_EQ(rig.dialog->reader().step(), SettingsReadSequencer::Step::Pause);

    // A name: control characters dropped, 20 characters kept; the file is written when the
    // box is left, not while typing.
    auto *inputs = rig.child<QListWidget>(u"lstINPUTS"_s);
    // Rows count from zero and inputs from one, so row 2 selects input 3.
    inputs->setCurrentRow(2);
    EXPECT_EQ(rig.session->state.SelectedInput, 3);
    auto *name = rig.child<QLineEdit>(u"txtINPUT"_s);
    name->textEdited(u"Document camera\tof the east wing"_s);
    // The tab is dropped and the rest is cut to 20 characters: "Document camera" (15) plus "of th"
    // (5).
    EXPECT_EQ(rig.record().InName.value(3), u"Document cameraof th"_s);
    // The list row shows the input number, a tab and the cut name.
    EXPECT_EQ(inputs->item(2)->text(), u"3\t"_s + rig.record().InName.value(3));
    EXPECT_FALSE(rig.storedFile().contains(u"InName="_s));
    name->editingFinished();
    EXPECT_TRUE(rig.storedFile().contains(u"InName="_s + rig.record().InName.value(3)));
}

TEST(DevicePagesOutputs, ShowsTheReadAndAppliesEachRowOnlyWithASelection)
{
    PagesRig rig;
    auto *rotationApply = rig.child<QPushButton>(u"cmdROT"_s);
    // Before any read the rotation apply is disabled.
    EXPECT_FALSE(rotationApply->isEnabled());
    rig.readThrough();
    rig.sent();
    // Labels only: no key after a gap in the visible text.
    const QComboBox *resolutions = rig.child<QComboBox>(u"lstRESOLUTION"_s);
    for (int k = 0; k < resolutions->count(); ++k)
        EXPECT_FALSE(resolutions->itemText(k).contains(u"   "_s)) << resolutions->itemText(k).toStdString();
    // The item data holds the resolution and its label joined by "|"; the "@1280x720p60" answer
    // selects the item and is shown without the "@".
    EXPECT_EQ(resolutions->currentData().toString(), u"1280x720p60|720P60"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtRESOLUTION"_s)->text(), u"1280x720p60"_s);
    EXPECT_EQ(rig.child<QComboBox>(u"lstROT"_s)->currentData().toString(), u"90"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtVKA"_s)->text(), u"BLUE"_s);
    // The no-signal list shows no selection after the read, so its apply waits for a choice.
    EXPECT_EQ(rig.child<QComboBox>(u"lstVKA"_s)->currentIndex(), -1);
    EXPECT_TRUE(rig.child<QComboBox>(u"lstVKA"_s)->isEnabled());
    EXPECT_FALSE(rig.child<QPushButton>(u"cmdVKA"_s)->isEnabled());
    EXPECT_TRUE(rotationApply->isEnabled());

    struct Case
    {
        QString list;
        QString key;
        QString button;
        QString sent;
    };
    const Case cases[] = {
        { u"lstRESOLUTION"_s, u"1920x1080p60|1080P60"_s, u"cmdRESOLUTION"_s,
            u"SET OUT1 OUT-SIGNAL 1920x1080p60"_s },
        { u"lstOUTMODE"_s, u"HDMI-HDCP"_s, u"cmdOUTMODE"_s, u"SET OUT1 OUT-TYPE HDMI-HDCP"_s },
        { u"lstVKA"_s, u"LOGO"_s, u"cmdVKA"_s, u"SET OUT1 VKA LOGO"_s },
        { u"lstROT"_s, u"1"_s, u"cmdROT"_s, u"SET OUT1 MIRROR 1"_s },
        { u"lstTEST"_s, u"3"_s, u"cmdTEST"_s, u"SET OUT1 TSP 3"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // Each case reads again first, because the apply before it left the reader in Pause and
        // the output page disabled.
        rig.readThrough();
        rig.sent();
        rig.choose(c.list, c.key);
        rig.child<QPushButton>(c.button)->click();
        EXPECT_EQ(rig.sent(), QStringList { c.sent });
        EXPECT_EQ(rig.dialog->reader().step(), SettingsReadSequencer::Step::Pause);
        // The rows stay disabled until the read after the countdown has shown their values.
        EXPECT_FALSE(rig.child<QWidget>(u"page_GO_OUT"_s)->isEnabled());
    }
}

TEST(DevicePagesOutputs, AnApplyCannotBeEnteredAgainWhileItSends)
{
    PagesRig rig;
    rig.readThrough();
    rig.sent();
    rig.choose(u"lstROT"_s, u"1"_s);
    auto *apply = rig.child<QPushButton>(u"cmdROT"_s);
    int pumps = 0;
    // Each pump during the send clicks apply again and ticks the reader, yet only one command may
    // go out and the reader must stay in Pause.
    rig.wait.setOnPump([&] {
        ++pumps;
        apply->click();
        rig.dialog->readTick();
    });
    apply->click();
    rig.wait.setOnPump({});
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(rig.sent(), QStringList { u"SET OUT1 MIRROR 1"_s });
    EXPECT_EQ(rig.dialog->reader().step(), SettingsReadSequencer::Step::Pause);
    // The countdown is whole: 2 s of ticks before the first query.
    for (int k = 1; k < 2 * SettingsReadSequencer::kPauseTicks; ++k)
        rig.dialog->readTick();
    EXPECT_EQ(rig.dialog->reader().step(), SettingsReadSequencer::Step::Pause);
    rig.dialog->readTick();
    EXPECT_NE(rig.dialog->reader().step(), SettingsReadSequencer::Step::Pause);
}

TEST(DevicePagesOutputs, UserResolutionLoadAndApplyAndTheStoredText)
{
    PagesRig rig(u"QK-HM88M"_s, u"UserReso=1600x900p60\r\n"_s);
    // Nothing read yet (as with a device that does not answer): the stored text stays.
    EXPECT_EQ(rig.record().UserReso.value(1), u"1600x900p60"_s);
    EXPECT_EQ(rig.child<QLabel>(u"txtUSERRESO"_s)->text(), u"1600x900p60"_s);
    const QComboBox *resolutions = rig.child<QComboBox>(u"lstRESOLUTION"_s);
    const int user = resolutions->findData(u"USER"_s);
    ASSERT_GE(user, 0);
    // The user item's label carries the stored size in parentheses.
    EXPECT_TRUE(resolutions->itemText(user).endsWith(u" (1600x900p60)"_s))
        << resolutions->itemText(user).toStdString();

    rig.readThrough();
    rig.sent();
    // The read replaces the stored text: the "1280 1024" answer is stored as "1280x1024p60".
    EXPECT_EQ(rig.record().UserReso.value(1), u"1280x1024p60"_s);

    UserResolution offered;
    auto *page = rig.dialog->findChild<QWidget *>(u"page_GO_OUT"_s);
    OutputsPage *outputs = page->findChild<OutputsPage *>();
    ASSERT_NE(outputs, nullptr);
    int answer = UserResolutionDialog::kCancelled;
    // The opener stands in for the dialog: it records the size offered, puts in 1280 x 720 and
    // returns the choice held in answer.
    outputs->setUserResolutionOpener([&](UserResolution &size) {
        offered = size;
        size = { 1280, 720 };
        return answer;
    });
    auto *change = rig.child<QPushButton>(u"cmdUSERRESO"_s);
    change->click();
    // The size offered is the one last read, and a cancelled choice sends nothing.
    EXPECT_EQ(offered, (UserResolution { 1280, 1024 }));
    EXPECT_TRUE(rig.sent().isEmpty()) << "cancelled";

    answer = UserResolutionDialog::kLoad;
    change->click();
    // Loading sends the new size to OUT1 and also updates the stored record and the label.
    EXPECT_EQ(rig.sent(), QStringList { u"SET OUT1 RESO-USER 1280 720"_s });
    EXPECT_EQ(rig.record().UserReso.value(1), u"1280x720p60"_s);
    EXPECT_EQ(rig.child<QLabel>(u"txtUSERRESO"_s)->text(), u"1280x720p60"_s);

    // Reads again before the last choice, as after the earlier apply, then load-and-apply sends
    // the size and switches the output signal to USER.
    rig.readThrough();
    rig.sent();
    answer = UserResolutionDialog::kLoadAndApply;
    change->click();
    EXPECT_EQ(rig.sent(), (QStringList { u"SET OUT1 RESO-USER 1280 720"_s, u"SET OUT1 OUT-SIGNAL USER"_s }));
}

TEST(DevicePagesOutputs, NamesAreCutAndWrittenWhenTheBoxIsLeft)
{
    PagesRig rig;
    auto *outputs = rig.child<QListWidget>(u"lstOUTPUTS"_s);
    // Row 1 selects output 2; the 26-character name is cut to its first 20 characters for the
    // record and the list row.
    outputs->setCurrentRow(1);
    auto *name = rig.child<QLineEdit>(u"txtOUTNAME"_s);
    name->textEdited(u"Projector in the main hall"_s); // 26 characters
    EXPECT_EQ(rig.record().OutName.value(2), u"Projector in the mai"_s);
    EXPECT_EQ(outputs->item(1)->text(), u"2\tProjector in the mai"_s);
    EXPECT_FALSE(rig.storedFile().contains(u"OutName="_s));
    // The name reaches the device file only once the box is left.
    name->editingFinished();
    EXPECT_TRUE(rig.storedFile().contains(u"OutName=Projector in the mai"_s));
}

TEST(UserResolutionForm, ClampsOnLoadOnLeavingAndOnReturn)
{
    UserResolutionDialog d;
    auto *h = d.findChild<QLineEdit *>(u"txtH"_s);
    auto *v = d.findChild<QLineEdit *>(u"txtV"_s);
    // A size never read: 480 x 480, not 0 x 0.
    d.setSize({ 0, 0 });
    EXPECT_EQ(h->text(), u"480"_s);
    d.findChild<QPushButton *>(u"cmdLOAD"_s)->click();
    EXPECT_EQ(d.choice(), UserResolutionDialog::kLoad);
    EXPECT_EQ(d.size(), (UserResolution { 480, 480 }));

    d.setSize({ 1920, 1080 });
    h->setText(u"5000"_s);
    // Leaving the box holds 5000 to the 4096 maximum.
    h->editingFinished();
    EXPECT_EQ(h->text(), u"4096"_s);
    // Typed but not left: held to the range on return.
    v->setText(u"12"_s);
    // The apply button clamps the vertical field typed but not left, so the 12 becomes 480.
    d.findChild<QPushButton *>(u"cmdAPPLY"_s)->click();
    EXPECT_EQ(d.choice(), UserResolutionDialog::kLoadAndApply);
    EXPECT_EQ(d.size(), (UserResolution { 4096, 480 }));

    d.setSize({ 800, 600 });
    // Defaults fill in 1920 x 1080 in place of the size that was set.
    d.findChild<QPushButton *>(u"cmdDEFAULTS"_s)->click();
    EXPECT_EQ(h->text(), u"1920"_s);
    EXPECT_EQ(v->text(), u"1080"_s);
    auto *cancel = d.findChild<QPushButton *>(u"cmdCANCEL"_s);
    // Cancel is the default button, and clicking it leaves the dialog rejected with the cancelled
    // choice.
    EXPECT_TRUE(cancel->isDefault());
    cancel->click();
    EXPECT_EQ(d.choice(), UserResolutionDialog::kCancelled);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

} // namespace
} // namespace qk
