/*
 * Runs PeripheralsDialog on a full DeviceSession built from files written to a temporary home: a
 * device record of the given model and a settings file naming it as the last device. A fake TCP
 * transport records written commands and takes replies. The dialog's read timer is stopped, so
 * tests drive reading with readTick. Tests check which groups a model shows and where, the relay
 * read and switch path, and the pass-through send with what it saves.
 */
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "base/Units.h"
#include "config/DeviceRegistry.h"
#include "peripherals/ui/PeripheralsDialog.h"
#include "session/DeviceSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The dialog on a session of its own: one known device of the model on a fake TCP link.
class Rig
{
public:
    explicit Rig(const QString &model)
    {
        // The device record starts with a UTF-8 BOM and a comment line and uses CRLF line ends.
        // The model name is spliced into Typ, and the last connection is TCP on the local host.
        const QByteArray text = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=" + model.toUtf8()
            + "\r\nMAC=00:1A:2B:3C:4D:01\r\nIP=127.0.0.1\r\ncom=0\r\nLastCONN=tcp 127.0.0.1 4001\r\n";
        EXPECT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, u"00:1A:2B:3C:4D:01"_s), text));
        // LastRSTxt seeds the send box; the layout test expects it as "hello".
        EXPECT_TRUE(test::writeBytes(settingsPath, "LastDeviceMAC=00:1A:2B:3C:4D:01\r\nLastRSTxt=hello\r\n"));
        // The session takes the fakes; its configuration is loaded and its language applied before
        // the dialog is built on it and loaded.
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
        dialog = std::make_unique<PeripheralsDialog>(*session, test::shippedDataPath(QString()));
        dialog->load();
        // With the timer stopped, ticks come only from the tests' readTick calls.
        dialog->readTimer().stop();
    }

    template<typename T> T *child(const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The commands written since the last call, "!\r" cut off.
    QStringList written()
    {
        QStringList out;
        const QByteArrayList &writes = transports.tcp().writes;
        for (; seen < writes.size(); ++seen)
            out << QString::fromLatin1(writes.at(seen).chopped(2));
        return out;
    }
    // Feeds one reply to the transport, ended with "!\r\n".
    void reply(const QByteArray &text) { transports.tcp().receive(text + "!\r\n"); }

    // home comes first because settingsPath is taken from it; session and dialog are created in
    // the constructor once every fake exists.
    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<PeripheralsDialog> dialog;
    qsizetype seen = 0;
};

TEST(PeripheralsDialog, LaysOutTheGroupsOfTheModel)
{
    Rig rig(u"QK-HM1616A"_s);
    auto *relays = rig.child<QGroupBox>(u"FrameRELAYS"_s);
    auto *serial = rig.child<QGroupBox>(u"FrameRS"_s);
    EXPECT_FALSE(relays->isHidden());
    EXPECT_FALSE(serial->isHidden());
    // The relay group starts at 1335 twips and the serial group at 1335 + 2955 - 255 = 4035 twips.
    EXPECT_EQ(relays->geometry().top(), TwipsRect(0, 1335, 1, 1).top());
    EXPECT_EQ(serial->geometry().top(), TwipsRect(0, 1335 + 2955 - 255, 1, 1).top());
    // This model's shipped data gives four relays and three serial port entries.
    EXPECT_EQ(rig.child<QListWidget>(u"lstRELAYS"_s)->count(), 4);
    EXPECT_EQ(rig.child<QComboBox>(u"lstSEL_RS"_s)->count(), 3);
    EXPECT_FALSE(rig.child<QLabel>(u"labRS232485"_s)->isHidden());
    // The first port's speeds, its default chosen.
    auto *baud = rig.child<QComboBox>(u"lstBAUD"_s);
    // The first port offers seven speeds; its default is marked with "  *" and saved to
    // LastRSBaud.
    EXPECT_EQ(baud->count(), 7);
    EXPECT_TRUE(baud->currentText().startsWith(u"9600  *"_s));
    EXPECT_EQ(rig.session->settings.LastRSBaud, u"9600"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"tTRANSM"_s)->text(), u"hello"_s);
    rig.child<QComboBox>(u"lstSEL_RS"_s)->setCurrentIndex(2); // the RS-485 port
    // Choosing that port refills the speed list with three entries.
    EXPECT_EQ(baud->count(), 3);
    const int fullHeight = rig.dialog->height();

    // A model without relays or serial hides both groups and moves OK up to 1335 + 510 = 1845
    // twips, so the dialog is shorter.
    Rig plain(u"QK-HM88M"_s);
    EXPECT_TRUE(plain.child<QGroupBox>(u"FrameRELAYS"_s)->isHidden());
    EXPECT_TRUE(plain.child<QGroupBox>(u"FrameRS"_s)->isHidden());
    EXPECT_EQ(plain.child<QPushButton>(u"cmdOK"_s)->geometry().top(), TwipsRect(0, 1335 + 510, 1, 1).top());
    EXPECT_LT(plain.dialog->height(), fullHeight);
}

TEST(PeripheralsDialog, ReadsTheRelaysAndSwitchesTheSelectedOne)
{
    Rig rig(u"QK-HM1616A"_s);
    auto *read = rig.child<QPushButton>(u"cmdREAD"_s);
    // The first tick starts the read: the read button turns disabled and the label shows reading.
    rig.dialog->readTick();
    EXPECT_FALSE(read->isEnabled());
    EXPECT_EQ(rig.child<QLabel>(u"labINFO"_s)->text(), u"Чтение..."_s);
    // This model's relays are keyed 1 to 4. Each tick sends one request, and its reply is fed
    // before the next; only relay 2 answers ON.
    for (int n = 1; n <= 4; ++n) {
        rig.dialog->readTick();
        EXPECT_EQ(rig.written(), QStringList { u"GET PERIPH RELAY%1"_s.arg(n) });
        rig.reply(n == 2 ? "PERIPH RELAY2 ON" : QByteArray("PERIPH RELAY") + QByteArray::number(n) + " OFF");
    }
    // One more tick after the last reply ends the read and re-enables the button.
    rig.dialog->readTick();
    EXPECT_TRUE(read->isEnabled());
    EXPECT_EQ(rig.child<QLabel>(u"labINFO"_s)->text(), u"Настройки считаны"_s);

    auto *list = rig.child<QListWidget>(u"lstRELAYS"_s);
    auto *state = rig.child<QLineEdit>(u"txtRELAY_STATE"_s);
    // Row 1 is relay 2, answered closed, and row 0 is relay 1, answered open.
    list->setCurrentRow(1);
    EXPECT_FALSE(state->isHidden());
    EXPECT_EQ(state->text(), u"Замкнуто"_s);
    list->setCurrentRow(0);
    EXPECT_EQ(state->text(), u"Разомкнуто"_s);

    // The switch's wait runs events, the timer's ticks among them: the read waits for it.
    rig.dialog->reader().start();
    // Each pump of the switch's wait runs two read ticks, yet only the switch command is written
    // and the read stays at Start. Once the switch is done, two ticks send the request for relay
    // 1.
    rig.wait.setOnPump([&rig] {
        rig.dialog->readTick();
        rig.dialog->readTick();
    });
    rig.child<QPushButton>(u"cmdRELAY_ON"_s)->click();
    rig.wait.setOnPump({});
    EXPECT_EQ(rig.written(), QStringList { u"SET PERIPH RELAY1 1"_s });
    EXPECT_EQ(rig.dialog->reader().step(), RelayReadSequencer::Start);
    rig.dialog->readTick();
    rig.dialog->readTick();
    EXPECT_EQ(rig.written(), QStringList { u"GET PERIPH RELAY1"_s });
}

TEST(PeripheralsDialog, SendsTheTypedLineAndKeepsItWithoutItsLineEnds)
{
    Rig rig(u"QK-HM1616A"_s);
    // Drains writes made while loading, so the next check sees only the send.
    rig.written();
    rig.child<QLineEdit>(u"tTRANSM"_s)->setText(u"ab!"_s);
    rig.child<QCheckBox>(u"chkCR"_s)->setChecked(true);
    rig.child<QCheckBox>(u"chkLF"_s)->setChecked(true);
    auto *echo = rig.child<QPlainTextEdit>(u"txtTRANSM"_s);
    auto *send = rig.child<QPushButton>(u"cmdTRANSM"_s);
    send->click();
    // The command and echo match the pass-through case with "ab!" and both line ends, with the CR
    // LF in the echo shown as one newline.
    EXPECT_EQ(rig.written(), QStringList { u"SET PERIPH RS232 0 9600 ab\\x21\\x0D\\x0A"_s });
    EXPECT_EQ(echo->toPlainText(), u"Передано 5 байтов:\n61 62 21 0D 0A "_s);
    // The text is saved without its line ends, and both boxes are saved as 1.
    EXPECT_EQ(rig.session->settings.LastRSTxt, u"ab!"_s);
    EXPECT_EQ(rig.session->settings.LastRScr, 1);
    EXPECT_EQ(rig.session->settings.LastRSlf, 1);

    // A trailing backslash at position 3 is refused: nothing is written, the echo names the
    // position, and the saved text stays "ab!".
    rig.child<QLineEdit>(u"tTRANSM"_s)->setText(u"ab\\"_s);
    send->click();
    EXPECT_TRUE(rig.written().isEmpty());
    EXPECT_TRUE(echo->toPlainText().contains(u"3"_s)) << echo->toPlainText().toStdString();
    EXPECT_EQ(rig.session->settings.LastRSTxt, u"ab!"_s);

    // With the link closed, the next send must reopen it; that open fails, so the echo is just the
    // not-sent message.
    rig.transports.tcp().failNextOpen(u"refused"_s);
    rig.session->link.CloseLink();
    rig.child<QLineEdit>(u"tTRANSM"_s)->setText(u"x"_s);
    send->click();
    EXPECT_EQ(echo->toPlainText(), rig.session->messages.text(Msg::PassThroughNotSent));
}

} // namespace
} // namespace qk
