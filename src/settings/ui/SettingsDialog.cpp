/*
 * The settings dialog builds its pages once in the constructor. load() fills the language list and
 * the device list, and choosing a device in DeviceChosen fills the connection page, the interface
 * flags and the three device pages, then starts the settings read. A timer steps the read
 * sequencer through readTick, and the sequencer's signals enable the device pages and the EDID
 * button and show the read state. The child editors stop the timer, and most also stop the reader,
 * while they own the link, then start them again unless m_closing was set by done().
 * SuppressEvents is set while the dialog fills its own controls, so their change handlers return
 * at once.
 */
#include "settings/ui/SettingsDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "base/Units.h"
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "edid/ui/EdidDialog.h"
#include "i18n/LanguageText.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "i18n/ui/FormControls.h"
#include "multiviewer/ui/MvDialog.h"
#include "peripherals/ui/PeripheralsDialog.h"
#include "platform/DialogService.h"
#include "platform/SerialPortList.h"
#include "presets/ui/NamesDialog.h"
#include "session/DeviceSession.h"
#include "settings/ConnectionChoice.h"
#include "settings/ui/DevicePageWidgets.h"
#include "settings/ui/SettingsDialogControls.h"
#include "videowall/ui/WallEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {

using namespace settingsform;

SettingsDialog::SettingsDialog(
    DeviceSession &session, DialogService &dialogs, const QString &applicationFolder, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_imagesFolder(QDir(applicationFolder).filePath(u"images"_s))
    , m_reader(session.state, session.sender,
          [&session]() -> const DeviceModel & { return session.selectedModel(); })
{
    setObjectName(u"frmSETTINGS"_s);
    setWindowTitle(u"Настройки"_s);
    setModal(true);
    setFixedSize(TwipsSize(kWidth, kHeight));
    // The ID selector matches only the object named just above, so the background is not passed
    // down to child widgets.
    setStyleSheet(u"QDialog#frmSETTINGS { %1 }"_s.arg(background(dialogColour())));

    m_timer.setObjectName(u"Timer_POLL"_s);
    m_timer.setInterval(kReadInterval);
    connect(&m_timer, &QTimer::timeout, this, &SettingsDialog::readTick);
    // Pages disabled by a countdown in StartSettingsRead(true) come back here, and EDID stays off
    // until the read completes.
    connect(&m_reader, &SettingsReadSequencer::readStarted, this, [this] {
        setPageControlsEnabled(true);
        setEdidButtonEnabled(false);
        showReadState();
    });
    connect(&m_reader, &SettingsReadSequencer::readCompleted, this, [this] {
        setEdidButtonEnabled(true);
        showReadState();
    });
    // A timeout only updates the state text, so the EDID button stays disabled as readStarted left
    // it.
    connect(&m_reader, &SettingsReadSequencer::readTimedOut, this, &SettingsDialog::showReadState);

    buildInterfacePage();
    buildConnectionPage();
    buildDevicePages();
    buildFirmwarePage();
    buildFrame();
}

SettingsDialog::~SettingsDialog() = default;

// ---- load and pages ----

void SettingsDialog::load()
{
    // Runs once per dialog; a second call leaves the lists as they are.
    if (m_loaded)
        return;
    m_loaded = true;
    // Any earlier read is stopped before the device list chooses a device and starts a new one.
    m_reader.stop();
    SuppressEvents = false;

    // The languages, selected as the settings have it (which shows the apply button). The
    // built-in language needs no file, but without its entry no one could choose it again.
    const Language &language = m_session.language;
    QStringList entries;
    if (language.findCode(builtinLanguage()) == 0)
        entries.append(builtinLanguage() + u' ' + builtinLanguageName());
    for (qsizetype k = 1; k < language.LanguageCodes.size(); ++k)
        entries.append(language.LanguageCodes.at(k) + u' ' + language.LanguageNames.value(k));
    int selected = -1;
    {
        // Signals are blocked while the list is refilled, so clear() and addItem() never call
        // languageChosen.
        const QSignalBlocker blocker(m_lstTongue);
        m_lstTongue->clear();
        for (const QString &entry : std::as_const(entries)) {
            if (entry.section(u' ', 0, 0).compare(m_session.settings.Tongue, Qt::CaseInsensitive) == 0)
                selected = m_lstTongue->count();
            m_lstTongue->addItem(entry);
        }
        // Going through -1 makes the change at 263 emit even when the entry to select is 0. For
        // example, with "EN" stored and entries "RU …" and "EN …", the change from -1 to 1 fires
        // once. With no match, selected stays -1 and nothing fires.
        m_lstTongue->setCurrentIndex(-1);
    }
    m_lstTongue->setCurrentIndex(selected);

    FillDeviceList();
    m_stateStrip->raise();
    ShowPage(m_pages.at(0));
    // The timer starts only after the device list has chosen a device and started the read.
    m_timer.start();
}

void SettingsDialog::ShowPage(QWidget *page)
{
    // Pages and buttons are paired by index; a page without a button at its index gets no
    // highlight.
    for (QWidget *p : std::as_const(m_pages))
        p->hide();
    m_frameProgress->hide();
    for (QPushButton *b : std::as_const(m_pageButtons))
        b->setStyleSheet(background(dialogColour()));
    page->show();
    const qsizetype k = m_pages.indexOf(page);
    if (k >= 0 && k < m_pageButtons.size())
        m_pageButtons.at(k)->setStyleSheet(background(highlightColour()));
    m_stateStrip->raise();
}

void SettingsDialog::showFirmwarePage()
{
    ShowPage(m_pages.last());
    handle([&] { firmwareMain(); });
}

void SettingsDialog::FillDeviceList()
{
    const DeviceRegistry &registry = m_session.registry;
    int position = -1;
    {
        const QSignalBlocker blocker(m_lstModel);
        m_lstModel->clear();
        // Index 0 of KnownDevices is skipped, and the item data is the registry index. With
        // records 1 and 3 valid and 2 cleared, positions 0 and 1 hold data 1 and 3.
        for (int d = 1; d < registry.KnownDevices.size(); ++d) {
            const DeviceRecord &record = registry.KnownDevices.at(d);
            // A forgotten device keeps its place in the list of known devices, cleared.
            if (record.Typ == 0)
                continue;
            m_lstModel->addItem(u"%1 - %2 (%3)"_s.arg(m_session.catalogue.at(record.Typ).model, record.Name,
                                    record.InternalName),
                d);
        }
        position = m_lstModel->findData(registry.SelectedDevice);
        // Falls back to the first entry when the selected device has no entry.
        if (position < 0 && m_lstModel->count() > 0)
            position = 0;
        // Signals are blocked here, so DeviceChosen is called directly below, even when the index
        // did not change.
        m_lstModel->setCurrentIndex(position);
    }
    // Selecting an entry chooses its device, also when it is the selected one already.
    if (position >= 0)
        DeviceChosen(position);
}

// ---- choosing the device ----

void SettingsDialog::DeviceChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    DeviceRegistry &registry = m_session.registry;
    const int d = m_lstModel->itemData(position).toInt();
    if (d < 1 || d >= registry.KnownDevices.size())
        return;
    // Only a switch away from an already selected device is confirmed; the first choice is not.
    if (d != registry.SelectedDevice && registry.SelectedDevice > 0) {
        const DialogService::Answer answer = m_dialogs.message(
            m_session.messages.text(Msg::ConfirmChangeModel), m_session.messages.text(Msg::ChangeModel),
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation);
        // The message box may outlast the dialog. On cancel or close, the list returns to the
        // selected device with signals blocked, so this handler is not entered again.
        if (answer == DialogService::Answer::Cancel || m_closing) {
            const QSignalBlocker blocker(m_lstModel);
            m_lstModel->setCurrentIndex(m_lstModel->findData(registry.SelectedDevice));
            return;
        }
    }
    // Choosing the current device again skips the switch but still refills the pages and restarts
    // the read.
    if (d != registry.SelectedDevice) {
        // The stored connection stays; only a device without a usable one gets the model's default.
        DeviceRecord &record = registry.KnownDevices[d];
        // The model is looked up in the catalogue by the record's Typ.
        if (!ConnectionFitsModel(record.LastCONN, m_session.catalogue.at(record.Typ)))
            registry.SetDefaultConnection(record);
        emit matrixClearRequested();
        m_reader.stop();
        m_session.selectDevice(d);
    }
    const DeviceModel &model = m_session.selectedModel();

    {
        // The kinds are labelled in the current language, and ShowConnection then selects the
        // link's kind.
        const QSignalBlocker blocker(m_lstCommType);
        ComboListBox kinds(m_lstCommType);
        const QString tongue = m_session.settings.Tongue;
        FillOptionCombo(kinds, model.communicationtype, true, true,
            [tongue](const QString &text) { return PickLanguageText(text, tongue).trimmed(); });
    }
    ShowConnection();
    // Both selections are reset to the first entry before the device pages fill.
    m_session.state.SelectedOutput = 1;
    m_session.state.SelectedInput = 1;
    showModelInfo();
    fillInterfacePage();

    // The peripherals button and image show only when the model lists at least one of the six
    // peripheral kinds.
    const bool peripherals = OptionCount(model.perifrelay) + OptionCount(model.perifrs232)
            + OptionCount(model.perifrs485) + OptionCount(model.perifgpio) + OptionCount(model.perifgpi)
            + OptionCount(model.perifgpo)
        != 0;
    m_cmdPerif->setVisible(peripherals);
    m_imgPerif->setVisible(peripherals);
    m_commonPage->fill();
    m_inputsPage->fill();
    m_outputsPage->fill();
    StartSettingsRead(false);
}

void SettingsDialog::showModelInfo()
{
    const DeviceModel &model = m_session.selectedModel();
    m_txtInfo->setPlainText(PickLanguageText(model.description, m_session.settings.Tongue).trimmed());
    QPixmap picture;
    const QString path = ModelPicturePath(m_imagesFolder, model.illustration);
    if (!path.isEmpty())
        picture.load(path);
    // A missing path or an unloadable file clears the label, so the previous model's picture does
    // not stay.
    if (picture.isNull()) {
        m_imgInfo->clear();
        return;
    }
    m_imgInfo->setPixmap(picture.scaled(m_imgInfo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SettingsDialog::fillInterfacePage()
{
    const Settings &s = m_session.settings;
    SuppressEvents = true;
    for (const UserFlag &flag : std::as_const(m_userFlags))
        flag.box->setChecked((s.*flag.setting & 1) != 0);
    m_chkUserAlterPresets->setEnabled(s.USERShowPresets != 0);
    m_chkUserShowAudio->setVisible(m_session.state.AudioOutputCount > 0);
    SuppressEvents = false;
}

// ---- connection page ----

void SettingsDialog::ShowConnection()
{
    // p is the link's own parameters, so every default filled in below changes the live link.
    LinkParameters &p = m_session.link.parameters();
    const DeviceModel &model = m_session.selectedModel();
    SuppressEvents = true;
    {
        ComboListBox kinds(m_lstCommType);
        const QSignalBlocker blocker(m_lstCommType);
        SelectItemByKey(kinds, p.LinkKind);
    }

    const QList<SerialPortEntry> ports = m_session.services.serialPorts.ports();
    {
        const QSignalBlocker blocker(m_lstComPort);
        m_lstComPort->clear();
        // The list always has kComPorts entries. Entry n gets the description, or the path, of a
        // system port with that number.
        for (int n = 1; n <= kComPorts; ++n) {
            QString text = QString::number(n);
            for (const SerialPortEntry &port : ports) {
                if (port.number == n)
                    text += u". "_s + (port.description.isEmpty() ? port.path : port.description);
            }
            m_lstComPort->addItem(text);
        }
        // ComPort n selects index n-1; a port out of range selects nothing.
        m_lstComPort->setCurrentIndex(p.ComPort >= 1 && p.ComPort <= kComPorts ? p.ComPort - 1 : -1);
    }

    if (p.LinkKind != u"com"_s) {
        // Never an empty address or port 0 on the page or in the device's file.
        if (const DeviceRecord *record = m_session.registry.selectedRecord();
            record && (p.HostAddress.isEmpty() || p.HostPort < 1)) {
            const NetworkEndpoint host = NetworkEndpointFor(*record, model);
            p.HostAddress = host.address;
            p.HostPort = host.port;
        }
        m_frameCom->hide();
        m_labComInfo->setVisible(model.ipsupport.isEmpty());
        m_cmdIpDefaults->setVisible(!model.ipsupport.isEmpty());
        m_frameIp->show();
    } else {
        m_frameIp->hide();
        m_labComInfo->hide();
        // The model's first baud entry is its default and the rest are the offered speeds. For
        // example, with 19200, 9600, 19200, 38400, the default is 19200 and three speeds are
        // shown, the 19200 one marked.
        QString defaultBaud = model.combauds.value(0);
        if (defaultBaud.isEmpty())
            defaultBaud = u"9600"_s;
        if (p.ComBaud.isEmpty())
            p.ComBaud = defaultBaud;
        QStringList speeds = model.combauds.mid(1);
        if (speeds.isEmpty())
            speeds = { defaultBaud };
        const QSignalBlocker blocker(m_lstBaud);
        m_lstBaud->clear();
        int current = -1, marked = -1;
        for (const QString &speed : std::as_const(speeds)) {
            if (speed == defaultBaud)
                marked = m_lstBaud->count();
            if (speed == p.ComBaud)
                current = m_lstBaud->count();
            m_lstBaud->addItem(speed == defaultBaud ? speed + QString::fromUtf16(kDefaultMark) : speed);
        }
        // A stored speed not in the list falls back to the marked entry, or to the first one.
        // ComBaud takes the first space-separated word of that entry.
        if (current < 0) {
            current = marked >= 0 ? marked : 0;
            p.ComBaud = m_lstBaud->itemText(current).section(u' ', 0, 0);
        }
        m_lstBaud->setCurrentIndex(current);
        m_frameCom->show();
    }
    m_txtIpAddr->setText(p.HostAddress);
    m_txtIpPort->setText(QString::number(p.HostPort));
    // The record's LastCONN is written only after the defaults above are filled in.
    storeConnection();
    m_chkKeepAlive->setChecked(m_session.settings.PollConnection != 0);
    SuppressEvents = false;
    // Filling the port and speed lists of a serial link reopens it, as choosing them does.
    if (p.LinkKind == u"com"_s)
        openLink();
}

void SettingsDialog::storeConnection()
{
    DeviceRecord *record = m_session.registry.selectedRecord();
    const LinkParameters &p = m_session.link.parameters();
    // Nothing is stored without a record or a kind, nor for a network kind lacking an address or a
    // port of at least 1.
    if (!record || p.LinkKind.isEmpty())
        return;
    if (p.LinkKind != u"com"_s && (p.HostAddress.isEmpty() || p.HostPort < 1))
        return;
    record->LastCONN = MakeConnectionString(p.LinkKind, p.ComPort, p.ComBaud, { p.HostAddress, p.HostPort });
}

void SettingsDialog::kindChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    LinkParameters &p = m_session.link.parameters();
    // The key comes from the entry's label.
    const QString kind = ItemKey(m_lstCommType->itemText(position));
    if (kind.isEmpty())
        return;
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // From serial to network: the device's own address, not whatever the link held last.
    if (kind != u"com"_s && record && (p.LinkKind == u"com"_s || p.HostAddress.isEmpty() || p.HostPort < 1)) {
        const NetworkEndpoint host = NetworkEndpointFor(*record, m_session.selectedModel());
        p.HostAddress = host.address;
        p.HostPort = host.port;
    }
    p.LinkKind = kind;
    ShowConnection();
    saveSelectedDevice();
    // Checked again after the save, which can show a message while the dialog closes.
    if (!m_closing)
        openLink();
}

void SettingsDialog::comPortChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    // Position 0 is port 1, matching the fixed list built in ShowConnection.
    m_session.link.parameters().ComPort = position + 1;
    storeConnection();
    openLink();
}

void SettingsDialog::baudChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    // The first word only, so the default mark never reaches ComBaud.
    const QString speed = m_lstBaud->itemText(position).section(u' ', 0, 0);
    if (speed.isEmpty())
        return;
    m_session.link.parameters().ComBaud = speed;
    storeConnection();
    openLink();
}

void SettingsDialog::comDefaults()
{
    // The entry the model marks as its default, wherever it stands.
    int marked = 0;
    for (int k = 0; k < m_lstBaud->count(); ++k) {
        if (m_lstBaud->itemText(k).endsWith(QString::fromUtf16(kDefaultMark))) {
            marked = k;
            break;
        }
    }
    if (m_lstBaud->count() == 0)
        return;
    // Selecting the current entry again would not emit, so baudChosen is called directly.
    if (m_lstBaud->currentIndex() == marked) {
        baudChosen(marked);
        return;
    }
    // Blocked so the change does not call baudChosen a second time.
    const QSignalBlocker blocker(m_lstBaud);
    m_lstBaud->setCurrentIndex(marked);
    baudChosen(marked);
}

void SettingsDialog::applyNetwork()
{
    LinkParameters &p = m_session.link.parameters();
    QString address;
    // A refused address puts the link's current values back in the fields and names the typed text
    // in the message; the link is left unchanged.
    if (!AcceptGatewayAddress(m_txtIpAddr->text(), address)) {
        const QString typed = m_txtIpAddr->text().trimmed();
        m_txtIpAddr->setText(p.HostAddress);
        m_txtIpPort->setText(QString::number(p.HostPort));
        m_dialogs.message(m_session.messages.text(Msg::GatewayAddressRefused, typed),
            m_session.messages.text(Msg::ConnectionError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
        return;
    }
    p.HostAddress = address;
    p.HostPort = GatewayPortFromText(m_txtIpPort->text());
    // The accepted address and port are written back as the link now holds them.
    m_txtIpAddr->setText(p.HostAddress);
    m_txtIpPort->setText(QString::number(p.HostPort));
    storeConnection();
    openLink();
}

void SettingsDialog::networkDefaults()
{
    const DeviceModel &model = m_session.selectedModel();
    const QStringList items = model.defaultipparameters.split(u',');
    const NetworkEndpoint host = ModelNetworkDefault(model);
    // The first comma-separated item of the model's defaults is the transport key.
    const QString transport = items.value(0).trimmed().toLower();
    ComboListBox kinds(m_lstCommType);
    const int before = m_lstCommType->currentIndex();
    {
        const QSignalBlocker blocker(m_lstCommType);
        SelectItemByKey(kinds, transport);
    }
    // A different entry runs kindChosen as a user choice would. No matching entry restores the
    // previous index.
    if (m_lstCommType->currentIndex() >= 0 && m_lstCommType->currentIndex() != before)
        kindChosen(m_lstCommType->currentIndex());
    else if (m_lstCommType->currentIndex() < 0) {
        const QSignalBlocker blocker(m_lstCommType);
        m_lstCommType->setCurrentIndex(before);
    }
    // kindChosen can show a save message, so closing is checked before the fields are touched.
    if (m_closing)
        return;
    // Taken into use only with the apply button.
    m_txtIpAddr->setText(host.address);
    m_txtIpPort->setText(QString::number(host.port));
}

void SettingsDialog::openLink()
{
    m_session.link.OpenLink();
}

void SettingsDialog::openWallEditor()
{
    // The editor owns the link while it is open.
    m_timer.stop();
    m_reader.stop();
    {
        // The editor is destroyed at the end of this block, before the save and the restart.
        WallEditorDialog editor(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &editor);
        editor.load();
        editor.exec();
    }
    // The walls the editor read back from the device are kept in the device's file now.
    saveSelectedDevice();
    if (!m_closing) {
        StartSettingsRead(false);
        m_timer.start();
    }
}

void SettingsDialog::saveSelectedDevice()
{
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // Nothing is written for a device without a valid MAC key. A failed write names the file built
    // from the settings path and the MAC.
    if (!record || !IsValidDeviceKey(record->MAC))
        return;
    if (!m_session.saveSelectedDevice())
        m_dialogs.message(m_session.messages.text(Msg::DeviceFileNotSaved,
                              DeviceFilePath(m_session.registry.settingsPath(), record->MAC)),
            m_session.messages.text(Msg::FileWriteError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
}

// ---- interface page ----

void SettingsDialog::languageChosen(int position)
{
    if (position < 0 || SuppressEvents)
        return;
    // Stores the entry's code uppercased; the apply button is shown to put it into use.
    m_session.settings.Tongue = m_lstTongue->itemText(position).section(u' ', 0, 0).toUpper();
    m_cmdApplyTongue->show();
}

void SettingsDialog::userFlagClicked(const UserFlag &flag)
{
    if (SuppressEvents)
        return;
    // Writes 1 or 0, replacing any other bits of the setting.
    m_session.settings.*flag.setting = flag.box->isChecked() ? 1 : 0;
    if (flag.setting == &Settings::USERShowPresets)
        m_chkUserAlterPresets->setEnabled(flag.box->isChecked());
}

// ---- firmware page ----

void SettingsDialog::firmwareMain()
{
    if (!m_session.deviceSelected())
        return;
    m_frameFwMain->show();
    m_cmdGoFwMain->setStyleSheet(background(highlightColour()));
    m_lstComPortFw->clear();
    const int comPort = m_session.link.parameters().ComPort;
    int selected = -1;
    // Unlike the connection page, only ports the system reports are listed. The link's port is
    // preselected, and none is when it is absent.
    for (const SerialPortEntry &port : m_session.services.serialPorts.ports()) {
        if (port.number == comPort)
            selected = m_lstComPortFw->count();
        m_lstComPortFw->addItem(u"%1  %2"_s.arg(port.number).arg(port.description));
    }
    m_lstComPortFw->setCurrentIndex(selected);
}

void SettingsDialog::firmwareUpload()
{
    // No file can be chosen, so the upload never starts.
    if (!m_txtFwMainFile->text().isEmpty() && m_lstComPortFw->currentIndex() >= 0)
        return;
    m_dialogs.message(m_session.messages.text(Msg::SelectComPortAndFirmware),
        m_session.messages.text(Msg::DeviceFirmware), DialogService::Buttons::Ok,
        DialogService::Icon::Exclamation);
}

// ---- the settings read ----

void SettingsDialog::StartSettingsRead(bool waitFirst, int pauseTicks)
{
    // The device pages are disabled during the countdown; their rows stay disabled until their
    // values are read.
    if (waitFirst)
        setPageControlsEnabled(false);
    // The state is shown at once, not only on the next tick.
    m_reader.start(waitFirst, pauseTicks);
    showReadState();
}

void SettingsDialog::openMultiviewerEditor()
{
    m_timer.stop();
    m_reader.stop();
    {
        MvDialog dialog(m_session, m_dialogs, 0, 0, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (m_closing)
        return;
    StartSettingsRead(false);
    m_timer.start();
}

void SettingsDialog::setDeviceSearch(DeviceSearchServices services, bool serviceMode)
{
    m_searchServices = std::move(services);
    m_searchServiceMode = serviceMode;
    // openDeviceSearch checks the socket factory again, since the button state alone does not stop
    // a direct call.
    m_cmdSearch->setEnabled(bool(m_searchServices.makeSocket));
}

void SettingsDialog::openDeviceSearch()
{
    if (!m_searchServices.makeSocket)
        return;
    m_timer.stop();
    m_reader.stop();
    // The callback lets the search ask for the matrix to be cleared.
    RunDeviceSearch(m_session, m_dialogs, m_searchServices, m_searchServiceMode, this,
        [this] { emit matrixClearRequested(); });
    if (m_closing)
        return;
    // The search may have selected, added or forgotten a device: the list is filled again and
    // chooses the selected one, which starts the settings read.
    FillDeviceList();
    m_timer.start();
}

void SettingsDialog::readTick()
{
    // A skipped tick is not made up; the next one continues the sequence.
    if (m_busy || m_closing)
        return;
    m_reader.SettingsTick();
}

void SettingsDialog::setPageControlsEnabled(bool enabled)
{
    for (qsizetype k = 0; k < m_pages.size(); ++k) {
        // Pages are recognised by object name, so a renamed interface page would be disabled
        // during reads.
        if (m_pages.at(k)->objectName() == u"page_GO_GUI"_s)
            continue; // nothing on the interface page talks to the device
        m_pages.at(k)->setEnabled(enabled);
    }
}

void SettingsDialog::showReadState()
{
    const Msg message = m_reader.stateMessage();
    // Message 0 means no state and clears the text.
    m_txtState->setText(int(message) != 0 ? m_session.messages.text(message) : QString());
}

void SettingsDialog::setEdidButtonEnabled(bool enabled)
{
    m_cmdEdid->setEnabled(enabled);
    m_imgEdid->setEnabled(enabled);
}

// The EDID dialog owns the link while it is open; the settings are read afresh after it.
void SettingsDialog::openEdidDialog()
{
    m_timer.stop();
    m_reader.stop();
    {
        EdidDialog dialog(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (m_closing)
        return;
    // Here the timer restarts before the read starts, unlike the other editors.
    m_timer.start();
    StartSettingsRead(false);
}

void SettingsDialog::openPeripherals()
{
    // The peripheral dialog reads the relays on the same link: the settings read waits.
    m_timer.stop();
    {
        // The images folder's parent is passed as an absolute path.
        PeripheralsDialog dialog(m_session, QDir(m_imagesFolder).absoluteFilePath(u".."_s), this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    if (!m_closing)
        m_timer.start();
}

void SettingsDialog::openNames()
{
    if (!m_session.registry.selectedRecord())
        return;
    int kept = 0;
    {
        NamesDialog dialog(m_session, m_dialogs, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        // A nonzero result means the names were kept and the file is saved.
        kept = dialog.exec();
    }
    if (m_closing)
        return;
    if (kept != 0)
        saveSelectedDevice();
    // The device's entry shows its name and its internal name, which the editor writes at once.
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // The entry is relabelled even after a cancel, since the editor writes the names at once.
    const int position = m_lstModel->findData(m_session.registry.SelectedDevice);
    if (record && position >= 0)
        m_lstModel->setItemText(position,
            u"%1 - %2 (%3)"_s.arg(
                m_session.catalogue.at(record->Typ).model, record->Name, record->InternalName));
}

void SettingsDialog::done(int result)
{
    // The dialog always ends as Accepted, whatever result was asked for.
    Q_UNUSED(result);
    // Set first, so handlers still waiting in nested event loops see the close when they return.
    m_closing = true;
    m_timer.stop();
    m_reader.stop();
    QDialog::done(QDialog::Accepted);
}

} // namespace qk
