/*
 * Drives the EDID dialog of a session built from a device file and settings of the test's own, on
 * a fake TCP link. The dialog's poll timer is stopped, so each pollTick is one explicit step.
 * Commands are read back from the fake link's writes, and device replies go through the session's
 * reply parser as they would from the wire. Opening the dialog starts a read of the selected
 * input's mode, so most tests answer it with answerMode before clicking anything. File choices and
 * confirmations come from the fake dialog service, primed with setNextText and setNextAnswer.
 */
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "edid/EdidFile.h"
#include "edid/ui/EdidDialog.h"
#include "session/DeviceSession.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Answer = DialogService::Answer;

// The dialog on a session of the test's own with one known device of the given model on a
// fake TCP link; the test drives Timer_POLL and plays the device's replies.
class Rig
{
public:
    explicit Rig(const QString &model, int selectedInput = 2)
    {
        const QByteArray device = "\xEF\xBB\xBF;device data\r\n\r\nName=Room\r\nTyp=" + model.toUtf8()
            + "\r\nMAC=00:1A:2B:3C:4D:09\r\nIP=127.0.0.1\r\ncom=0\r\nversion=1.0\r\nLastCONN=tcp 127.0.0.1 "
              "4001\r\n";
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, u"00:1A:2B:3C:4D:09"_s), device));
        EXPECT_TRUE(test::writeBytes(
            settingsPath, "\xEF\xBB\xBF;user data\r\n\r\nLastDeviceMAC=00:1A:2B:3C:4D:09\r\n"));
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        // The language is applied before the dialog is built, so its texts are the ones checked
        // below.
        session->applyLanguage();
        // The input is set after loading and before the dialog is built; 0 stands for no input
        // chosen yet.
        session->state.SelectedInput = selectedInput;
        dialog = std::make_unique<EdidDialog>(*session, dialogs);
        dialog->load();
        // Stopped so the real timer never ticks between a test's steps; only pollTick drives the
        // dialog.
        dialog->pollTimer().stop();
    }

    template<typename T> T *child(const QString &name) const
    {
        // A missing widget is reported by name, and null is returned.
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // One tick; returns the commands sent since the last call.
    QStringList tick()
    {
        dialog->pollTick();
        return sent();
    }
    // seen marks how far the fake link's writes have been read, so each call returns only new
    // commands, with '!' removed and blanks trimmed.
    QStringList sent()
    {
        QStringList list;
        const QByteArrayList &writes = transports.tcp().writes;
        for (; seen < writes.size(); ++seen)
            list << QString::fromLatin1(writes.at(seen)).remove(u'!').trimmed();
        return list;
    }
    // Appends the reply terminator the parser expects, then parses.
    void reply(const QString &text) { session->parser.ParseReplies(text + u"!\r"_s); }
    // Answers the opening mode read.
    void answerMode(int input, const QString &code)
    {
        // The first tick sends the opening GET, the reply is parsed, and the second tick lets the
        // dialog take the answer.
        tick();
        reply(u"IN%1 EDID-INDEX %2"_s.arg(input).arg(code));
        tick();
    }
    void click(const QString &name) { child<QPushButton>(name)->click(); }
    QString status() const { return child<QLineEdit>(u"txtSTATE"_s)->text(); }

    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<EdidDialog> dialog;
    qsizetype seen = 0;
};

QString fixture(const QString &name)
{
    return test::fixturePath(u"edid/"_s + name);
}

TEST(EdidDialogLayout, ControlsFollowTheModelsUserEdidSupport)
{
    struct Case
    {
        // Each case gives a model, its expected useredidsupport value, and whether the input list,
        // the user EDID frame and the read button are shown.
        const char *model;
        int support;
        bool inputList, frame, read;
    } cases[] = {
        { "QK-HM44S", 0, false, false, false },
        { "QK-HM84", 1, false, true, false },
        { "QK-VW99", 2, false, true, false },
        { "QK-HM88M", 3, true, true, true },
    };
    int fullHeight = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        Rig rig(QString::fromLatin1(c.model));
        // The value comes from the shipped catalogue; the case stops here if the catalogue gives
        // another value.
        ASSERT_EQ(rig.session->selectedModel().useredidsupport, c.support);
        EXPECT_EQ(!rig.child<QComboBox>(u"lstINPUT"_s)->isHidden(), c.inputList);
        EXPECT_EQ(!rig.child<QLabel>(u"labINPUT"_s)->isHidden(), c.inputList);
        EXPECT_EQ(!rig.child<QFrame>(u"FrameUSEREDID"_s)->isHidden(), c.frame);
        EXPECT_EQ(!rig.child<QPushButton>(u"cmdREAD"_s)->isHidden(), c.read);
        // The mode list has more than one entry for each model in the table.
        EXPECT_GT(rig.child<QComboBox>(u"lstEDID"_s)->count(), 1);
        if (c.support == 3) {
            fullHeight = rig.dialog->height();
        } else if (c.support == 0) {
            // With no user EDID support, the dialog is shorter than the hidden frame's height plus
            // 100 pixels.
            EXPECT_LT(rig.dialog->height(), rig.child<QFrame>(u"FrameUSEREDID"_s)->height() + 100);
        }
        // The opening reads the selected input's mode.
        EXPECT_EQ(rig.tick(), QStringList { u"GET IN2 EDID-INDEX"_s });
    }
    EXPECT_GT(fullHeight, 0);
}

TEST(EdidDialogMode, ShowsTheModeReadAndAppliesAChoiceWithAPause)
{
    Rig rig(u"QK-HM88M"_s);
    // The mode button and the user EDID frame stay disabled until the opening read is answered.
    EXPECT_FALSE(rig.child<QPushButton>(u"cmdEDID"_s)->isEnabled());
    EXPECT_FALSE(rig.child<QFrame>(u"FrameUSEREDID"_s)->isEnabled());
    rig.answerMode(2, u"15"_s);
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdEDID"_s)->isEnabled());
    EXPECT_TRUE(rig.child<QFrame>(u"FrameUSEREDID"_s)->isEnabled());
    // The mode shown for code 15 contains USER.
    EXPECT_TRUE(rig.child<QLineEdit>(u"txtEDID"_s)->text().contains(u"USER"_s));
    EXPECT_EQ(rig.status(), u"Настройки считаны"_s);

    QComboBox *modes = rig.child<QComboBox>(u"lstEDID"_s);
    // Row 1 of the mode list sends code 2.
    modes->setCurrentIndex(1);
    rig.click(u"cmdEDID"_s);
    // The SET goes out on the click itself, without a tick, and the shown mode stays blank until
    // it is read back.
    EXPECT_EQ(rig.sent(), QStringList { u"SET IN2 EDID-INDEX 2"_s });
    EXPECT_TRUE(rig.child<QLineEdit>(u"txtEDID"_s)->text().isEmpty());
    // kPauseTicks minus one silent ticks pass, then the next tick sends the read back.
    for (int t = 1; t < EdidTransfer::kPauseTicks; ++t)
        EXPECT_TRUE(rig.tick().isEmpty());
    EXPECT_EQ(rig.tick(), QStringList { u"GET IN2 EDID-INDEX"_s });
}

// With no input chosen yet (0) the dialog reads input 1, whose reply fills a slot.
TEST(EdidDialogMode, InputZeroReadsInputOne)
{
    Rig rig(u"QK-HM88M"_s, 0);
    EXPECT_EQ(rig.tick(), QStringList { u"GET IN1 EDID-INDEX"_s });
    // Row 0 of the input list is input 1.
    EXPECT_EQ(rig.child<QComboBox>(u"lstINPUT"_s)->currentIndex(), 0);
    rig.reply(u"IN1 EDID-INDEX 1"_s);
    rig.tick();
    EXPECT_EQ(rig.status(), u"Настройки считаны"_s);
}

TEST(EdidDialogFiles, LoadShowsTheFileAndKeepsTheShownEdidOnCancelOrBadFile)
{
    Rig rig(u"QK-HM88M"_s);
    rig.answerMode(2, u"1"_s);
    // Set before loading, so the open dialog starts at this path.
    rig.session->settings.LastFileEDID = rig.home.file(u"last.bin"_s);

    rig.dialogs.setNextText(fixture(u"hdmi_tv.bin"_s));
    rig.click(u"cmdLOAD"_s);
    ASSERT_EQ(rig.dialogs.asked().size(), 1);
    EXPECT_EQ(rig.dialogs.asked().at(0).title, u"Считывание файла данных EDID"_s);
    EXPECT_EQ(rig.dialogs.asked().at(0).start, rig.home.file(u"last.bin"_s));
    EXPECT_EQ(rig.status(), u"Файл считан"_s);
    EXPECT_TRUE(rig.dialog->bufferValid());
    EXPECT_TRUE(rig.child<QPlainTextEdit>(u"txtBODY"_s)->toPlainText().startsWith(u"00 FF FF FF"_s));
    EXPECT_TRUE(rig.child<QLabel>(u"labEDID_INFO"_s)->text().contains(u"1920x1080p60"_s));
    EXPECT_TRUE(rig.child<QPlainTextEdit>(u"txtDECODED_"_s)
                    ->toPlainText()
                    .contains(u"Physical address"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdSAVE"_s)->isEnabled());
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdLOAD_TO_INPUT"_s)->isEnabled());
    EXPECT_EQ(rig.session->settings.LastFileEDID, rig.home.file(u"last.bin"_s))
        << "loading keeps LastFileEDID";
    const EdidBuffer tv = rig.dialog->buffer();

    // Cancelled, and a file of the wrong length: the EDID shown stays.
    rig.click(u"cmdLOAD"_s);
    EXPECT_EQ(rig.dialog->buffer(), tv);
    EXPECT_TRUE(rig.dialog->bufferValid());
    EXPECT_EQ(rig.child<QLineEdit>(u"txtFILE"_s)->text(), fixture(u"hdmi_tv.bin"_s));
    // The truncated fixture is neither 128 nor 256 bytes long, so it is refused with a status
    // naming both lengths.
    rig.dialogs.setNextText(fixture(u"truncated.bin"_s));
    rig.click(u"cmdLOAD"_s);
    EXPECT_EQ(rig.status(), u"Неверный формат файла данных EDID (длина должна быть 256 или 128 байтов)"_s);
    EXPECT_EQ(rig.dialog->buffer(), tv);
    EXPECT_TRUE(rig.dialog->bufferValid());

    rig.dialogs.setNextText(fixture(u"one_block.bin"_s));
    rig.click(u"cmdLOAD"_s);
    EXPECT_EQ(rig.status(), u"Файл считан (короткий EDID)"_s);
    // A 128-byte file fills the lower half, and the upper 128 bytes are zero.
    EXPECT_EQ(EdidToBytes(rig.dialog->buffer()).mid(128), QByteArray(128, '\0'));
}

TEST(EdidDialogFiles, SaveAsksBeforeReplacingAndKeepsLastFileOnlyOnSuccess)
{
    Rig rig(u"QK-HM88M"_s);
    rig.answerMode(2, u"1"_s);
    rig.dialogs.setNextText(fixture(u"one_block.bin"_s));
    rig.click(u"cmdLOAD"_s);

    const QString target = rig.home.file(u"saved.edid"_s);
    // An existing 600-byte file makes the save ask before replacing it.
    ASSERT_TRUE(test::writeBytes(target, QByteArray(600, 'x')));
    rig.dialogs.setNextText(target);
    rig.dialogs.setNextAnswer(Answer::Cancel);
    rig.click(u"cmdSAVE"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).title, u"Файл уже существует"_s);
    EXPECT_EQ(test::readBytes(target).size(), 600);
    // LastFileEDID was never set in this session, and a cancelled save leaves it empty.
    EXPECT_TRUE(rig.session->settings.LastFileEDID.isEmpty());

    rig.dialogs.setNextText(target);
    // With no answer primed, the replace question is accepted, and the file becomes exactly 256
    // bytes.
    rig.click(u"cmdSAVE"_s);
    EXPECT_EQ(rig.dialogs.asked().last().title, u"Запись данных в файл EDID"_s);
    EXPECT_EQ(test::readBytes(target).size(), 256);
    EXPECT_EQ(rig.session->settings.LastFileEDID, target);
    EXPECT_EQ(rig.status(), u"Файл записан"_s);

    // A save that fails reports the error and leaves LastFileEDID as it was.
    rig.dialogs.setNextText(rig.home.file(u"no/such/folder/x.bin"_s));
    // The missing folder makes the save fail; the status ends with the error text, and
    // LastFileEDID keeps the earlier target.
    rig.click(u"cmdSAVE"_s);
    EXPECT_TRUE(rig.status().endsWith(u" - Ошибка записи файла"_s)) << rig.status().toStdString();
    EXPECT_EQ(rig.session->settings.LastFileEDID, target);
}

TEST(EdidDialogTransfers, ReadFromAnOutputThenWriteToTheChosenInput)
{
    Rig rig(u"QK-HM88M"_s);
    rig.answerMode(2, u"1"_s);

    // Out of range, or cancelled: nothing.
    rig.dialogs.setNextText(u"9"_s);
    rig.click(u"cmdREAD"_s);
    rig.click(u"cmdREAD"_s);
    EXPECT_TRUE(rig.tick().isEmpty());
    EXPECT_EQ(rig.dialogs.asked().at(0).start, u"Номер выхода, от 1 до 8"_s);
    EXPECT_EQ(rig.dialogs.asked().at(0).title, u"Считывание данных EDID с одного из выходов"_s);

    const QByteArray tv = test::readBytes(fixture(u"hdmi_tv.bin"_s));
    rig.dialogs.setNextText(u"3"_s);
    rig.click(u"cmdREAD"_s);
    EXPECT_EQ(rig.tick(), QStringList { u"GET OUT3 EDID"_s });
    // The frame is disabled while the read runs.
    EXPECT_FALSE(rig.child<QFrame>(u"FrameUSEREDID"_s)->isEnabled());
    // Each reply carries 16 bytes as upper-case hex pairs split by blanks, the form the parser
    // reads.
    for (int k = 1; k <= 16; ++k)
        rig.reply(u"OUT3 EDID PART%1 "_s.arg(k)
            + QString::fromLatin1(tv.mid(16 * (k - 1), 16).toHex(' ').toUpper()));
    rig.tick();
    EXPECT_EQ(EdidToBytes(rig.dialog->buffer()), tv);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtFILE"_s)->text(), u"Данные считаны с выхода 3"_s);

    // Row 4 is input 5; choosing it starts a mode read of that input at the next tick.
    rig.child<QComboBox>(u"lstINPUT"_s)->setCurrentIndex(4);
    EXPECT_EQ(rig.tick(), QStringList { u"GET IN5 EDID-INDEX"_s });
    rig.reply(u"IN5 EDID-INDEX 1"_s);
    rig.tick();
    rig.dialogs.clear();
    rig.click(u"cmdLOAD_TO_INPUT"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).text,
        u"Записать EDID на вход 5, уверены? Старые данные EDID на входе будут затёрты"_s);
    // After the confirmation, the first tick sends part 1, which starts with the fixture's first
    // bytes.
    EXPECT_TRUE(rig.tick().value(0).startsWith(u"SET IN5 EDID PART1 00 FF"_s));

    // During the write another input cannot be chosen, and leaving asks first.
    rig.child<QComboBox>(u"lstINPUT"_s)->setCurrentIndex(0);
    EXPECT_EQ(rig.child<QComboBox>(u"lstINPUT"_s)->currentIndex(), 4);
    // The leave question is cancelled, so the dialog stays open and the write goes on.
    rig.dialogs.setNextAnswer(Answer::Cancel);
    rig.click(u"cmdOK"_s);
    EXPECT_EQ(rig.dialogs.shown().last().text.left(20),
        rig.session->messages.text(Msg::ConfirmLeaveDuringEdidWrite).left(20));
    // Each acknowledgement lets the next tick send the following part; after part 16 nothing more
    // is sent.
    for (int k = 1; k <= 16; ++k) {
        rig.reply(u"IN5 EDID PART%1 OK"_s.arg(k));
        const QStringList sent = rig.tick();
        if (k < 16) {
            EXPECT_TRUE(sent.value(0).startsWith(u"SET IN5 EDID PART%1 "_s.arg(k + 1))) << k;
        }
    }
    EXPECT_EQ(rig.status(), u"Данные EDID записаны на вход 5. Выберите для него режим USER"_s);
    EXPECT_TRUE(rig.child<QFrame>(u"FrameUSEREDID"_s)->isEnabled());
}

// A read that lost a part fills zeros and asks before that buffer is written.
TEST(EdidDialogTransfers, AnIncompleteReadAsksBeforeItIsWritten)
{
    Rig rig(u"QK-HM88M"_s);
    rig.answerMode(2, u"1"_s);
    rig.dialogs.setNextText(u"1"_s);
    rig.click(u"cmdREAD"_s);
    rig.tick();
    // Part 4 is left out, and each part that is sent holds sixteen 0x11 bytes.
    for (int k = 1; k <= 16; ++k) {
        if (k != 4)
            rig.reply(u"OUT1 EDID PART%1 "_s.arg(k) + u"11 "_s.repeated(15) + u"11"_s);
    }
    rig.tick();
    // Parts are stored in arrival order, so 15 parts fill bytes 0 to 239 and bytes from 240 on
    // stay zero; the buffer still counts as valid.
    EXPECT_TRUE(rig.dialog->bufferValid());
    EXPECT_EQ(rig.dialog->buffer()[239], 0x11);
    EXPECT_EQ(rig.dialog->buffer()[240], 0x00);

    rig.dialogs.clear();
    rig.dialogs.setNextAnswer(Answer::Cancel);
    rig.click(u"cmdLOAD_TO_INPUT"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    // The question names the 240 bytes received, and cancelling it sends nothing.
    EXPECT_TRUE(rig.dialogs.shown().at(0).text.contains(u"240"_s));
    EXPECT_TRUE(rig.tick().isEmpty());
}

// Without an input list the write goes to input 0.
TEST(EdidDialogTransfers, WithoutAnInputListTheWriteGoesToInputZero)
{
    // This model has a user EDID frame but no input list, so the write goes to input 0.
    Rig rig(u"QK-HM84"_s);
    rig.answerMode(2, u"1"_s);
    rig.dialogs.setNextText(fixture(u"dvi_monitor.bin"_s));
    rig.click(u"cmdLOAD"_s);
    rig.click(u"cmdLOAD_TO_INPUT"_s);
    // The confirmation names input 0.
    EXPECT_EQ(rig.dialogs.shown().last().text.left(22), u"Записать EDID на вход 0"_s.left(22));
    EXPECT_TRUE(rig.tick().value(0).startsWith(u"SET IN0 EDID PART1 "_s));
}

} // namespace
} // namespace qk
