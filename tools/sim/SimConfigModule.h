#pragma once

// The network module of the simulated device as seen on its UDP
// configuration port: discovery, reading and writing the IP parameters,
// restart. Datagrams are handled byte by byte here; SimConfigServer owns the
// socket.

#include "SimState.h"

#include <QByteArray>
#include <QString>

namespace qk {

struct SimModuleOptions
{
    QByteArray mac = QByteArray::fromHex("02514B000001");
    // The module's user name and password, five ASCII characters each.
    QByteArray user = "admin";
    QByteArray password = "admin";
};

class SimConfigModule
{
public:
    SimConfigModule(SimState &state, const SimModuleOptions &options);

    // The reply to one request datagram; empty when the module stays silent.
    QByteArray handle(const QByteArray &datagram);
    // True once after a restart request was accepted.
    bool takeRestart();
    // Parameters written and waiting for a restart.
    bool hasPendingWrite() const { return m_pendingValid; }

    QByteArray discoveryReply() const;
    QByteArray parameterReply() const;

    // "FF len cmd payload checksum": byte 1 counts what follows byte 2.
    static QByteArray finish(quint8 command, const QByteArray &payload);
    static bool parseMac(const QString &text, QByteArray *mac);
    static QString macText(const QByteArray &mac);

private:
    bool validFrame(const QByteArray &d) const;
    bool addressedToMe(const QByteArray &d) const;

    SimState &m_state;
    SimModuleOptions m_options;
    SimNetwork m_pending;
    bool m_pendingValid = false;
    bool m_restart = false;
};

} // namespace qk
