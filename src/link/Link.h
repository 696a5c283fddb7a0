#pragma once

#include "config/LinkSelection.h"
#include "link/LinkLed.h"
#include "link/LinkParameters.h"
#include "platform/TransportFactory.h"

#include <QObject>

#include <array>
#include <memory>

namespace qk {

struct DeviceState;
class Messages;
class ReplySink;
class SerialPortList;
class WaitService;

// The one link to the device: a serial port, a TCP connection or a UDP socket, chosen by the
// link parameters. It writes framed commands, hands received text to the reply sink, keeps the
// exchange line and the link indicator that the main window shows, and writes the exchange log.
class Link : public QObject
{
    Q_OBJECT

public:
    Link(TransportFactory &transports, WaitService &wait, const SerialPortList &serialPorts,
        const Messages &messages, QObject *parent = nullptr);
    ~Link() override;

    LinkParameters &parameters() { return m_params; }
    const LinkParameters &parameters() const { return m_params; }

    // Receives the text that arrives; may be null (received text is dropped).
    void setReplySink(ReplySink *sink) { m_sink = sink; }

    // Takes the link parameters from a connection string ("com 3 9600", "tcp 10.0.0.5 4001");
    // an empty text takes the selected device's stored one. Always closes the link and resets
    // its bookkeeping, the text received and not yet read, and the reply slots of state.
    void SelectLinkParameters(const QString &text, const LinkSelection &selection, DeviceState &state);
    void OpenLink();
    void CloseLink();
    // Writes one framed command, opening the link first when it is closed; true when written.
    bool WriteLink(const QString &framed);
    void AppendExchangeLog(const QString &text) const;

    // The exchange line of the main window (labX).
    QString exchangeLine() const { return m_exchangeLine; }
    void setExchangeLine(const QString &text);

    // The link indicator: LED and text (the text is also the LED's tooltip).
    LinkIndication indication() const { return m_indication; }
    void IndicateLinkState(bool deviceSelected, int readProgress, bool routeChanged);
    // The link's part of handing the link to a dialog (off) and taking it back (on); the main
    // window stops and starts its poll timer around it.
    void SetMainPollRunning(bool on);

signals:
    void exchangeLineChanged(const QString &text);
    void indicationChanged(const qk::LinkIndication &indication);

private:
    Transport *transport(TransportKind kind);
    Transport *existingTransport(const QString &linkKind) const;
    void openSerial();
    void openTcp();
    void openUdp();
    void failLink(const QString &text);
    void setIndication(const LinkIndication &indication);
    void onBytesReceived(const QByteArray &bytes);

    TransportFactory &m_factory;
    WaitService &m_wait;
    const SerialPortList &m_serialPorts;
    const Messages &m_messages;
    ReplySink *m_sink = nullptr;
    LinkParameters m_params;
    std::array<std::unique_ptr<Transport>, 3> m_transports;
    // Grows at every open and close, so that late news of an older line is ignored.
    quint64 m_generation = 0;
    QString m_exchangeLine;
    LinkIndication m_indication;
};

} // namespace qk
