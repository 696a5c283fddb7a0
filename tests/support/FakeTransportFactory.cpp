/*
 * Creates the three fakes up front and keeps plain pointers to them, so the test can still reach
 * each fake after create has moved its owner out.
 */
#include "FakeTransportFactory.h"

#include <QStringList>

namespace qk::test {

FakeTransportFactory::FakeTransportFactory()
{
    for (size_t k = 0; k < m_pending.size(); ++k) {
        m_pending[k] = std::make_unique<FakeTransport>();
        m_fakes[k] = m_pending[k].get();
    }
}

std::unique_ptr<Transport> FakeTransportFactory::create(TransportKind kind)
{
    // The kind's value selects the slot, and ownership moves out; a second create for the same
    // kind returns an empty pointer.
    return std::move(m_pending[static_cast<size_t>(kind)]);
}

QStringList FakeTransportFactory::allWrites() const
{
    QStringList texts;
    for (FakeTransport *fake : m_fakes) {
        for (const QByteArray &bytes : std::as_const(fake->writes))
            texts.append(QString::fromLatin1(bytes));
    }
    return texts;
}

} // namespace qk::test
