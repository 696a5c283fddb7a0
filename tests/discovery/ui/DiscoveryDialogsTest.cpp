/*
 * Drives the discovery dialogs on fake services. A DialogRig builds a session from the shipped
 * catalogue and a settings file of its own, and its fake datagram socket answers the dialogs'
 * datagrams as a network module would. SearchDialog tests call addKnown for any known device, then
 * openSearch, then step the dialog by tick until it is no longer busy. IpSetupDialog tests use
 * IpRig, which shares the same socket and responder, so a parameter write changes the address the
 * fake module reports afterwards.
 */
#include "../ModuleDatagrams.h"
#include "support/FakeDatagramSocket.h"
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "discovery/ui/IpSetupDialog.h"
#include "discovery/ui/SearchDialog.h"
#include "i18n/Messages.h"
#include "session/DeviceSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The module's MAC as raw bytes; the search list shows it as 02:51:4B:00:00:01, the text addKnown
// is given for the same device.
const QByteArray kMac = QByteArray::fromHex("02514B000001");

// A session of the test's own (shipped catalogue, fake links and boxes) and a network module
// on a fake datagram socket.
struct DialogRig
{
    DialogRig()
    {
        addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 } };
        // Replies are computed from the sent bytes alone, with no timing; an empty list leaves the
        // module silent for that datagram.
        socket.responder = [this](const test::FakeDatagramSocket::Sent &s) -> QList<QByteArray> {
            if (s.bytes == DiscoveryQuery()) {
                QList<QByteArray> replies;
                // Each discovery query gets repeats identical replies, so a test can check that
                // duplicates within one pass end up as one entry.
                for (int k = 0; k < repeats; ++k)
                    replies << test::discoveryReplyBytes(moduleIp, kMac, 1, 7, factoryName);
                return replies;
            }
            // A 22-byte datagram whose third byte is 3 is answered with the module's parameters:
            // the current moduleIp, a zero gateway, and 16 'n' bytes that a later write must carry
            // back unchanged.
            if (s.bytes.size() == 22 && s.bytes.at(2) == 3)
                return { test::parameterReplyBytes(false, moduleIp, QByteArray(4, '\0'),
                    QByteArray::fromHex("FFFFFF00"), QByteArray(16, 'n'), kMac) };
            // An 89-byte datagram is kept as the last write and gets no answer.
            if (s.bytes.size() == 89)
                written = s.bytes;
            // A 22-byte datagram whose third byte is 4 applies the kept write: bytes 33, 32, 31
            // and 30 become moduleIp[0..3], so the address in the write is stored in reverse
            // order.
            if (s.bytes.size() == 22 && s.bytes.at(2) == 4 && !written.isEmpty())
                for (int i = 0; i < 4; ++i)
                    moduleIp[i] = written.at(33 - i);
            return {};
        };
    }

    void addKnown(const QString &mac, const QString &ip, const QString &lastConn)
    {
        // The device file starts with a UTF-8 byte order mark and uses CRLF line ends; the model
        // is fixed, and only MAC, IP and LastCONN vary.
        const QByteArray text
            = "\xEF\xBB\xBF;device data\r\n\r\nName=Hall\r\nTyp=QK-HM1616A\r\nMAC=" + mac.toUtf8()
            + "\r\nIP=" + ip.toUtf8() + "\r\ncom=0\r\nversion=1.0\r\nLastCONN=" + lastConn.toUtf8() + "\r\n";
        // ASSERT_TRUE inside a void helper only returns from addKnown; the calling test goes on.
        ASSERT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, mac), text));
    }

    SearchDialog &openSearch(bool serviceMode = false)
    {
        // Each opening rewrites the user settings to a bare header, so no earlier selection
        // carries into the new session.
        EXPECT_TRUE(test::writeBytes(settingsPath, "\xEF\xBB\xBF;user data\r\n"));
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        // Loading reads the device files that addKnown wrote, which is why those must exist before
        // openSearch.
        session->loadConfiguration();
        search = std::make_unique<SearchDialog>(*session, dialogs, socket, addresses, serviceMode);
        search->load();
        return *search;
    }

    // The loop stops after 200 ticks, so a pass that never ends fails the checks instead of
    // hanging the run.
    void scan()
    {
        search->scan();
        for (int i = 0; i < 200 && search->busy(); ++i)
            search->tick();
    }

    // A missing widget is reported by name, but null is still returned to the caller.
    template<typename T> T *child(QWidget *w, const QString &name) const
    {
        T *found = w->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Declared before settingsPath, whose initializer needs the temporary home to exist already.
    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    test::FakeDatagramSocket socket;
    test::FakeLocalAddressSource addresses;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<SearchDialog> search;
    // The responder reads and updates this on every datagram, so after an applied write the
    // discovery and parameter replies report the new address.
    QByteArray moduleIp = QByteArray::fromHex("0A010032"); // 10.1.0.50
    QByteArray factoryName = "HDM-1616A";
    QByteArray written;
    int repeats = 1;
};

TEST(SearchDialog, MovedKnownDeviceIsSelectedWithItsPort)
{
    DialogRig rig;
    rig.addKnown(u"02:51:4B:00:00:01"_s, u"10.1.0.9"_s, u"tcp 10.1.0.9 4001"_s);
    rig.repeats = 3; // duplicates of one pass are listed once
    SearchDialog &d = rig.openSearch();
    // The dialog's own scan is called, not rig.scan, so its state can be checked while the pass is
    // still running.
    rig.search->scan();
    EXPECT_TRUE(d.busy());
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdFIND"_s)->isEnabled());
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdCANCEL"_s)->isEnabled());
    // Rejecting the dialog while a pass runs leaves it busy until that pass ends.
    d.done(QDialog::Rejected);
    EXPECT_TRUE(d.busy()) << "closing waits for the pass";
    for (int i = 0; i < 200 && d.busy(); ++i)
        d.tick();

    auto *list = rig.child<QListWidget>(&d, u"lstFOUND"_s);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"1. 10.1.0.50 / 02:51:4B:00:00:01"_s);
    EXPECT_FALSE(rig.child<QLabel>(&d, u"labKNOWN_CHANGED"_s)->isHidden());
    EXPECT_TRUE(rig.child<QLabel>(&d, u"labKNOWN"_s)->isHidden());
    ASSERT_TRUE(rig.child<QPushButton>(&d, u"cmdOK"_s)->isEnabled());
    // Selecting the moved device rewrites its IP and the address inside LastCONN, and keeps port
    // 4001.
    d.select();
    const DeviceRecord *selected = rig.session->registry.selectedRecord();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->IP, u"10.1.0.50"_s);
    EXPECT_EQ(selected->LastCONN, u"tcp 10.1.0.50 4001"_s);
}

TEST(SearchDialog, DetailsAreInTheLanguageInUse)
{
    DialogRig rig;
    rig.addKnown(u"02:51:4B:00:00:01"_s, u"10.1.0.50"_s, u"tcp 10.1.0.50 4001"_s);
    SearchDialog &d = rig.openSearch();
    // The language is switched after the dialog has loaded and before the scan, so the details
    // must follow the switch.
    rig.session->applyLanguage(u"EN"_s);
    rig.scan();
    const QString info = rig.child<QPlainTextEdit>(&d, u"txtINFO"_s)->toPlainText();
    const Messages &msg = rig.session->messages;
    for (Msg m : { Msg::CustomName, Msg::UsedBefore, Msg::ConnectionType, Msg::LocalNetwork, Msg::Model,
             Msg::Version, Msg::Inputs, Msg::Outputs })
        EXPECT_TRUE(info.contains(msg.text(m))) << msg.text(m).toStdString();
    // Any character in the Cyrillic block shows that text from another language remained.
    static const QRegularExpression cyrillic(u"[\\x{0400}-\\x{04FF}]"_s);
    EXPECT_FALSE(info.contains(cyrillic)) << info.toStdString();
}

TEST(SearchDialog, NewDeviceIsReadOnItsModelsPort)
{
    DialogRig rig;
    SearchDialog &d = rig.openSearch();
    // Without addKnown the found module matches no device file and is shown as new.
    rig.scan();
    ASSERT_EQ(d.found().count(), 1);
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdOK"_s)->isEnabled()) << "model not confirmed yet";
    EXPECT_FALSE(rig.child<QLabel>(&d, u"labNEW"_s)->isHidden());
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdREAD_DATA"_s)->isHidden());
    d.readData();
    EXPECT_TRUE(d.busy());
    // One tick after readData is enough to open the TCP link to the found address.
    d.tick();
    ASSERT_FALSE(rig.transports.tcp().opens.isEmpty());
    EXPECT_EQ(rig.transports.tcp().opens.constLast().address, u"10.1.0.50"_s);
    EXPECT_EQ(rig.transports.tcp().opens.constLast().port, 4001);
}

TEST(SearchDialog, DeviceAddedByHandIsReadOnTheTypedPort)
{
    DialogRig rig;
    SearchDialog &d = rig.openSearch();
    // A host and port typed by hand: one probe goes to that host, and the link opens on the typed
    // port.
    d.addByAddress(u"127.0.0.2:5005"_s);
    EXPECT_TRUE(d.busy());
    // The ticks stop as soon as a link has been opened, and after 20 at most.
    for (int i = 0; i < 20 && rig.transports.tcp().opens.isEmpty(); ++i)
        d.tick();
    ASSERT_EQ(rig.socket.sent.size(), 1);
    EXPECT_EQ(rig.socket.sent[0].to, QHostAddress(u"127.0.0.2"_s));
    ASSERT_FALSE(rig.transports.tcp().opens.isEmpty());
    EXPECT_EQ(rig.transports.tcp().opens.constLast().port, 5005);
    ASSERT_EQ(d.found().count(), 1);
    for (int i = 0; i < 200 && d.busy(); ++i)
        d.tick();
    ASSERT_FALSE(d.busy()) << "the unanswered probe ends by its time-out";

    // Text that is not a host and port sends no probe, so the sent count stays at one.
    d.addByAddress(u"not an address"_s);
    EXPECT_EQ(rig.socket.sent.size(), 1);
}

TEST(SearchDialog, ZeroFirstOctetOffersOnlyTheIpSetup)
{
    DialogRig rig;
    rig.addKnown(u"02:51:4B:00:00:01"_s, u"1.1.0.50"_s, u"tcp 1.1.0.50"_s);
    // The module answers with a first octet of zero; its entry then cannot be selected, and only
    // the IP setup button is offered.
    rig.moduleIp = QByteArray::fromHex("00010032");
    SearchDialog &d = rig.openSearch();
    rig.scan();
    ASSERT_EQ(d.found().count(), 1);
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdOK"_s)->isEnabled());
    EXPECT_FALSE(rig.child<QPushButton>(&d, u"cmdCHANGE_IP"_s)->isHidden());
}

TEST(SearchDialog, ServiceGateNeverEndsTheProgram)
{
    DialogRig rig;
    // true opens the dialog in service mode.
    SearchDialog &d = rig.openSearch(true);
    rig.scan();
    // askPin stands in for the PIN prompt, so the gate runs without user input.
    d.askPin = [] { return u"xxxx"_s; };
    d.serviceGate();
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).text, rig.session->messages.text(Msg::WrongPin));
    // The PIN for the current date, upper-cased, passes the gate, which then reports that factory
    // setup is not available instead of ending the program.
    d.askPin = [] { return ServicePin(QDate::currentDate()).toUpper(); };
    d.serviceGate();
    ASSERT_EQ(rig.dialogs.shown().size(), 2);
    EXPECT_EQ(rig.dialogs.shown().at(1).text, rig.session->messages.text(Msg::FactorySetupNotAvailable));
}

struct IpRig : DialogRig
{
    // Loads the model catalogue from the shipped devices file and builds the IP dialog on the
    // rig's own socket and address source, so the responder above serves it too.
    IpRig()
    {
        LoadModelCatalogue(catalogue, test::shippedDataPath(u"Quillon_Kestrelix_Devices.ini"_s));
        dialog = std::make_unique<IpSetupDialog>(catalogue, messages, dialogs, socket, addresses);
    }

    void run()
    {
        // Ticks the dialog while its setup machine is busy, 500 times at most.
        for (int i = 0; i < 500 && dialog->setup().busy(); ++i)
            dialog->tick();
    }

    // The dialog is declared after the catalogue and messages, so it is destroyed before them.
    ModelCatalogue catalogue;
    Messages messages;
    std::unique_ptr<IpSetupDialog> dialog;
};

TEST(IpSetupDialog, WriteIsOfferedOnlyAfterARead)
{
    IpRig rig;
    QWidget *w = rig.dialog.get();
    // open reads the module with that MAC; until a read succeeds, the OK button stays disabled.
    rig.dialog->open(u"02:51:4B:00:00:01"_s);
    auto *ok = rig.child<QPushButton>(w, u"cmdOK"_s);
    EXPECT_FALSE(ok->isEnabled());
    rig.run();
    EXPECT_EQ(rig.child<QLineEdit>(w, u"txtIP"_s)->text(), u"10.1.0.50"_s);
    EXPECT_EQ(rig.child<QLineEdit>(w, u"txtGATE"_s)->text(), u"0.0.0.0"_s);
    EXPECT_TRUE(rig.child<QRadioButton>(w, u"selSTATIC"_s)->isChecked());
    // A read alone does not enable the write; an edit is needed first.
    EXPECT_FALSE(ok->isEnabled());

    rig.child<QLineEdit>(w, u"txtIP"_s)->setText(u"10.1.0.60"_s);
    // setText does not emit textEdited, so the signal is emitted by hand to act as a user edit.
    emit rig.child<QLineEdit>(w, u"txtIP"_s)->textEdited(u"10.1.0.60"_s);
    ASSERT_TRUE(ok->isEnabled());
    rig.dialog->write();
    // The one shown dialog is the confirmation; after it the write goes out as an 89-byte
    // datagram.
    ASSERT_EQ(rig.dialogs.shown().size(), 1) << "the confirmation";
    ASSERT_EQ(rig.written.size(), 89);
    // The 16 'n' bytes from the parameter reply are sent back at offsets 42 to 57.
    EXPECT_EQ(rig.written.mid(42, 16), QByteArray(16, 'n'));
    rig.run();
    EXPECT_EQ(rig.dialog->setup().state(), IpSetup::State::Applied);
    EXPECT_EQ(rig.child<QLineEdit>(w, u"txtIP"_s)->text(), u"10.1.0.60"_s);
}

TEST(IpSetupDialog, NoAnswerLeavesTheWriteDisabled)
{
    IpRig rig;
    // An empty responder makes the fake module silent.
    rig.socket.responder = {};
    rig.dialog->open(u"02:51:4B:00:00:01"_s);
    rig.run();
    EXPECT_FALSE(rig.child<QPushButton>(rig.dialog.get(), u"cmdOK"_s)->isEnabled());
    EXPECT_EQ(
        rig.child<QLabel>(rig.dialog.get(), u"labINFO"_s)->text(), rig.messages.text(Msg::NoConnection));
    // With no successful read, write neither asks for confirmation nor sends anything.
    rig.dialog->write();
    EXPECT_TRUE(rig.dialogs.shown().isEmpty());
}

} // namespace
} // namespace qk
