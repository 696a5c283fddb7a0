#pragma once

#include <QString>

namespace qk {

// How the one device link of the program is set up, and where it stands.
struct LinkParameters
{
    QString LinkKind; // "com", "tcp", "udp" or empty (no link)
    int ComPort = 1; // serial port number; 0 = none
    QString ComBaud; // serial speed in bit/s, decimal text
    QString HostAddress; // IP address (or host name) of the gateway
    int HostPort = 0; // TCP/UDP port of the gateway
    bool LinkOpen = false; // opened and not closed since
    int LinkStatus = 2; // 0 working, 1 no link, 2 connecting (also after a close), 3 error
    bool ProbeOutstanding = false; // a probe was sent and nothing has come back since
    bool LinkFaulted = false; // the last supervision check found no link or a wrong device
    QString ReceiveBuffer; // received text not yet cut into replies
    QString ExchangeLogPath; // empty = no exchange log
};

} // namespace qk
