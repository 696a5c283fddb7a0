#pragma once

#include <QHostAddress>
#include <QList>

namespace qk {

struct LocalAddress
{
    QHostAddress address;
    int interfaceIndex = 0;
};

// The computer's IPv4 addresses a discovery broadcast can leave from: interfaces that are up,
// running and broadcast-capable, never loopback. Asked afresh before every search.
class LocalAddressSource
{
public:
    virtual ~LocalAddressSource() = default;
    virtual QList<LocalAddress> broadcastAddresses() = 0;
};

} // namespace qk
