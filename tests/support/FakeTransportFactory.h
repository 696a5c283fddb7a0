#pragma once

#include "FakeTransport.h"
#include "platform/TransportFactory.h"

#include <array>

namespace qk::test {

// Hands out one FakeTransport per kind, made in advance so that a test can set it up before
// the link asks for it. The link owns them once it asked.
class FakeTransportFactory : public TransportFactory
{
public:
    FakeTransportFactory();
    std::unique_ptr<Transport> create(TransportKind kind) override;

    FakeTransport &serial() { return *m_fakes[0]; }
    FakeTransport &tcp() { return *m_fakes[1]; }
    FakeTransport &udp() { return *m_fakes[2]; }
    // Everything written on any transport, as text.
    QStringList allWrites() const;

private:
    std::array<FakeTransport *, 3> m_fakes {};
    std::array<std::unique_ptr<FakeTransport>, 3> m_pending;
};

} // namespace qk::test
