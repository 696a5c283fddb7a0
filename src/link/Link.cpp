/*
 * Drives the single device line over a serial, TCP or UDP transport, one per kind, created by the
 * factory on first use. SelectLinkParameters parses a connection string into LinkParameters,
 * OpenLink opens the transport for LinkKind, and WriteLink opens on demand before sending
 * ANSI-encoded text. Received bytes are decoded and handed to the reply sink. LinkStatus, the
 * exchange line and the indicator are updated on open, close and failure, and m_generation lets
 * waits and queued failure reports that outlive a close drop out.
 */
#include "link/Link.h"

#include "base/AnsiCodec.h"
#include "base/LogCategories.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"
#include "link/ExchangeLog.h"
#include "link/ReplySink.h"
#include "platform/SerialPortList.h"
#include "platform/WaitService.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kMinComBaud = 1200;
constexpr int kDefaultHostPort = 23;

// Accepts one to five ASCII digits forming 1..65535: "4001" gives 4001, while "0", "65536", "+23"
// and an empty word are refused and leave port untouched.
bool isPortNumber(const QString &word, int &port)
{
    if (word.isEmpty() || word.size() > 5)
        return false;
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            return false;
    }
    port = word.toInt();
    return port >= 1 && port <= 65535;
}

// The port of the model's default network parameters ("tcp,ip,mask,gateway,port") when they
// are for the same transport, else 23.
int modelHostPort(const QString &defaultIpParameters, const QString &kind)
{
    const QStringList items = defaultIpParameters.split(u',');
    if (items.size() >= 5 && items.at(0).trimmed() == kind)
        return LeadingInt(items.at(4));
    return kDefaultHostPort;
}

} // namespace

Link::Link(TransportFactory &transports, WaitService &wait, const SerialPortList &serialPorts,
    const Messages &messages, QObject *parent)
    : QObject(parent)
    , m_factory(transports)
    , m_wait(wait)
    , m_serialPorts(serialPorts)
    , m_messages(messages)
{ }

Link::~Link() = default;

void Link::SelectLinkParameters(const QString &text, const LinkSelection &selection, DeviceState &state)
{
    // The line to the device selected before goes first: its replies would otherwise be read
    // into the state of the new one, and its serial port would stay taken.
    CloseLink();
    // Without a selected device the previous parameters are kept; only the receive buffer and the
    // reply slots are cleared below.
    if (selection.deviceSelected) {
        // Cleared first so that a kind other than com, tcp or udp leaves no link kind, and
        // OpenLink then opens nothing.
        m_params.LinkKind.clear();
        QString rest = text.isEmpty() ? selection.storedConnection : text;
        const QString kind = TakeToken(rest, u" "_s, true, true).toLower();
        if (kind == u"com"_s) {
            m_params.ComPort = LeadingInt(TakeToken(rest, u" "_s, true, true));
            m_params.LinkKind = u"com"_s;
            // A string without a speed takes the model's default, not the last device's speed.
            m_params.ComBaud = rest.isEmpty() ? QString() : QString::number(LeadingInt(rest));
            // Speeds under 1200 fall back to the model's: "com 3 600" with a model default of
            // "115200" gives "115200"; a model default under 1200 gives "9600".
            if (LeadingInt(m_params.ComBaud) < kMinComBaud) {
                const int modelBaud = LeadingInt(selection.defaultComBaud);
                m_params.ComBaud = modelBaud < kMinComBaud ? u"9600"_s : QString::number(modelBaud);
            }
        } else if (kind == u"tcp"_s || kind == u"udp"_s) {
            m_params.HostAddress = TakeToken(rest, u" "_s, true, true);
            int port = 0;
            // A port written in the string wins over the model's default.
            if (!isPortNumber(TakeToken(rest, u" "_s, true, true), port))
                port = modelHostPort(selection.defaultIpParameters, kind);
            m_params.HostPort = port;
            m_params.LinkKind = kind;
        }
    }
    // Text received from the old line must not be cut into replies for the new one.
    m_params.ReceiveBuffer.clear();
    state.ClearReplySlots();
}

void Link::OpenLink()
{
    CloseLink();
    qCDebug(lcLink) << "open" << m_params.LinkKind;
    // Set before opening: a failing open calls CloseLink, which turns it off again, so WriteLink
    // can tell success by it.
    m_params.LinkOpen = true;
    m_params.LinkStatus = 2;
    if (m_params.LinkKind == u"com"_s)
        openSerial();
    else if (m_params.LinkKind == u"tcp"_s)
        openTcp();
    else if (m_params.LinkKind == u"udp"_s)
        openUdp();
    m_params.ReceiveBuffer.clear();
}

void Link::openSerial()
{
    // With port number 0 nothing is opened and no error is shown, while LinkOpen stays set.
    if (m_params.ComPort == 0)
        return;
    const QString path = m_serialPorts.pathFor(m_params.ComPort);
    QString error;
    if (path.isEmpty()) {
        error = u"Serial port %1 not found"_s.arg(m_params.ComPort);
    } else {
        Transport *serial = transport(TransportKind::Serial);
        if (!serial->open({ path, 0, LeadingInt(m_params.ComBaud) }))
            error = serial->errorText();
    }
    if (!error.isEmpty()) {
        CloseLink();
        setExchangeLine(u"COM: "_s + error);
        m_params.LinkStatus = 3;
    }
}

void Link::openTcp()
{
    Transport *tcp = transport(TransportKind::Tcp);
    if (!tcp->open({ m_params.HostAddress, m_params.HostPort, 0 })) {
        const QString error = tcp->errorText();
        CloseLink();
        setExchangeLine(error);
        m_params.LinkStatus = 3;
    }
    // About 200 ms for the connection, while events run.
    const quint64 generation = m_generation;
    bool connected = false;
    // Ten 20 ms waits, about 200 ms; the connection is checked after each of the first nine, and
    // the tenth wait only runs out the counter.
    for (int counter = 10;;) {
        m_wait.sleep(20);
        m_wait.processEvents();
        if (m_generation != generation)
            return; // the link was closed or reopened meanwhile: that call has the last word
        if (--counter < 1)
            break;
        if (tcp->isConnected()) {
            connected = true;
            break;
        }
    }
    if (!connected) {
        CloseLink();
        setExchangeLine(u"TCP/IP: "_s + m_messages.text(Msg::TcpSocketOpenFailed));
    }
}

void Link::openUdp()
{
    Transport *udp = transport(TransportKind::Udp);
    if (!udp->open({ m_params.HostAddress, m_params.HostPort, 0 })) {
        const QString error = udp->errorText();
        CloseLink();
        setExchangeLine(u"UDP/IP: "_s + error);
    }
}

void Link::CloseLink()
{
    // Moving the generation first makes the TCP wait loop and queued failure reports started on
    // the old line stop acting.
    ++m_generation;
    // All three transports are closed, not only the current kind, so a line opened under a
    // previous kind is closed too.
    for (const auto &t : m_transports) {
        if (t)
            t->close();
    }
    setExchangeLine({});
    m_params.LinkOpen = false;
    m_params.LinkStatus = 2;
    // A probe sent on the closed line is no longer outstanding, so supervision does not count it
    // against the next line.
    m_params.ProbeOutstanding = false;
}

bool Link::WriteLink(const QString &framed)
{
    // Opens on demand; a failed open has closed the link again, so the second check returns false.
    if (!m_params.LinkOpen)
        OpenLink();
    if (!m_params.LinkOpen)
        return false;
    if (m_params.LinkKind != u"com"_s && m_params.LinkKind != u"tcp"_s && m_params.LinkKind != u"udp"_s)
        return false;
    // Null when no transport of this kind was ever created, as with serial port 0; that case is
    // failed like a write error.
    Transport *t = existingTransport(m_params.LinkKind);
    qCDebug(lcLink) << "write" << framed;
    if (t && t->write(StringToAnsi(framed)))
        return true;
    failLink(t ? t->errorText() : u"Port is not open"_s);
    return false;
}

void Link::failLink(const QString &text)
{
    qCDebug(lcLink) << "failed:" << text;
    // Close first: CloseLink clears the exchange line and sets status 2, which the error text and
    // status 3 then overwrite.
    CloseLink();
    setExchangeLine(text);
    AppendExchangeLog(u"error: "_s + text);
    m_params.LinkStatus = 3;
}

void Link::AppendExchangeLog(const QString &text) const
{
    ExchangeLog::append(m_params.ExchangeLogPath, text);
}

void Link::setExchangeLine(const QString &text)
{
    // Emits only on a change, so repeating the same text sends no signal.
    if (text == m_exchangeLine)
        return;
    m_exchangeLine = text;
    emit exchangeLineChanged(m_exchangeLine);
}

void Link::IndicateLinkState(bool deviceSelected, int readProgress, bool routeChanged)
{
    LinkIndication next;
    // Status 0 is a working link: blue while a full read runs or routing changed, green otherwise;
    // readProgress 45 shows the reading text with "45%".
    switch (m_params.LinkStatus) {
    case 0:
        next.led = (readProgress != 0 || routeChanged) ? LinkLed::Blue : LinkLed::Green;
        if (!deviceSelected)
            next.text = m_messages.text(Msg::NoDeviceSelected);
        else if (readProgress != 0)
            next.text = m_messages.text(Msg::ReadingState, QString::number(readProgress) + u'%');
        else
            next.text = m_messages.text(Msg::ConnectionOk);
        break;
    case 1:
        next = { LinkLed::Grey, m_messages.text(deviceSelected ? Msg::NoConnection : Msg::NoDeviceSelected) };
        break;
    case 2:
        next = { LinkLed::Grey, m_messages.text(deviceSelected ? Msg::Connecting : Msg::NoDeviceSelected) };
        break;
    case 3:
        next = { LinkLed::Red,
            m_messages.text(deviceSelected ? Msg::ConnectionError : Msg::NoDeviceSelected) };
        break;
    // Any other status leaves the indicator as it is.
    default:
        return;
    }
    setIndication(next);
}

void Link::SetMainPollRunning(bool on)
{
    // Off closes the line and shows the blue setup-mode indicator; on only blanks the indicator
    // and leaves the link closed until the next write opens it.
    if (on) {
        setIndication({ LinkLed::Off, {} });
    } else {
        CloseLink();
        setIndication({ LinkLed::Blue, m_messages.text(Msg::SetupMode) });
    }
    m_wait.processEvents();
    m_wait.sleep(100);
}

void Link::setIndication(const LinkIndication &indication)
{
    if (indication == m_indication)
        return;
    m_indication = indication;
    emit indicationChanged(m_indication);
}

Transport *Link::transport(TransportKind kind)
{
    // One slot per TransportKind, created on first use; the signal connections are made only then,
    // so each transport is connected once.
    auto &slot = m_transports[static_cast<size_t>(kind)];
    if (!slot) {
        slot = m_factory.create(kind);
        connect(slot.get(), &Transport::bytesReceived, this, &Link::onBytesReceived);
        // A broken line is closed from a queued call: the transport is still inside its own
        // error report when it tells.
        connect(slot.get(), &Transport::failed, this, [this](const QString &text) {
            QMetaObject::invokeMethod(
                this,
                [this, text, generation = m_generation] {
                    if (generation == m_generation)
                        failLink(text);
                },
                Qt::QueuedConnection);
        });
    }
    return slot.get();
}

Transport *Link::existingTransport(const QString &linkKind) const
{
    // Unknown kinds map to the serial slot; this lookup never creates a transport.
    TransportKind kind = TransportKind::Serial;
    if (linkKind == u"tcp"_s)
        kind = TransportKind::Tcp;
    else if (linkKind == u"udp"_s)
        kind = TransportKind::Udp;
    return m_transports[static_cast<size_t>(kind)].get();
}

void Link::onBytesReceived(const QByteArray &bytes)
{
    // Nothing is read from a line this link has closed.
    if (bytes.isEmpty() || !m_sink || !m_params.LinkOpen)
        return;
    qCDebug(lcLink) << "received" << bytes;
    // Bytes are decoded as ANSI text, the counterpart of StringToAnsi on writes.
    m_sink->ParseReplies(AnsiToString(bytes));
}

} // namespace qk
