/*
 * Drives the settings dialog through its widgets, looked up by object name. The dialog sits on a
 * device session that DialogRig builds from a temporary settings file, per-device files, the
 * shipped catalogue, and fake transports, waits, serial ports and message boxes. Tests then check
 * the session's selected device record, its live link parameters, the stored device file and the
 * questions the fake dialog service recorded. The dialog's read timer is stopped on opening, so a
 * read advances only when a test calls readTick. Nested modal dialogs are reached by a zero-delay
 * single-shot timer, which fires inside their event loop once a click has opened them.
 */
#include "support/FakeDatagramSocket.h"
#include "support/FakeDialogService.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include "config/DeviceRegistry.h"
#include "discovery/CredentialStore.h"
#include "peripherals/ui/PeripheralsDialog.h"
#include "presets/ui/NamesDialog.h"
#include "session/DeviceSession.h"
#include "settings/ui/SettingsDialog.h"
#include "videowall/ui/WallEditorDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The contents of one device file. lastConn becomes the file's LastCONN line: either a network
// kind with address and port, or com with port and speed.
struct RigDevice
{
    QString name;
    QString model;
    QString mac;
    QString lastConn;
    // Written as the device's IP. Switching a device from serial back to a network kind takes its
    // address from here, which is why EveryKindIsStoredAsItsOwnString expects 127.0.0.1.
    QString ip = u"127.0.0.1"_s;
};

// The dialog on a session of the test's own: a settings file and device files in a temporary
// folder, the shipped catalogue, fake transports, a fake clock and fake message boxes.
class DialogRig
{
public:
    DialogRig()
    {
        // The fake serial port list reports two ports, while the dialog's port list keeps its own
        // numbered entries, as the connection tests check.
        ports.found = { { u"/dev/ttyS0"_s, u"Serial"_s }, { u"/dev/ttyUSB0"_s, u"USB serial"_s } };
    }

    void addDevice(const RigDevice &d)
    {
        // Lines end in CR LF and follow a comment line and a blank line. The file lands at
        // DeviceFilePath beside the settings file, one file per MAC, so a device is found again by
        // its MAC.
        const QByteArray text = "\xEF\xBB\xBF;device data\r\n\r\nName=" + d.name.toUtf8()
            + "\r\nTyp=" + d.model.toUtf8() + "\r\nMAC=" + d.mac.toUtf8() + "\r\nIP=" + d.ip.toUtf8()
            + "\r\ncom=0\r\nversion=1.0\r\nLastCONN=" + d.lastConn.toUtf8() + "\r\n";
        ASSERT_TRUE(test::writeBytes(DeviceFilePath(settingsPath, d.mac), text));
    }

    // The settings file, the device used last at the end of the history.
    void writeSettings(const QStringList &historyMacs)
    {
        // Each MAC becomes one LastDeviceMAC line in the given order; with { Hall, Studio } the
        // dialog opens on Studio.
        QByteArray text = "\xEF\xBB\xBF;user data\r\n\r\n";
        for (const QString &mac : historyMacs)
            text += "LastDeviceMAC=" + mac.toUtf8() + "\r\n";
        ASSERT_TRUE(test::writeBytes(settingsPath, text));
    }

    // Builds the session, loads its configuration and language, snapshots the settings, then
    // creates and loads the dialog. applicationFolder is the dialog's own folder, whose images
    // subfolder holds the pictures; the session always reads the shipped data.
    SettingsDialog &open(const QString &applicationFolder = test::shippedDataPath(QString()))
    {
        session = std::make_unique<DeviceSession>(
            LinkServices { transports, wait, ports }, test::shippedDataPath(QString()), settingsPath, 1);
        session->loadConfiguration();
        session->applyLanguage();
        // Taken after loading and before the dialog exists, so a test can check that opening the
        // dialog alone changed no setting.
        settingsBefore = session->settings;
        dialog = std::make_unique<SettingsDialog>(*session, dialogs, applicationFolder);
        dialog->load();
        // The test drives the dialog's timer itself.
        dialog->readTimer().stop();
        return *dialog;
    }

    // A missing widget is recorded as a non-fatal failure that names it, and null is returned.
    template<typename T> T *child(const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Dereferences the registry's selected record, so a device must be selected.
    DeviceRecord &selected() { return *session->registry.selectedRecord(); }
    // A reference to the session's live parameters: tests read it, and also clear fields in it
    // before a change.
    LinkParameters &link() { return session->link.parameters(); }
    QString storedFile(const QString &mac) const
    {
        // Read back from disk, so checks on it see only what the dialog actually saved.
        return QString::fromUtf8(test::readBytes(DeviceFilePath(settingsPath, mac)));
    }
    // Chooses the entry of a list as a click would.
    void choose(const QString &list, const QString &key)
    {
        QComboBox *box = child<QComboBox>(list);
        for (int k = 0; k < box->count(); ++k) {
            // The first entry whose trimmed text ends with key, or whose text starts with it, is
            // chosen. "Studio ()" finds "QK-HM1616A - Studio ()" by its end, and "2. " finds a
            // port entry by its start. setCurrentIndex fires the list's change signal as a click
            // would, unless that index is already current.
            if (box->itemText(k).trimmed().endsWith(key) || box->itemText(k).startsWith(key)) {
                box->setCurrentIndex(k);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << key.toStdString() << " in " << list.toStdString();
    }

    // The temporary folder holding the settings file and the device files. Being declared first,
    // it is destroyed last, after the session and dialog that use it.
    test::TempHome home;
    QString settingsPath = home.file(u"qk.ini"_s);
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    test::FakeDialogService dialogs;
    std::unique_ptr<DeviceSession> session;
    // Declared after session so it is destroyed first, since the dialog was built on *session.
    std::unique_ptr<SettingsDialog> dialog;
    Settings settingsBefore;
};

// Three devices on distinct models: Hall stored with TCP, Studio and Wall with UDP, and Wall on a
// model without UDP, which ChoosingAnotherDeviceAsksAndKeepsItsStoredConnection relies on.
const RigDevice kHall { u"Hall"_s, u"QK-HM88M"_s, u"00:1A:2B:3C:4D:01"_s, u"tcp 10.0.0.5 4001"_s };
const RigDevice kStudio { u"Studio"_s, u"QK-HM1616A"_s, u"00:1A:2B:3C:4D:02"_s, u"udp 10.0.0.6 5000"_s };
const RigDevice kWall { u"Wall"_s, u"QK-VW99"_s, u"00:1A:2B:3C:4D:03"_s, u"udp 10.0.0.7 5000"_s };

TEST(SettingsDialogDevices, ListsTheKnownDevicesAndChoosesTheOneUsedLast)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.addDevice(kStudio);
    // Studio is last in the history, so it is the one selected on opening.
    rig.writeSettings({ kHall.mac, kStudio.mac });
    SettingsDialog &d = rig.open();

    QComboBox *list = rig.child<QComboBox>(u"lstMODEL"_s);
    ASSERT_EQ(list->count(), 2);
    // Each entry reads "model - name ()".
    EXPECT_EQ(list->itemText(0), u"QK-HM88M - Hall ()"_s);
    EXPECT_EQ(list->itemText(1), u"QK-HM1616A - Studio ()"_s);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(rig.dialogs.shown().isEmpty()) << "opening asks nothing";
    // The stored UDP connection is kept and read back as UDP.
    EXPECT_EQ(rig.link().LinkKind, u"udp"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"udp 10.0.0.6 5000"_s);
    EXPECT_EQ(rig.child<QLineEdit>(u"txtIPADDR"_s)->text(), u"10.0.0.6"_s);
    // Only the interface page is visible; the initial and firmware pages stay hidden.
    EXPECT_FALSE(rig.child<QWidget>(u"page_GO_GUI"_s)->isHidden());
    EXPECT_TRUE(rig.child<QWidget>(u"page_GO_INIT"_s)->isHidden());
    EXPECT_TRUE(rig.child<QWidget>(u"page_GO_FW"_s)->isHidden());
    // The peripheral button for a model with peripherals; the EDID button waits for a settings read.
    EXPECT_FALSE(rig.child<QPushButton>(u"cmdPERIF"_s)->isHidden());
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdPERIF"_s)->isEnabled());
    for (const QString &name : { u"cmdEDID"_s })
        EXPECT_FALSE(rig.child<QPushButton>(name)->isEnabled()) << name.toStdString();
    // The multiviewer and video wall buttons are enabled without any read.
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdMV"_s)->isEnabled());
    EXPECT_TRUE(rig.child<QPushButton>(u"cmdVW"_s)->isEnabled());
    (void)d;
}

// The EDID button opens its dialog once a settings read has come through, and not while the
// next one runs.
TEST(SettingsDialogDevices, TheEdidButtonFollowsTheSettingsRead)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    QPushButton *edid = rig.child<QPushButton>(u"cmdEDID"_s);
    EXPECT_FALSE(edid->isEnabled());
    // The reader's signals are emitted directly, with no device traffic. Completion enables both
    // EDID controls, and a new start disables the button again.
    emit d.reader().readCompleted();
    EXPECT_TRUE(edid->isEnabled());
    EXPECT_TRUE(rig.child<QToolButton>(u"ImageEDID"_s)->isEnabled());
    emit d.reader().readStarted();
    EXPECT_FALSE(edid->isEnabled());
}

TEST(SettingsDialogDevices, TheMultiviewerButtonOpensTheEditorWhileTheReadPauses)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    // Opening starts a read even though the rig stopped the timer.
    ASSERT_TRUE(d.reader().reading());
    QString opened;
    bool readingMeanwhile = true;
    // click() below blocks in the editor's modal loop. This zero-delay timer fires inside that
    // loop, records the open window and whether the read ran meanwhile, then closes the window so
    // click() returns.
    QTimer::singleShot(0, &d, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        opened = editor->objectName();
        readingMeanwhile = d.reader().reading();
        editor->close();
    });
    rig.child<QPushButton>(u"cmdMV"_s)->click();
    EXPECT_EQ(opened, u"frmMV"_s);
    EXPECT_FALSE(readingMeanwhile);
    // Once the editor closes, the read starts again and its timer runs, although the rig had
    // stopped it on opening.
    EXPECT_TRUE(d.reader().reading()); // read again afterwards
    EXPECT_TRUE(d.readTimer().isActive());
}

TEST(SettingsDialogDevices, TheSearchPausesTheReadAndTheListFollowsItsSelection)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.addDevice(kStudio);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    QPushButton *search = rig.child<QPushButton>(u"cmdSEARCH"_s);
    EXPECT_FALSE(search->isEnabled()); // no search services yet

    // Fakes only: the search never reaches a real socket or the secret store.
    int sockets = 0;
    // Three factories: the datagram socket, the local address source and the credential store. The
    // socket factory counts its calls, so the test can see that one search creates exactly one
    // socket.
    d.setDeviceSearch({ [&] {
                           ++sockets;
                           return std::make_unique<test::FakeDatagramSocket>();
                       },
                          [] { return std::make_unique<test::FakeLocalAddressSource>(); },
                          [] { return std::make_unique<SessionCredentialStore>(); } },
        false);
    ASSERT_TRUE(search->isEnabled());
    ASSERT_TRUE(d.reader().reading());

    QString opened;
    bool readingMeanwhile = true;
    bool timerMeanwhile = true;
    // Runs inside the search dialog's modal loop. It checks that the read and its timer are
    // paused, then selects Studio through the session as a search result would.
    QTimer::singleShot(0, &d, [&] {
        QWidget *searchDialog = QApplication::activeModalWidget();
        ASSERT_NE(searchDialog, nullptr);
        opened = searchDialog->objectName();
        readingMeanwhile = d.reader().reading();
        timerMeanwhile = d.readTimer().isActive();
        // As the search's selection does: the other known device becomes the selected one.
        DeviceRegistry &registry = rig.session->registry;
        for (int k = 1; k < registry.KnownDevices.size(); ++k) {
            if (registry.KnownDevices.at(k).MAC == kStudio.mac)
                rig.session->selectDevice(k);
        }
        searchDialog->close();
    });
    search->click();
    EXPECT_EQ(opened, u"frmSEARCH"_s);
    EXPECT_EQ(sockets, 1);
    EXPECT_FALSE(readingMeanwhile);
    EXPECT_FALSE(timerMeanwhile);
    // Back in the settings dialog, the list follows the session's new selection without asking,
    // and a read for that device starts with its timer.
    EXPECT_EQ(rig.selected().MAC, kStudio.mac);
    EXPECT_TRUE(rig.child<QComboBox>(u"lstMODEL"_s)->currentText().contains(kStudio.name));
    EXPECT_TRUE(rig.dialogs.shown().isEmpty()); // chosen in the search, not asked again here
    EXPECT_TRUE(d.reader().reading()); // the chosen device's settings are read
    EXPECT_TRUE(d.readTimer().isActive());
}

TEST(SettingsDialogDevices, ChoosingAnotherDeviceAsksAndKeepsItsStoredConnection)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.addDevice(kStudio);
    rig.addDevice(kWall);
    rig.writeSettings({ kHall.mac });
    rig.open();
    // Counts matrix-clear requests; only an accepted change of device should make one.
    int cleared = 0;
    QObject::connect(
        rig.dialog.get(), &SettingsDialog::matrixClearRequested, rig.dialog.get(), [&] { ++cleared; });

    // Cancel: the previous device stays, entry and all.
    rig.dialogs.setNextAnswer(DialogService::Answer::Cancel);
    // Refused: one question with the model-change title appears, Hall stays selected, and the list
    // goes back to its entry at index 0.
    rig.choose(u"lstMODEL"_s, u"Studio ()"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).title, u"Изменение модели прибора"_s);
    EXPECT_EQ(rig.selected().Name, u"Hall"_s);
    EXPECT_EQ(rig.child<QComboBox>(u"lstMODEL"_s)->currentIndex(), 0);
    EXPECT_EQ(cleared, 0);

    // OK: the device's own connection, not the model's default.
    rig.choose(u"lstMODEL"_s, u"Studio ()"_s);
    EXPECT_EQ(rig.selected().Name, u"Studio"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"udp 10.0.0.6 5000"_s);
    EXPECT_EQ(rig.link().HostPort, 5000);
    EXPECT_EQ(cleared, 1);

    // A stored kind the model does not offer (this one has no UDP) gives way to the default.
    rig.choose(u"lstMODEL"_s, u"Wall ()"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"tcp 192.168.0.248 23"_s);
    EXPECT_EQ(rig.link().LinkKind, u"tcp"_s);
}

TEST(SettingsDialogConnection, EveryKindIsStoredAsItsOwnString)
{
    DialogRig rig;
    rig.addDevice(kStudio);
    rig.writeSettings({ kStudio.mac });
    rig.open();

    // To serial: the port and the model's default speed.
    rig.choose(u"lstCOMM_TYPE"_s, u"com"_s);
    // Switching to serial stores port 1 with the model's default speed, shows the serial frame,
    // hides the IP frame and saves the device file at once.
    EXPECT_EQ(rig.selected().LastCONN, u"com 1 115200"_s);
    EXPECT_FALSE(rig.child<QWidget>(u"FrameCOM"_s)->isHidden());
    EXPECT_TRUE(rig.child<QWidget>(u"FrameIP"_s)->isHidden());
    EXPECT_TRUE(rig.storedFile(kStudio.mac).contains(u"LastCONN=com 1 115200"_s));
    QComboBox *ports = rig.child<QComboBox>(u"lstCOMPORT"_s);
    // 63 entries: index 1 carries text after "2. " while index 2 is the bare "3". Choosing by the
    // "2. " prefix puts port 2 in the stored line.
    ASSERT_EQ(ports->count(), 63);
    EXPECT_TRUE(ports->itemText(1).startsWith(u"2. "_s)) << ports->itemText(1).toStdString();
    EXPECT_EQ(ports->itemText(2), u"3"_s);
    rig.choose(u"lstCOMPORT"_s, u"2. "_s);
    rig.choose(u"lstBAUD"_s, u"9600"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"com 2 9600"_s);

    // Back to the network: the device's own address (its IP), the model's port; never the
    // serial line's leftovers.
    rig.link().HostAddress.clear();
    rig.link().HostPort = 0;
    rig.choose(u"lstCOMM_TYPE"_s, u"tcp"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"tcp 127.0.0.1 4001"_s);
    EXPECT_TRUE(rig.storedFile(kStudio.mac).contains(u"LastCONN=tcp 127.0.0.1 4001"_s));
    EXPECT_EQ(rig.child<QLineEdit>(u"txtIPPORT"_s)->text(), u"4001"_s);

    // UDP stays UDP.
    rig.choose(u"lstCOMM_TYPE"_s, u"udp"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"udp 127.0.0.1 4001"_s);
    EXPECT_TRUE(rig.storedFile(kStudio.mac).contains(u"LastCONN=udp 127.0.0.1 4001"_s));
    EXPECT_EQ(rig.link().LinkKind, u"udp"_s);
}

TEST(SettingsDialogConnection, AppliesOnlyAcceptableAddressesAndClampsThePort)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    rig.open();
    auto *address = rig.child<QLineEdit>(u"txtIPADDR"_s);
    auto *port = rig.child<QLineEdit>(u"txtIPPORT"_s);
    auto *apply = rig.child<QPushButton>(u"cmdIPAPPLY"_s);

    address->setText(u"192.168.000.007"_s);
    port->setText(u"70000"_s);
    apply->click();
    EXPECT_EQ(rig.link().HostAddress, u"192.168.0.7"_s);
    EXPECT_EQ(rig.link().HostPort, 65535);
    EXPECT_EQ(rig.selected().LastCONN, u"tcp 192.168.0.7 65535"_s);
    EXPECT_TRUE(rig.dialogs.shown().isEmpty());

    for (const QString &refused :
        { u"255.255.255.255"_s, u"224.0.0.5"_s, u"0.0.0.0"_s, u"hall"_s, QString() }) {
        SCOPED_TRACE(refused.toStdString());
        // Clears the fake's record so each refused address is counted on its own.
        rig.dialogs.clear();
        address->setText(refused);
        port->setText(u"0"_s);
        apply->click();
        ASSERT_EQ(rig.dialogs.shown().size(), 1);
        EXPECT_EQ(rig.dialogs.shown().at(0).icon, DialogService::Icon::Exclamation);
        EXPECT_EQ(rig.link().HostAddress, u"192.168.0.7"_s);
        EXPECT_EQ(rig.link().HostPort, 65535);
        EXPECT_EQ(address->text(), u"192.168.0.7"_s);
    }
    // With an acceptable address, port 0 is clamped up to 1.
    port->setText(u"0"_s);
    address->setText(u"10.0.0.9"_s);
    apply->click();
    EXPECT_EQ(rig.link().HostPort, 1);

    // The model's defaults fill the fields; they count only once applied.
    rig.child<QPushButton>(u"cmdIPDEFAULTS"_s)->click();
    EXPECT_EQ(address->text(), u"192.168.0.247"_s);
    EXPECT_EQ(port->text(), u"23"_s);
    EXPECT_EQ(rig.link().HostAddress, u"10.0.0.9"_s);
}

TEST(SettingsDialogConnection, SpeedDefaultIsTheMarkedEntryAndNoSelectionChangesNothing)
{
    DialogRig rig;
    // A serial device on a model with three speeds, stored at 115200.
    rig.addDevice({ u"Rack"_s, u"QK-HM84"_s, u"00:1A:2B:3C:4D:04"_s, u"com 3 115200"_s });
    rig.writeSettings({ u"00:1A:2B:3C:4D:04"_s });
    rig.open();
    QComboBox *speeds = rig.child<QComboBox>(u"lstBAUD"_s);
    ASSERT_EQ(speeds->count(), 3);
    // The model's default is its second speed.
    EXPECT_EQ(speeds->itemText(1), u"19200  *"_s);
    // The stored speed, not the default, is current on opening.
    EXPECT_EQ(speeds->currentIndex(), 2);
    // Unlike the IP defaults, the serial defaults apply at once: the marked speed becomes current
    // and reaches the link, and the port stays 3.
    rig.child<QPushButton>(u"cmdCOMDEFAULTS"_s)->click();
    EXPECT_EQ(speeds->currentIndex(), 1);
    EXPECT_EQ(rig.link().ComBaud, u"19200"_s);
    EXPECT_EQ(rig.link().ComPort, 3);

    // A list that loses its selection is no choice.
    const LinkParameters before = rig.link();
    // Index -1 clears each list's selection. Every handler treats that as no choice, so kind,
    // port, speed and the stored line stay as they were.
    for (const QString &name : { u"lstBAUD"_s, u"lstCOMPORT"_s, u"lstCOMM_TYPE"_s, u"lstMODEL"_s })
        rig.child<QComboBox>(name)->setCurrentIndex(-1);
    EXPECT_EQ(rig.link().LinkKind, before.LinkKind);
    EXPECT_EQ(rig.link().ComPort, 3);
    EXPECT_EQ(rig.link().ComBaud, u"19200"_s);
    EXPECT_EQ(rig.selected().LastCONN, u"com 3 19200"_s);
}

TEST(SettingsDialogConnection, AFailedDeviceFileSaveIsReported)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    rig.open();
    // A folder where the device's file belongs: the file cannot replace it.
    const QString path = DeviceFilePath(rig.settingsPath, kHall.mac);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + u"/blocked"_s));

    // A change of kind saves the device file, and the failure is shown in one message naming the
    // file.
    rig.choose(u"lstCOMM_TYPE"_s, u"udp"_s);
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_TRUE(rig.dialogs.shown().at(0).text.contains(QFileInfo(path).fileName()));
}

TEST(SettingsDialogInterface, ChecksTheSettingsAndChangesThemOnClicks)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    rig.open();
    Settings &s = rig.session->settings;
    // Opening changes no setting.
    EXPECT_EQ(s, rig.settingsBefore);
    auto *presets = rig.child<QCheckBox>(u"chkUSER_PRESETS"_s);
    auto *alter = rig.child<QCheckBox>(u"chkUSER_ALTERPRESETS"_s);
    EXPECT_TRUE(presets->isChecked());
    EXPECT_TRUE(alter->isEnabled());
    // No audio outputs on this model.
    EXPECT_TRUE(rig.child<QCheckBox>(u"chkUSER_SHOWAUDIO"_s)->isHidden());

    // Unchecking presets stores 0 and disables the alter option, but leaves the alter value at 1.
    presets->click();
    EXPECT_EQ(s.USERShowPresets, 0);
    EXPECT_FALSE(alter->isEnabled());
    EXPECT_EQ(s.USERAllowAlterPresets, 1);
    // Each click flips its setting: the log goes from off to on, connection polling from on to
    // off.
    rig.child<QCheckBox>(u"chkUSER_LOG"_s)->click();
    EXPECT_EQ(s.USERShowLOG, 1);
    rig.child<QCheckBox>(u"chkKEEPALIVE"_s)->click();
    EXPECT_EQ(s.PollConnection, 0);

    // The language changes at once; the apply button closes.
    // The built-in language is offered beside the language files, and selected.
    QComboBox *languages = rig.child<QComboBox>(u"lstTONGUE"_s);
    ASSERT_GE(languages->count(), 2);
    EXPECT_EQ(languages->currentText(), u"RU Русский"_s);
    // Choosing by the "EN " prefix stores the code EN in the settings at once.
    rig.choose(u"lstTONGUE"_s, u"EN "_s);
    EXPECT_EQ(s.Tongue, u"EN"_s);
    // Shown first, so the apply button's closing can be seen through isVisible; the dialog then
    // ends accepted.
    rig.dialog->show();
    rig.child<QPushButton>(u"cmdAPPLY_TONGUE"_s)->click();
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(SettingsDialogPicture, TheCataloguesPictureFromTheImageFolderOnly)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    // The catalogue names QK-HM88M.png; the file is stored in other case.
    ASSERT_TRUE(QDir().mkpath(rig.home.file(u"app/images"_s)));
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    ASSERT_TRUE(picture.save(rig.home.file(u"app/images/qk-hm88m.PNG"_s), "PNG"));
    // The rig's own folder is the application folder, so only its images subfolder is searched.
    // The picture is found although its name differs in case.
    rig.open(rig.home.file(u"app"_s));
    EXPECT_FALSE(rig.child<QLabel>(u"imgINFO"_s)->pixmap().isNull());
    EXPECT_TRUE(rig.child<QPlainTextEdit>(u"txtINFO"_s)->toPlainText().contains(u"8"_s));

    DialogRig missing;
    missing.addDevice(kHall);
    missing.writeSettings({ kHall.mac });
    // This temporary home has no images folder, so the picture label stays empty even though the
    // shipped data has one.
    missing.open(missing.home.path());
    EXPECT_TRUE(missing.child<QLabel>(u"imgINFO"_s)->pixmap().isNull());
}

TEST(SettingsDialogRead, StateTextFollowsTheReadAndClosingStopsIt)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    auto *state = rig.child<QLineEdit>(u"txtSTATE"_s);
    // One tick sends the first query, GET SYS VERSION, over the fake TCP transport and shows the
    // reading state.
    d.readTick();
    EXPECT_EQ(state->text(), u"Чтение текущих параметров"_s);
    EXPECT_TRUE(rig.transports.tcp().writes.last().startsWith("GET SYS VERSION"));
    // With no reply, kLongTimeoutTicks further ticks run out the wait and the state turns to the
    // read error.
    for (int k = 0; k < SettingsReadSequencer::kLongTimeoutTicks; ++k)
        d.readTick();
    EXPECT_EQ(state->text(), u"Ошибка чтения настроек"_s);

    // A handler that lets events run cannot be entered again, nor can the read tick meanwhile.
    const qsizetype before = rig.transports.tcp().writes.size();
    int pumps = 0;
    // The fake wait calls this each time it lets events run during the apply; inside it the test
    // ticks the read and changes the connection kind. Afterwards neither left a trace: the kind is
    // still tcp and no query was written.
    rig.wait.setOnPump([&] {
        ++pumps;
        d.readTick();
        rig.child<QComboBox>(u"lstCOMM_TYPE"_s)->setCurrentIndex(0);
    });
    rig.child<QLineEdit>(u"txtIPADDR"_s)->setText(u"10.0.0.8"_s);
    rig.child<QPushButton>(u"cmdIPAPPLY"_s)->click();
    rig.wait.setOnPump({});
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(rig.link().LinkKind, u"tcp"_s);
    EXPECT_EQ(rig.transports.tcp().writes.size(), before);

    // A read that waits first (after an apply) counts its second down in ticks, with the
    // device pages disabled meanwhile.
    d.StartSettingsRead(true);
    EXPECT_FALSE(rig.child<QWidget>(u"page_GO_INIT"_s)->isEnabled());
    EXPECT_TRUE(rig.child<QWidget>(u"page_GO_GUI"_s)->isEnabled());
    // The wait is counted in timer ticks, not slept. kPauseTicks - 1 ticks neither enable the page
    // nor add a sleep to the fake wait; the last tick enables it and starts reading.
    const int sleeps = rig.wait.sleeps();
    for (int k = 1; k < SettingsReadSequencer::kPauseTicks; ++k)
        d.readTick();
    EXPECT_FALSE(rig.child<QWidget>(u"page_GO_INIT"_s)->isEnabled());
    EXPECT_EQ(rig.wait.sleeps(), sleeps);
    d.readTick();
    EXPECT_TRUE(rig.child<QWidget>(u"page_GO_INIT"_s)->isEnabled());
    EXPECT_EQ(state->text(), u"Чтение текущих параметров"_s);

    // Closing stops the read before anything else.
    d.StartSettingsRead(false);
    // Closing stops the read and its timer; the result still reads Accepted even though Rejected
    // was passed.
    d.done(QDialog::Rejected);
    EXPECT_FALSE(d.reader().reading());
    EXPECT_FALSE(d.readTimer().isActive());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(SettingsDialogFirmware, PageOffersNoTransfer)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    // The firmware page shows the main-firmware frame but no progress frame, and its port list is
    // disabled. The upload button only shows one message with the firmware title.
    d.showFirmwarePage();
    EXPECT_FALSE(rig.child<QWidget>(u"page_GO_FW"_s)->isHidden());
    EXPECT_FALSE(rig.child<QWidget>(u"FrameFW_MAIN"_s)->isHidden());
    EXPECT_TRUE(rig.child<QWidget>(u"FramePROGRESS"_s)->isHidden());
    EXPECT_FALSE(rig.child<QComboBox>(u"lstCOM_PORT"_s)->isEnabled());
    rig.child<QPushButton>(u"cmdFW_MAIN_UP"_s)->click();
    ASSERT_EQ(rig.dialogs.shown().size(), 1);
    EXPECT_EQ(rig.dialogs.shown().at(0).title, u"Прошивка прибора"_s);
}

TEST(SettingsDialogWalls, TheWallsTheEditorReadReachTheDeviceFileWhenItCloses)
{
    DialogRig rig;
    rig.addDevice(kHall);
    rig.writeSettings({ kHall.mac });
    SettingsDialog &d = rig.open();
    bool opened = false;
    // Runs inside the wall editor's modal loop and plays the device: it polls the editor's read
    // and answers each query the editor writes.
    QTimer::singleShot(0, &d, [&] {
        auto *editor = d.findChild<WallEditorDialog *>();
        ASSERT_NE(editor, nullptr);
        opened = true;
        // The device answers the editor's read with one 2 x 1 wall on outputs 3 and 4.
        DeviceState &s = rig.session->state;
        const QByteArrayList &writes = rig.transports.tcp().writes;
        qsizetype seen = writes.size();
        // 600 polls bound the loop if the read never ends.
        for (int n = 0; n < 600 && editor->reader().reading(); ++n) {
            editor->pollTick();
            for (; seen < writes.size(); ++seen) {
                // chopped(2) drops the two-byte line end, and section(' ', 2, 2) takes the third
                // space-separated word as the query's key.
                const QString key = QString::fromLatin1(writes.at(seen)).chopped(2).section(u' ', 2, 2);
                if (key == u"TVWALL"_s) {
                    // One wall: id 1, 2 columns by 1 row, on outputs 3 and 4.
                    s.Walls[1].id = 1;
                    s.Walls[1].cols = 2;
                    s.Walls[1].rows = 1;
                    s.Walls[1].outputs = u"3,4"_s;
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
        EXPECT_FALSE(editor->reader().reading());
        // Accepting ends the editor's modal loop; the editor is then deleted, as findChild
        // returning null shows.
        editor->accept();
    });
    QTest::mouseClick(rig.child<QPushButton>(u"cmdVW"_s), Qt::LeftButton);
    ASSERT_TRUE(opened);
    EXPECT_EQ(d.findChild<WallEditorDialog *>(), nullptr);
    const QString file = rig.storedFile(kHall.mac);
    // The wall the editor read is written to the device file under VideoWall keys, with an empty
    // name.
    EXPECT_TRUE(file.contains(u"VideoWall=1\r\nVideoWall_name=\r\nVideoWall_cols=2\r\nVideoWall_rows=1\r\n"
                              "VideoWall_outputs=3,4\r\n"_s))
        << file.toStdString();
    // The settings read goes on after the editor.
    EXPECT_TRUE(d.readTimer().isActive());
}

TEST(SettingsDialogDialogs, PeripheralsHoldTheSettingsReadAndNamesAreKept)
{
    DialogRig rig;
    rig.addDevice(kStudio);
    rig.writeSettings({ kStudio.mac });
    SettingsDialog &d = rig.open();
    // Started by hand, so the pause while the peripherals dialog is open can be seen.
    rig.dialog->readTimer().start();

    bool readWaited = false;
    QTimer::singleShot(0, &d, [&] {
        auto *dialog = d.findChild<PeripheralsDialog *>();
        ASSERT_NE(dialog, nullptr);
        // The settings read waits while the peripherals dialog runs its own read timer; Escape
        // then closes that dialog.
        readWaited = !d.readTimer().isActive();
        EXPECT_TRUE(dialog->readTimer().isActive());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    rig.child<QPushButton>(u"cmdPERIF"_s)->click();
    EXPECT_TRUE(readWaited);
    // After it closes, the settings read resumes and the peripherals dialog is gone.
    EXPECT_TRUE(d.readTimer().isActive());
    EXPECT_EQ(d.findChild<PeripheralsDialog *>(), nullptr);

    QTimer::singleShot(0, &d, [&] {
        auto *dialog = d.findChild<NamesDialog *>();
        ASSERT_NE(dialog, nullptr);
        // A new name confirmed with OK is saved to the device file and shown in the device list.
        dialog->findChild<QLineEdit *>(u"txtNAME"_s)->setText(u"Studio B"_s);
        dialog->findChild<QPushButton *>(u"cmdOK"_s)->click();
    });
    rig.child<QPushButton>(u"cmdCHANGE_NAMES"_s)->click();
    EXPECT_TRUE(rig.storedFile(kStudio.mac).contains(u"Name=Studio B\r\n"_s));
    EXPECT_TRUE(rig.child<QComboBox>(u"lstMODEL"_s)->currentText().contains(u"Studio B"_s));
}

} // namespace
} // namespace qk
