/*
 * Maps each TransportKind to a new Qt-backed transport that the caller owns. A value outside the
 * three enumerators falls through to a null pointer.
 */
#include "platform/QtTransportFactory.h"

#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/UdpTransport.h"

namespace qk {

std::unique_ptr<Transport> QtTransportFactory::create(TransportKind kind)
{
    switch (kind) {
    case TransportKind::Serial:
        return std::make_unique<SerialTransport>();
    case TransportKind::Tcp:
        return std::make_unique<TcpTransport>();
    case TransportKind::Udp:
        return std::make_unique<UdpTransport>();
    }
    return nullptr;
}

} // namespace qk
