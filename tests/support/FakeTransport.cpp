/*
 * Each call records itself, and any failure the test queued replaces the normal result.
 */
#include "FakeTransport.h"

namespace qk::test {

bool FakeTransport::open(const TransportTarget &target)
{
    opens.append(target);
    // A queued open failure is used once: it becomes the error text, is cleared, and leaves the
    // transport disconnected.
    if (!m_openFailure.isEmpty()) {
        m_error = m_openFailure;
        m_openFailure.clear();
        m_connected = false;
        return false;
    }
    // After a successful open, the transport is connected only if connect-on-open is still
    // enabled.
    m_connected = m_connectOnOpen;
    return true;
}

void FakeTransport::close()
{
    ++closes;
    m_connected = false;
}

bool FakeTransport::write(const QByteArray &bytes)
{
    if (!m_writeFailure.isEmpty()) {
        m_error = m_writeFailure;
        return false;
    }
    if (!m_connected) {
        m_error = QStringLiteral("Port is not open");
        return false;
    }
    writes.append(bytes);
    return true;
}

} // namespace qk::test
