/*
 * Runs the device search dialog: a LAN scan with LanSearch, a probe over a serial port, a lookup
 * of one typed address, and a read of a found device's data, all driven by one QTimer; m_phase
 * says which of them tick() advances. Results collect in m_found under 1-based indices that the
 * list items carry in Qt::UserRole, and SelectedFound holds the chosen index, 0 meaning none.
 * showDetails() fills the info text and shows the actions that a record allows, and select() hands
 * the chosen entry to the registry and the session. setBusy() locks the controls while a phase
 * runs, and most actions, done() included, return at once while busy() holds.
 */
#include "discovery/ui/SearchDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "i18n/Messages.h"
#include "platform/DialogService.h"
#include "platform/SerialPortList.h"
#include "session/DeviceSession.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = named<QLabel>(parent, name);
    l->setText(text);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    return b;
}

} // namespace

SearchDialog::SearchDialog(DeviceSession &session, DialogService &dialogs, DatagramSocket &socket,
    LocalAddressSource &addresses, bool serviceMode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_search(socket, addresses)
    , m_probe(session.state, session.sender, session.catalogue)
    , m_found(session.catalogue, session.registry)
    , m_serviceMode(serviceMode)
{
    setObjectName(u"frmSEARCH"_s);
    setWindowTitle(u"Поиск приборов"_s);
    setModal(true);

    auto *grid = new QGridLayout(this);
    m_selLan = named<QRadioButton>(this, u"selLAN"_s);
    m_selLan->setText(u"&1 Сканировать локальную сеть"_s);
    m_selCom = named<QRadioButton>(this, u"selCOM"_s);
    m_selCom->setText(u"&2 Соединение через com-порт"_s);
    grid->addWidget(m_selLan, 0, 0, 1, 2);
    grid->addWidget(m_selCom, 1, 0, 1, 2);
    grid->addWidget(label(this, u"labCOM_PORT"_s, u"Номер порта:"_s), 2, 0);
    m_lstComPort = named<QComboBox>(this, u"lstCOM_PORT"_s);
    grid->addWidget(m_lstComPort, 2, 1);
    m_cmdFind = button(this, u"cmdFIND"_s, u"Сканировать"_s);
    m_cmdFind->setDefault(true);
    grid->addWidget(m_cmdFind, 3, 0);
    m_labFind = label(this, u"labFIND"_s, QString());
    grid->addWidget(m_labFind, 3, 1);
    grid->addWidget(label(this, u"labDEVICES"_s, u"Обнаружены приборы:"_s), 4, 0);
    m_lstSort = named<QComboBox>(this, u"lstSORT"_s);
    m_lstSort->setToolTip(u"Порядок списка: по адресу, по модели или по имени"_s);
    // The order of these entries is the column that sortBy() receives: 0 sorts by IP, 1 by factory
    // name, 2 by name.
    m_lstSort->addItems({ u"IP"_s, m_session.messages.text(Msg::Model), u"Имя"_s });
    grid->addWidget(m_lstSort, 4, 1);
    m_lstFound = named<QListWidget>(this, u"lstFOUND"_s);
    grid->addWidget(m_lstFound, 5, 0, 1, 2);
    m_txtInfo = named<QPlainTextEdit>(this, u"txtINFO"_s);
    m_txtInfo->setReadOnly(true);
    // Double clicks on the info area are caught through its viewport, which receives the mouse
    // events, and open the service gate.
    m_txtInfo->viewport()->installEventFilter(this);
    grid->addWidget(m_txtInfo, 6, 0, 1, 2);
    m_labNew = label(this, u"labNEW"_s, u"Новый прибор"_s);
    m_labKnown = label(this, u"labKNOWN"_s, u"Известный прибор"_s);
    m_labKnownChanged = label(this, u"labKNOWN_CHANGED"_s, u"Известный прибор с другим IP-адресом"_s);
    auto *state = new QHBoxLayout;
    state->addWidget(m_labNew);
    state->addWidget(m_labKnown);
    state->addWidget(m_labKnownChanged);
    grid->addLayout(state, 7, 0, 1, 2);
    m_cmdReadData = button(this, u"cmdREAD_DATA"_s, u"Считать данные прибора"_s);
    m_cmdChangeIp = button(this, u"cmdCHANGE_IP"_s, u"Изменить IP-параметры..."_s);
    m_cmdKill = named<QToolButton>(this, u"cmdKILL"_s);
    m_cmdKill->setText(u"✕"_s);
    m_cmdKill->setToolTip(
        u"Удалить из ПО данные о приборе (включая условные имена, историю и др.) - это позволит "
        u"заново считать его данные"_s);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_cmdReadData);
    actions->addWidget(m_cmdChangeIp);
    actions->addWidget(m_cmdKill);
    grid->addLayout(actions, 8, 0, 1, 2);
    m_cmdOk = button(this, u"cmdOK"_s, u"Выбрать прибор"_s);
    m_cmdOk->setEnabled(false);
    m_cmdCancel = button(this, u"cmdCANCEL"_s, u"Отмена"_s);
    auto *byHand = new QHBoxLayout;
    m_txtAddress = named<QLineEdit>(this, u"txtADDRESS"_s);
    m_txtAddress->setToolTip(u"IP-адрес прибора (и порт через двоеточие), который нужно добавить вручную"_s);
    m_cmdAdd = button(this, u"cmdADD"_s, u"Добавить"_s);
    byHand->addWidget(m_txtAddress);
    byHand->addWidget(m_cmdAdd);
    grid->addLayout(byHand, 10, 0, 1, 2);
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { addByAddress(m_txtAddress->text()); });
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_cmdOk);
    closing->addWidget(m_cmdCancel);
    // The closing buttons go to grid row 9, above the manual address row 10 built before them.
    grid->addLayout(closing, 9, 0, 1, 2);
    // The per-device labels and actions stay hidden until showDetails() decides which of them
    // apply.
    hideDetails();

    m_timer.setObjectName(u"Timer_POLL"_s);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SearchDialog::tick);
    connect(m_selLan, &QRadioButton::clicked, this, &SearchDialog::lanChosen);
    connect(m_selCom, &QRadioButton::clicked, this, &SearchDialog::comChosen);
    connect(m_cmdFind, &QPushButton::clicked, this, &SearchDialog::scan);
    connect(m_lstFound, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { showDetails(item->data(Qt::UserRole).toInt()); });
    connect(m_lstFound, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        showDetails(item->data(Qt::UserRole).toInt());
        select();
    });
    connect(m_cmdReadData, &QPushButton::clicked, this, &SearchDialog::readData);
    connect(m_cmdKill, &QToolButton::clicked, this, &SearchDialog::forget);
    connect(m_cmdOk, &QPushButton::clicked, this, &SearchDialog::select);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_cmdChangeIp, &QPushButton::clicked, this, [this] {
        // The IP dialog opens only for a selected entry while nothing runs; afterwards the list is
        // scanned again because the module may now answer with other values.
        if (busy() || SelectedFound == 0 || !openIpSetup)
            return;
        openIpSetup(m_found.entry(SelectedFound).record.MAC);
        scan();
    });
    connect(m_lstSort, &QComboBox::activated, this, &SearchDialog::sortBy);
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtInfo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        serviceGate();
        // The double click is consumed so the text edit does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::load()
{
    m_lstComPort->clear();
    const QList<SerialPortEntry> ports = m_session.services.serialPorts.ports();
    int chosen = -1;
    // The configured port is selected when it is listed; otherwise chosen stays -1 and no entry is
    // selected.
    for (const SerialPortEntry &p : ports) {
        m_lstComPort->addItem(
            u"%1  %2"_s.arg(p.number).arg(p.description.isEmpty() ? p.path : p.description), p.number);
        if (p.number == m_session.settings.ComPort)
            chosen = m_lstComPort->count() - 1;
    }
    m_lstComPort->setCurrentIndex(chosen);
    // The serial option is offered only when at least one port exists.
    m_selCom->setEnabled(!ports.isEmpty());
    m_comPort = m_session.settings.ComPort;
    const QString kind = m_session.link.parameters().LinkKind;
    // The last link kind is restored, falling back to LAN when it was serial but no port is listed
    // now.
    if (kind == u"com"_s && !ports.isEmpty()) {
        m_selCom->setChecked(true);
        comChosen();
    } else {
        m_selLan->setChecked(true);
        lanChosen();
    }
}

void SearchDialog::lanChosen()
{
    m_lstComPort->setEnabled(false);
    m_linkKind = u"tcp"_s;
}

void SearchDialog::comChosen()
{
    // With no port selected, the first listed port is taken.
    if (m_lstComPort->currentIndex() < 0 && m_lstComPort->count() > 0)
        m_lstComPort->setCurrentIndex(0);
    // The port is taken now; a later change of the list alone does not change it.
    if (m_lstComPort->currentIndex() >= 0)
        m_comPort = m_lstComPort->currentData().toInt();
    m_lstComPort->setEnabled(true);
    m_linkKind = u"com"_s;
}

void SearchDialog::setBusy(bool on)
{
    m_cmdFind->setEnabled(!on);
    m_cmdCancel->setEnabled(!on);
    m_selLan->setEnabled(!on);
    // The serial option stays disabled without ports even when nothing is running.
    m_selCom->setEnabled(!on && m_lstComPort->count() > 0);
    m_lstFound->setEnabled(!on);
    // OK is only ever disabled here; whether it comes back is decided by showDetails().
    if (on)
        m_cmdOk->setEnabled(false);
}

void SearchDialog::hideDetails()
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_labNew, m_labKnown, m_labKnownChanged, m_cmdKill, m_cmdReadData, m_cmdChangeIp })
        w->hide();
}

void SearchDialog::scan()
{
    if (busy())
        return;
    m_cmdOk->setEnabled(false);
    m_found.clear();
    m_lstFound->clear();
    m_txtInfo->clear();
    hideDetails();
    SelectedFound = 0;
    // The session link is closed before every scan, whichever kind is scanned.
    m_session.link.CloseLink();
    // Remembered for showDetails(), whose OK rule accepts a device without a MAC only after a
    // serial scan.
    m_scannedSerial = m_linkKind == u"com"_s;
    if (m_scannedSerial) {
        startProbe(Phase::Serial);
        return;
    }
    m_search.start(DiscoveryEndpoint {
        QHostAddress(m_session.settings.DiscoveryTarget),
        quint16(m_session.settings.DiscoveryPort),
        quint16(m_session.settings.DiscoveryLocalPort),
    });
    // On both failures below the phase stays Idle and the controls stay unlocked, so the user can
    // try again at once.
    if (m_search.state() == LanSearch::State::NoAdapter) {
        m_dialogs.message(m_session.messages.text(Msg::NoNetworkAdapters),
            m_session.messages.text(Msg::NetworkError), DialogService::Buttons::Ok,
            DialogService::Icon::Critical);
        return;
    }
    if (m_search.state() == LanSearch::State::PortInUse) {
        m_labFind->setText(m_session.messages.text(
            Msg::DiscoveryPortInUse, QString::number(m_session.settings.DiscoveryLocalPort)));
        return;
    }
    m_phase = Phase::Lan;
    setBusy(true);
    m_timer.start();
}

void SearchDialog::startProbe(Phase phase)
{
    LinkParameters &p = m_session.link.parameters();
    m_session.link.CloseLink();
    m_session.state.ClearReplySlots();
    if (phase == Phase::Serial) {
        p.LinkKind = u"com"_s;
        // The port chosen in comChosen() is used, not the one currently shown in the list.
        p.ComPort = m_comPort;
        // A speed below 1200, or one that does not parse and so reads as 0, is replaced by 9600.
        if (p.ComBaud.toInt() < 1200)
            p.ComBaud = u"9600"_s;
    } else {
        // A LAN device is read on its model's own port.
        const FoundEntry &e = m_found.entry(SelectedFound);
        const int model = FindModel(m_session.catalogue, QString(), e.record.FactoryName);
        p.LinkKind = u"tcp"_s;
        p.HostAddress = e.record.IP;
        // A port typed with the address overrides the model's default port.
        p.HostPort = m_byHandPort > 0 ? m_byHandPort : ModelDefaultPort(m_session.catalogue.at(model));
    }
    m_probe.start(phase == Phase::Serial ? u"com"_s : u"tcp"_s, m_comPort);
    m_phase = phase;
    setBusy(true);
    m_timer.start();
}

void SearchDialog::tick()
{
    // A timeout arriving while the previous one is still being handled, through a nested event
    // loop, is skipped so that no step runs twice at once.
    if (m_inHandler)
        return;
    m_inHandler = true;
    switch (m_phase) {
    case Phase::Lan:
    case Phase::ByHand:
        // The search counts 100 ms ticks.
        m_oddTick = !m_oddTick;
        // Only every second timeout reaches the search, so LanSearch advances on alternate ticks.
        if (m_oddTick)
            break;
        m_search.tick();
        m_labFind->setText(m_search.progressText());
        if (!m_search.busy())
            m_phase == Phase::ByHand ? byHandFound() : scanEnded();
        break;
    case Phase::Serial:
    case Phase::ReadData:
        m_probe.tick();
        m_labFind->setText(m_session.messages.text(m_probe.message()));
        if (!m_probe.busy())
            probeEnded();
        break;
    case Phase::Idle:
        // The timer stops itself when no phase is running.
        m_timer.stop();
        break;
    }
    m_inHandler = false;
}

void SearchDialog::scanEnded()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    setBusy(false);
    m_labFind->clear();
    // Every reply the search kept is copied into m_found with the local address it answered
    // through, then the list is rebuilt.
    for (const FoundReply &r : m_search.found())
        m_found.addReply(r.reply, r.hostAddress);
    fillList();
}

void SearchDialog::probeEnded()
{
    m_timer.stop();
    // The phase is saved before the reset because it chooses the branch below.
    const Phase phase = m_phase;
    m_phase = Phase::Idle;
    m_session.link.CloseLink();
    setBusy(false);
    const DeviceRecord &pending = m_probe.pending();
    if (phase == Phase::Serial) {
        // Only a probe that recognised a model (Typ not 0) adds a device; the list is rebuilt in
        // either case.
        if (pending.Typ != 0)
            m_found.AddFoundDevice(pending, QString(), pending.FactoryName, u"com"_s, m_comPort,
                m_session.link.parameters().ComBaud);
        fillList();
        return;
    }
    // A data read updates the selected entry in place.
    FoundEntry &e = m_found.entry(SelectedFound);
    if (m_byHandPort > 0)
        e.record.LastCONN = u"tcp %1 %2"_s.arg(e.record.IP).arg(m_byHandPort);
    m_byHandPort = 0;
    if (pending.Typ != 0) {
        const DeviceModel &m = m_session.catalogue.at(pending.Typ);
        e.record.Typ = pending.Typ;
        e.record.Name = m.brand + u' ' + m.model;
        e.record.InternalName = pending.InternalName;
        e.record.version = pending.version;
    } else if (!pending.IP.isEmpty()) {
        m_labFind->setText(m_session.messages.text(Msg::ModelNotSupported));
    }
    showDetails(SelectedFound);
}

void SearchDialog::fillList()
{
    m_lstFound->clear();
    // Entries are listed in index order from 1; serial entries show no MAC.
    for (int i = 1; i <= m_found.count(); ++i) {
        const DeviceRecord &r = m_found.entry(i).record;
        QString line = u"%1. %2"_s.arg(i).arg(r.IP);
        if (!r.LastCONN.startsWith(u"com"_s))
            line += u" / "_s + r.MAC;
        auto *item = new QListWidgetItem(line, m_lstFound);
        item->setData(Qt::UserRole, i);
    }
    // The selection is reset, and a single result is selected and shown at once.
    SelectedFound = 0;
    if (m_found.count() == 0)
        return;
    m_lstFound->setFocus();
    if (m_found.count() == 1) {
        m_lstFound->setCurrentRow(0);
        showDetails(1);
    }
}

void SearchDialog::sortBy(int column)
{
    if (busy() || m_found.count() < 2)
        return;
    QList<int> order;
    for (int i = 1; i <= m_found.count(); ++i)
        order.append(i);
    // The IP key pads each octet to three digits so that string order matches numeric order:
    // octets 9 and 10 become 009 and 010, and 009 sorts first, whereas unpadded "10" would sort
    // before "9".
    auto key = [this, column](int i) -> QString {
        const FoundEntry &e = m_found.entry(i);
        if (column == 1)
            return e.record.FactoryName;
        if (column == 2)
            return e.record.Name;
        return u"%1.%2.%3.%4"_s.arg(e.rawIp[0], 3, 10, QChar(u'0'))
            .arg(e.rawIp[1], 3, 10, QChar(u'0'))
            .arg(e.rawIp[2], 3, 10, QChar(u'0'))
            .arg(e.rawIp[3], 3, 10, QChar(u'0'));
    };
    // A stable sort keeps the scan order among equal keys; the key is rebuilt on each comparison.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    m_lstFound->clear();
    for (int i : std::as_const(order)) {
        const DeviceRecord &r = m_found.entry(i).record;
        // Each row keeps its entry's number, so the numbers show scan order, not position in the
        // sorted list.
        QString line = u"%1. %2"_s.arg(i).arg(r.IP);
        if (!r.LastCONN.startsWith(u"com"_s))
            line += u" / "_s + r.MAC;
        auto *item = new QListWidgetItem(line, m_lstFound);
        item->setData(Qt::UserRole, i);
    }
}

void SearchDialog::showDetails(int index)
{
    // An index outside 1..count leaves the selection and the details as they were.
    if (busy() || index < 1 || index > m_found.count())
        return;
    SelectedFound = index;
    hideDetails();
    const FoundEntry &e = m_found.entry(index);
    const DeviceRecord &r = e.record;
    const Messages &msg = m_session.messages;
    const bool serial = r.LastCONN.startsWith(u"com"_s);
    QStringList lines;
    // A non-empty KnownIndex marks a device the registry knows; it can be forgotten only when it
    // has a MAC, and its label tells whether it answered at another address than before.
    if (!r.KnownIndex.isEmpty()) {
        lines << msg.text(Msg::CustomName) + u": "_s + r.Name << msg.text(Msg::UsedBefore);
        m_cmdKill->setVisible(!r.MAC.isEmpty());
        const bool moved = m_found.kindOf(index) == FoundKind::KnownMoved;
        m_labKnownChanged->setVisible(moved);
        m_labKnown->setVisible(!moved);
    } else {
        lines << msg.text(Msg::NewDevice);
        // Reading data is offered only for an unknown device without a model, and only when its
        // address is usable.
        if (r.Typ == 0) {
            m_labNew->show();
            m_cmdReadData->setVisible(e.ipUsable);
        }
    }
    lines << msg.text(Msg::ConnectionType) + u": "_s
            + (serial ? msg.text(Msg::ComPort) + u' ' + r.LastCONN.mid(4) : msg.text(Msg::LocalNetwork));
    lines << u"ip: "_s + r.IP;
    if (!serial)
        lines << u"mac: "_s + r.MAC;
    if (r.Typ != 0) {
        const DeviceModel &m = m_session.catalogue.at(r.Typ);
        lines << msg.text(Msg::Model) + u": "_s + m.brand + u' ' + m.model;
        if (!r.InternalName.isEmpty())
            lines << msg.text(Msg::InternalName) + u": "_s + r.InternalName;
        if (!serial)
            lines << msg.text(Msg::Version) + u": "_s + r.version;
        lines << msg.text(Msg::Inputs) + u": "_s + QString::number(m.inputs) + u", "_s
                + msg.text(Msg::Outputs) + u": "_s + QString::number(m.outputs);
    }
    m_txtInfo->setPlainText(lines.join(u"\r\n"_s));
    // Changing the IP needs a LAN entry with a MAC, since the IP setup addresses the module by
    // MAC.
    m_cmdChangeIp->setVisible(!serial && !r.MAC.isEmpty());
    // A device whose address cannot be reached as shown is offered only the IP setup.
    m_cmdOk->setEnabled(r.Typ >= 1 && e.ipUsable && (m_scannedSerial || !r.MAC.isEmpty()));
    m_cmdOk->setDefault(true);
}

void SearchDialog::addByAddress(const QString &text)
{
    if (busy())
        return;
    // Text before the first colon is the address and text after it the port: "<address>:5000"
    // gives port 5000, and without a colon the port is 0, which later means the model's default
    // port.
    const QHostAddress address(text.trimmed().section(u':', 0, 0));
    const QString portText = text.trimmed().section(u':', 1);
    bool ok = true;
    const int port = portText.isEmpty() ? 0 : portText.toInt(&ok);
    // Only an IPv4 address and a numeric port from 0 to 65535 are accepted.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !ok || port < 0 || port > 65535) {
        m_labFind->setText(m_session.messages.text(Msg::NoConnection));
        return;
    }
    m_byHandPort = port;
    // A unicast search that accepts every reply and stops on the first one, so the lookup ends as
    // soon as the address answers.
    m_search.start(DiscoveryEndpoint { address, quint16(m_session.settings.DiscoveryPort),
                       quint16(m_session.settings.DiscoveryLocalPort) },
        {}, true);
    if (m_search.state() != LanSearch::State::Running) {
        m_labFind->setText(m_session.messages.text(
            Msg::DiscoveryPortInUse, QString::number(m_session.settings.DiscoveryLocalPort)));
        return;
    }
    m_phase = Phase::ByHand;
    setBusy(true);
    m_timer.start();
}

void SearchDialog::byHandFound()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    setBusy(false);
    // Only the first reply is used; an index of 0 from addReply is treated the same as no reply.
    const int index = m_search.found().isEmpty()
        ? 0
        : m_found.addReply(m_search.found().constFirst().reply, m_search.found().constFirst().hostAddress);
    if (index == 0) {
        m_byHandPort = 0;
        m_labFind->setText(m_session.messages.text(Msg::NoConnection));
        return;
    }
    fillList();
    SelectedFound = index;
    hideDetails();
    // The new entry is selected and its data is read at once through the probe.
    startProbe(Phase::ReadData);
}

void SearchDialog::readData()
{
    // Data is read only for devices the registry does not know.
    if (busy() || SelectedFound == 0 || !m_found.entry(SelectedFound).record.KnownIndex.isEmpty())
        return;
    hideDetails();
    startProbe(Phase::ReadData);
}

void SearchDialog::forget()
{
    if (busy() || SelectedFound == 0)
        return;
    FoundEntry &e = m_found.entry(SelectedFound);
    if (e.record.KnownIndex.isEmpty() || e.record.MAC.isEmpty())
        return;
    const Messages &msg = m_session.messages;
    QString device = e.record.Name;
    if (!e.record.InternalName.isEmpty())
        device += u" ("_s + e.record.InternalName + u')';
    device += u": "_s;
    // A MAC of three characters or fewer is shown with the port label before it.
    if (e.record.MAC.size() <= 3)
        device += msg.text(Msg::ComPort);
    device += u' ' + e.record.MAC;
    if (m_dialogs.message(msg.text(Msg::ConfirmDeleteDeviceData, device), msg.text(Msg::DeleteDeviceData),
            DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation)
        != DialogService::Answer::Ok)
        return;
    // The history is updated before the registry forgets the MAC; the entry stays in the list but
    // shows as a new device without a model.
    m_session.registry.UpdateHistory(e.record.MAC);
    m_session.registry.ForgetDevice(e.record.MAC);
    e.record.KnownIndex.clear();
    e.record.Typ = 0;
    showDetails(SelectedFound);
}

void SearchDialog::select()
{
    // Requiring OK to be enabled makes a double click obey the same rules as the button.
    if (busy() || SelectedFound == 0 || !m_cmdOk->isEnabled())
        return;
    // The signal is emitted before the selection is applied, so the receiver runs while the
    // previous device is still selected.
    emit matrixClearRequested();
    SelectFoundDevice(m_session.registry, m_found.entry(SelectedFound), m_session.selectionTarget);
    m_session.saveSelectedDevice();
    done(QDialog::Accepted);
}

void SearchDialog::serviceGate()
{
    if (busy() || SelectedFound == 0)
        return;
    LinkParameters &p = m_session.link.parameters();
    p.HostAddress = m_found.entry(SelectedFound).record.IP;
    // The host and port are set for the selected entry even when service mode is off.
    p.HostPort = 23;
    if (!m_serviceMode)
        return;
    const Messages &msg = m_session.messages;
    // The PIN is asked once per dialog; after it is accepted, later double clicks go straight to
    // the message.
    if (!m_pinAccepted) {
        const QString answer = askPin ? askPin() : QString();
        if (answer.isEmpty())
            return;
        // A wrong PIN only says so; it never ends the program.
        if (!ServicePinMatches(answer, QDate::currentDate())) {
            m_dialogs.message(msg.text(Msg::WrongPin), u"PIN"_s, DialogService::Buttons::Ok,
                DialogService::Icon::Exclamation);
            return;
        }
        m_pinAccepted = true;
    }
    m_dialogs.message(msg.text(Msg::FactorySetupNotAvailable), u"PIN"_s, DialogService::Buttons::Ok,
        DialogService::Icon::Information);
}

void SearchDialog::done(int result)
{
    // While a phase runs, every close request is ignored; otherwise the link is closed and its
    // parameters are reset before the dialog ends.
    if (busy())
        return;
    m_timer.stop();
    m_session.link.CloseLink();
    m_session.SelectLinkParameters({});
    QDialog::done(result);
}

} // namespace qk
