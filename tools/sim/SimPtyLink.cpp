/*
 * Serves the text protocol on a pseudo-terminal. open creates the pair, keeps the device end open
 * itself, optionally points a symbolic link at it, and watches the master end with a socket
 * notifier. Bytes read from the master go to a SimConnection, which answers through write onto the
 * master; broadcast sends front-panel replies the same way. No traffic flows until open succeeds.
 * The destructor closes both ends and removes the link only if it is still a symbolic link.
 */
#include "SimPtyLink.h"

#include "SimConnection.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace qk {

using namespace Qt::StringLiterals;

// The connection gets a copy of the fault options with closeAfter cleared. Its write callback
// captures this, and the connection is owned through m_connection so it lives no longer than the
// link.
SimPtyLink::SimPtyLink(SimDevice &device, const SimFaultOptions &faults, QObject *parent)
    : QObject(parent)
{
    SimFaultOptions ptyFaults = faults;
    ptyFaults.closeAfter = 0; // a serial line cannot be closed by the device
    m_connection = std::make_unique<SimConnection>(
        device, ptyFaults, faults.seed, [this](const QByteArray &bytes) { write(bytes); });
}

SimPtyLink::~SimPtyLink()
{
    // The notifier is destroyed first so it no longer watches m_master when that descriptor is
    // closed below.
    m_notifier.reset();
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimPtyLink::open(const QString &linkPath, QString *error)
{
    auto fail = [error](const QString &what) {
        if (error)
            *error = what + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal. grantpt
    // and unlockpt must succeed before the device end can be opened.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail(u"cannot open a pseudo-terminal"_s);
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(u"cannot unlock the pseudo-terminal"_s);
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail(u"cannot name the pseudo-terminal"_s);
    m_devicePath = QString::fromLocal8Bit(name);
    // Holding the device end open keeps the master readable while clients come and go.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail(u"cannot open %1"_s.arg(m_devicePath));
    // Raw mode passes bytes unchanged, with no echo or line editing, and the line speed is set to
    // 9600. If tcgetattr fails, the terminal keeps its defaults. The master is then made
    // nonblocking so that readMaster can drain it.
    termios tio {};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        // An existing symbolic link at the path is replaced, but a regular file or directory there
        // is refused.
        if (existing.isSymLink()) {
            QFile::remove(linkPath);
        } else if (existing.exists()) {
            if (error)
                *error = u"%1 exists and is not a symbolic link; not replacing it"_s.arg(linkPath);
            return false;
        }
        // The link points at the device path that ptsname returned.
        if (!QFile::link(m_devicePath, linkPath)) {
            if (error)
                *error = u"cannot create the symbolic link %1"_s.arg(linkPath);
            return false;
        }
        // m_linkPath is set only after the link exists, so the destructor removes only a link this
        // object created.
        m_linkPath = linkPath;
    }

    // The notifier is created last, so reading begins only once every step of open has succeeded.
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SimPtyLink::readMaster);
    return true;
}

void SimPtyLink::broadcast(const QStringList &replies)
{
    m_connection->sendUnsolicited(replies);
}

void SimPtyLink::readMaster()
{
    char buffer[4096];
    // Each activation drains everything available. Because the master is nonblocking, read returns
    // -1 when it is empty, and the loop also ends on 0 or any error.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_connection->receive(QByteArray(buffer, n));
    }
}

void SimPtyLink::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    qsizetype at = 0;
    // The loop is needed because write may accept only part of the buffer; at counts the bytes
    // already written.
    while (at < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return; // nobody reads and the line is full: the bytes are lost, as on a real line
        at += n;
    }
}

} // namespace qk
