/*
 * Builds the IP parameter dialog and drives an IpSetup on a QTimer. startRead() and write() lock
 * the controls, start the step machine and start the timer; each timeout advances the machine by
 * one tick and calls showState(). While the machine is busy, showState() only updates the progress
 * text; once it settles in a state not yet handled, it stops the timer, unlocks the buttons and
 * shows the result, and m_shown keeps the same end state from being handled twice. SuppressEvents
 * marks changes the dialog makes itself, so that only the user's changes after a successful read
 * offer the write. done() refuses to close the dialog while a step is running.
 */
#include "discovery/ui/IpSetupDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "config/ModelCatalogue.h"
#include "i18n/Messages.h"
#include "platform/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = named<QLabel>(parent, name);
    l->setText(text);
    return l;
}

} // namespace

IpSetupDialog::IpSetupDialog(const ModelCatalogue &catalogue, const Messages &messages,
    DialogService &dialogs, DatagramSocket &socket, LocalAddressSource &addresses, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_setup(socket, addresses,
          [&catalogue](const QString &name) { return FindModel(catalogue, QString(), name) != 0; })
{
    setObjectName(u"frmIP_BROADCAST_SETUP"_s);
    setWindowTitle(u"Настройка IP-параметров"_s);
    setModal(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label(this, u"labMAC"_s, u"MAC-адрес прибора (фикс.):"_s), 0, 0);
    m_txtMac = named<QLineEdit>(this, u"txtMAC"_s);
    m_txtMac->setReadOnly(true);
    grid->addWidget(m_txtMac, 0, 1);
    m_selDhcp = named<QRadioButton>(this, u"selDHCP"_s);
    m_selDhcp->setText(u"DHCP"_s);
    m_selDhcp->setToolTip(u"Прибор получает IP-параметры от DHCP-сервера"_s);
    m_selStatic = named<QRadioButton>(this, u"selSTATIC"_s);
    m_selStatic->setText(u"Статические параметры"_s);
    m_selStatic->setToolTip(u"Используются заданные ниже IP-параметры"_s);
    grid->addWidget(m_selDhcp, 1, 0);
    grid->addWidget(m_selStatic, 1, 1);
    // Each row names a label, its text and a line edit, and stores the edit's pointer through
    // field, so that one loop builds all three rows and fills the member pointers.
    const struct
    {
        const char16_t *label;
        const char16_t *labelText;
        const char16_t *box;
        QLineEdit **field;
    } rows[] = {
        { u"labIP", u"IP-адрес прибора:", u"txtIP", &m_txtIp },
        { u"labMASK", u"Маска подсети", u"txtMASK", &m_txtMask },
        { u"labGATE", u"IP-адрес шлюза", u"txtGATE", &m_txtGate },
    };
    int row = 2;
    for (const auto &r : rows) {
        grid->addWidget(label(this, QString::fromUtf16(r.label), QString::fromUtf16(r.labelText)), row, 0);
        *r.field = named<QLineEdit>(this, QString::fromUtf16(r.box));
        grid->addWidget(*r.field, row++, 1);
        // textEdited comes only from user edits. The write is offered only once a read has left
        // parameters that it can be based on.
        connect(*r.field, &QLineEdit::textEdited, this, [this] {
            if (!SuppressEvents && m_setup.hasParameters())
                m_cmdOk->setEnabled(true);
        });
    }
    m_labHostIp = label(this, u"labHOSTIP"_s, QString());
    m_labHostIp->setToolTip(
        u"IPv4 адрес компьютера в сети Ethernet, с которого был обнаружен данный прибор."_s);
    grid->addWidget(m_labHostIp, row++, 0, 1, 2);
    m_labInfo = label(this, u"labINFO"_s, QString());
    m_labInfo->setWordWrap(true);
    grid->addWidget(m_labInfo, row++, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    m_cmdReread = named<QToolButton>(this, u"cmdREREAD"_s);
    m_cmdReread->setText(u"↻"_s);
    m_cmdReread->setToolTip(u"Считать параметры заново (изменения будут потеряны)"_s);
    m_cmdOk = named<QPushButton>(this, u"cmdOK"_s);
    m_cmdOk->setText(u"Записать изменения"_s);
    m_cmdOk->setEnabled(false);
    m_cmdCancel = named<QPushButton>(this, u"cmdCANCEL"_s);
    m_cmdCancel->setText(u"Выход"_s);
    buttons->addWidget(m_cmdReread);
    buttons->addStretch();
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdCancel);
    grid->addLayout(buttons, row, 0, 1, 2);

    m_timer.setObjectName(u"Timer_POLL"_s);
    // The poll interval equals IpSetup::kTickMs, so each timeout is one step of the machine's tick
    // countdowns.
    m_timer.setInterval(IpSetup::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &IpSetupDialog::tick);
    connect(m_cmdReread, &QToolButton::clicked, this, &IpSetupDialog::startRead);
    connect(m_cmdOk, &QPushButton::clicked, this, &IpSetupDialog::write);
    // Cancel goes through done(), which ignores it while a read or write is running.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_selDhcp, &QRadioButton::clicked, this, &IpSetupDialog::optionChosen);
    connect(m_selStatic, &QRadioButton::clicked, this, &IpSetupDialog::optionChosen);
}

void IpSetupDialog::open(const QString &mac)
{
    // The MAC is kept so that cmdREREAD can start the same read again.
    DeviceMac = mac;
    m_txtMac->setText(mac);
    startRead();
}

void IpSetupDialog::setEditable(bool on)
{
    m_txtIp->setEnabled(on);
    m_txtMask->setEnabled(on);
    m_txtGate->setEnabled(on);
}

void IpSetupDialog::startRead()
{
    // A reread while the machine is busy is ignored; the button is disabled during a step anyway.
    if (m_setup.busy())
        return;
    // The fields are cleared with events suppressed so the clearing does not count as a user
    // change.
    SuppressEvents = true;
    m_txtIp->clear();
    m_txtMask->clear();
    m_txtGate->clear();
    SuppressEvents = false;
    setEditable(false);
    m_selDhcp->setEnabled(false);
    m_selStatic->setEnabled(false);
    m_cmdOk->setEnabled(false);
    m_cmdReread->setEnabled(false);
    // Every control that could start another action, Cancel included, stays disabled until
    // showState() sees an end state.
    m_cmdCancel->setEnabled(false);
    m_setup.startRead(DeviceMac);
    // Resetting m_shown lets an end state equal to the previous one, such as Read after Read, be
    // handled again.
    m_shown = IpSetup::State::Idle;
    // Called at once so the first progress text appears without waiting for the first timeout.
    showState();
    m_timer.start();
}

void IpSetupDialog::tick()
{
    m_setup.tick();
    showState();
}

void IpSetupDialog::showState()
{
    const IpSetup::State state = m_setup.state();
    // The progress line is refreshed on every tick while a step runs; end states fall through to
    // the block below.
    switch (state) {
    case IpSetup::State::Searching:
        m_labInfo->setText(m_setup.progressText());
        break;
    case IpSetup::State::WaitingParameters:
        m_labInfo->setText(m_messages.text(Msg::Reading));
        break;
    case IpSetup::State::WaitingBeforeRestart:
        m_labInfo->setText(m_messages.text(Msg::UploadingSettings));
        break;
    case IpSetup::State::Restarting:
        m_labInfo->setText(m_messages.text(Msg::Restarting));
        break;
    default:
        break;
    }
    // Nothing below runs while a step is running or after the end state has been handled, so it
    // runs once per read or write.
    if (m_setup.busy() || state == m_shown)
        return;
    m_shown = state;
    // The timer stops only when an end state is reached; until then each timeout keeps the machine
    // going.
    m_timer.stop();
    m_cmdReread->setEnabled(true);
    m_cmdCancel->setEnabled(true);
    switch (state) {
    case IpSetup::State::Read:
        showParameters();
        m_labInfo->setText(m_messages.text(Msg::SettingsRead));
        break;
    // Applied shows the same message as a plain read, with the values read back after the write.
    case IpSetup::State::Applied:
        showParameters();
        m_labInfo->setText(m_messages.text(Msg::SettingsRead));
        break;
    // The values read back are shown, so the user sees what the module actually kept.
    case IpSetup::State::NotApplied:
        showParameters();
        m_labInfo->setText(m_messages.text(Msg::IpValuesNotApplied));
        break;
    case IpSetup::State::NoDevice:
        m_labInfo->setText(m_messages.text(Msg::NoConnection));
        break;
    case IpSetup::State::NoParameters:
        m_labInfo->setText(m_messages.text(Msg::SettingsReadError));
        break;
    case IpSetup::State::PortInUse:
        m_labInfo->setText(m_messages.text(Msg::DiscoveryPortInUse, QString::number(kDiscoveryPort)));
        break;
    case IpSetup::State::NoAdapter:
        // The info line is cleared and the missing adapter is reported in a modal message instead.
        m_labInfo->clear();
        m_dialogs.message(m_messages.text(Msg::NoNetworkAdapters), m_messages.text(Msg::NetworkError),
            DialogService::Buttons::Ok, DialogService::Icon::Critical);
        break;
    default:
        break;
    }
}

void IpSetupDialog::showParameters()
{
    const IpParameters &p = m_setup.parameters();
    SuppressEvents = true;
    // The IP field shows the address the module reported in discovery, not the ip field of the
    // parameters; write() takes the address from this field.
    m_txtIp->setText(Ipv4Text(m_setup.deviceIp()));
    m_txtMask->setText(Ipv4Text(p.mask));
    m_txtGate->setText(Ipv4Text(p.gateway));
    m_labHostIp->setText(m_messages.text(Msg::ComputerIpAddress) + u"\r\n"_s + m_setup.hostAddress());
    m_selDhcp->setChecked(p.dhcp);
    m_selStatic->setChecked(!p.dhcp);
    m_selDhcp->setEnabled(true);
    m_selStatic->setEnabled(true);
    // The static fields can be edited only when the module is not in DHCP mode.
    setEditable(!p.dhcp);
    SuppressEvents = false;
    // After showing fresh values the write stays off until the user changes something.
    m_cmdOk->setEnabled(false);
}

void IpSetupDialog::optionChosen()
{
    // Radio clicks before any read, and changes made by the dialog itself, are ignored.
    if (SuppressEvents || !m_setup.hasParameters())
        return;
    // Choosing DHCP greys the fields out but keeps their text, which write() still parses and
    // sends.
    setEditable(m_selStatic->isChecked());
    m_cmdOk->setEnabled(true);
}

void IpSetupDialog::write()
{
    // Only the parameters of this read are ever written back.
    if (m_setup.busy() || !m_setup.hasParameters())
        return;
    // Starting from the read values keeps every field the dialog does not show as the module
    // reported it.
    IpParameters v = m_setup.parameters();
    v.dhcp = m_selDhcp->isChecked();
    // All three fields must parse even in DHCP mode because they are sent in either mode;
    // CheckStaticParameters applies only to static addressing.
    const auto ip = ParseIpv4(m_txtIp->text());
    const auto mask = ParseIpv4(m_txtMask->text());
    const auto gate = ParseIpv4(m_txtGate->text());
    if (!ip || !mask || !gate) {
        m_dialogs.message(m_messages.text(Msg::IpValuesRefused), m_messages.text(Msg::CriticalDeviceSetting),
            DialogService::Buttons::Ok, DialogService::Icon::Exclamation);
        return;
    }
    v.ip = *ip;
    v.mask = *mask;
    v.gateway = *gate;
    if (!v.dhcp && CheckStaticParameters(v) != IpCheck::Ok) {
        m_dialogs.message(m_messages.text(Msg::IpValuesRefused), m_messages.text(Msg::CriticalDeviceSetting),
            DialogService::Buttons::Ok, DialogService::Icon::Exclamation);
        return;
    }
    // The confirmation lists the mode and the three values exactly as they will be sent.
    const QString text = m_messages.text(Msg::CheckSettingsAreCorrect) + u"\n"_s
        + m_messages.text(v.dhcp ? Msg::DhcpMode : Msg::StaticAddressing) + u" \n"_s
        + m_messages.text(Msg::IpAddressLabel) + u' ' + Ipv4Text(v.ip) + u'\n'
        + m_messages.text(Msg::SubnetMaskLabel) + u' ' + Ipv4Text(v.mask) + u'\n'
        + m_messages.text(Msg::GatewayLabel) + u' ' + Ipv4Text(v.gateway);
    if (m_dialogs.message(text, m_messages.text(Msg::CriticalDeviceSetting), DialogService::Buttons::OkCancel,
            DialogService::Icon::Exclamation)
        != DialogService::Answer::Ok)
        return;
    // If startWrite refuses, the controls stay unlocked and the refusal is shown here rather than
    // through showState().
    if (!m_setup.startWrite(v)) {
        m_labInfo->setText(m_messages.text(Msg::IpValuesRefused));
        return;
    }
    setEditable(false);
    m_selDhcp->setEnabled(false);
    m_selStatic->setEnabled(false);
    m_cmdOk->setEnabled(false);
    m_cmdReread->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    // Reset so that the end state of this write is handled even when it equals the state shown
    // before.
    m_shown = IpSetup::State::Idle;
    showState();
    m_timer.start();
}

void IpSetupDialog::done(int result)
{
    // A pass in progress ends by its own countdowns first.
    if (m_setup.busy())
        return;
    // Closing goes through here from Cancel and from reject(), so all of them are ignored while
    // busy.
    m_timer.stop();
    QDialog::done(result);
}

} // namespace qk
