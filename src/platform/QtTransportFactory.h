#pragma once

#include "platform/TransportFactory.h"

namespace qk {

// Serial lines through QSerialPort, sockets through QTcpSocket and QUdpSocket.
class QtTransportFactory : public TransportFactory
{
public:
    std::unique_ptr<Transport> create(TransportKind kind) override;
};

} // namespace qk
