#pragma once

#include "platform/Transport.h"

#include <memory>

namespace qk {

enum class TransportKind { Serial, Tcp, Udp };

// Makes the transports the link uses; tests hand in fakes.
class TransportFactory
{
public:
    virtual ~TransportFactory() = default;
    virtual std::unique_ptr<Transport> create(TransportKind kind) = 0;
};

} // namespace qk
