/*
 * Answers the network module's configuration datagrams. handle() checks the frame (0xFF, length
 * byte, command, checksum) and dispatches by command code and exact size; reads, writes and
 * restarts must carry the module's MAC, user and password. A write only stores the new parameters
 * in m_pending; a later restart copies them into the shared SimState network and sets a flag that
 * takeRestart() reports once. Addresses travel as four bytes with the last number first, except in
 * the discovery reply.
 */
#include "SimConfigModule.h"

#include <QHostAddress>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 kSearch = 1;
constexpr quint8 kRead = 3;
constexpr quint8 kRestart = 4;
constexpr quint8 kWrite = 5;

// The four numbers of a dotted address, last number first.
QByteArray reversedAddress(const QString &text)
{
    const quint32 v = QHostAddress(text).toIPv4Address();
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((v >> shift) & 0xFF));
    return bytes;
}

QString addressFromReversed(const QByteArray &d, int at)
{
    // Reads the four bytes at `at` back into a dotted address, last byte first.
    return u"%1.%2.%3.%4"_s.arg(quint8(d.at(at + 3)))
        .arg(quint8(d.at(at + 2)))
        .arg(quint8(d.at(at + 1)))
        .arg(quint8(d.at(at)));
}

QByteArray credential(const QByteArray &text)
{
    // The first five bytes, padded with NUL to six: "admin" becomes "admin\0".
    QByteArray c = text.left(5);
    c.append(QByteArray(6 - c.size(), '\0'));
    return c;
}

} // namespace

SimConfigModule::SimConfigModule(SimState &state, const SimModuleOptions &options)
    : m_state(state)
    , m_options(options)
{ }

QByteArray SimConfigModule::finish(quint8 command, const QByteArray &payload)
{
    QByteArray d;
    d.append(char(0xFF));
    d.append(char(payload.size() + 2));
    d.append(char(command));
    d.append(payload);
    // Sums every byte after 0xFF and keeps the low 8 bits; command 1 with no payload gives FF 02
    // 01 03.
    int sum = 0;
    for (qsizetype i = 1; i < d.size(); ++i)
        sum += quint8(d.at(i));
    d.append(char(sum & 0xFF));
    return d;
}

bool SimConfigModule::parseMac(const QString &text, QByteArray *mac)
{
    const QStringList items = text.split(u':');
    if (items.size() != 6)
        return false;
    QByteArray bytes;
    for (const QString &item : items) {
        bool ok = false;
        const int v = item.toInt(&ok, 16);
        // Each of the six items must be one or two hex digits; on failure `mac` is left untouched.
        if (!ok || item.size() > 2 || v < 0 || v > 255)
            return false;
        bytes.append(char(v));
    }
    *mac = bytes;
    return true;
}

QString SimConfigModule::macText(const QByteArray &mac)
{
    QStringList items;
    for (const char b : mac)
        items << u"%1"_s.arg(quint8(b), 2, 16, QChar(u'0')).toUpper();
    return items.join(u':');
}

QByteArray SimConfigModule::discoveryReply() const
{
    // A 36-byte reply: the IP is written first number first at bytes 5..8, then the MAC, version
    // and up to 16 name bytes.
    QByteArray d(36, '\0');
    d[0] = char(0xFF);
    d[1] = char(0x24);
    d[2] = char(0x01);
    const quint32 ip = QHostAddress(m_state.network.ip).toIPv4Address();
    for (int i = 0; i < 4; ++i)
        d[5 + i] = char((ip >> (24 - 8 * i)) & 0xFF);
    d.replace(9, 6, m_options.mac);
    d[15] = char(m_state.versionMajor);
    d[16] = char(m_state.versionMinor);
    const QByteArray name = m_state.factoryName.toLatin1().left(16);
    d.replace(19, name.size(), name);
    int sum = 0;
    for (int i = 0; i < 35; ++i)
        sum += quint8(d.at(i));
    // The last byte makes all 36 bytes sum to a multiple of 256: if the first 35 sum to 499, 499 %
    // 256 = 243 and the byte is 13.
    d[35] = char((256 - sum % 256) % 256);
    return d;
}

QByteArray SimConfigModule::parameterReply() const
{
    const SimNetwork &n = m_state.network;
    QByteArray d(130, '\0');
    // Byte 3 is 0 for DHCP and 128 for a static address; the other header bytes are fixed.
    const int head[] = { 4, 120, 3, n.dhcp ? 0 : 128, 32, 25, 80, 0, 2 };
    for (int i = 0; i < 9; ++i)
        d[i] = char(head[i]);
    d.replace(9, 4, reversedAddress(n.ip));
    d.replace(13, 4, reversedAddress(n.gateway));
    d.replace(17, 4, reversedAddress(n.mask));
    // The name block is forced to exactly 16 bytes, padded or cut.
    d.replace(21, 16, n.nameBlock.leftJustified(16, '\0', true));
    // Bytes 37..48 would hold the module's credentials; they are never sent out.
    d[49] = char(2);
    d[50] = char(1);
    d.replace(53, 6, m_options.mac);
    return d;
}

bool SimConfigModule::validFrame(const QByteArray &d) const
{
    // A frame needs at least four bytes, 0xFF first, byte 1 equal to its size minus 3, and a last
    // byte equal to the low 8 bits of the sum of bytes 1 up to that byte.
    if (d.size() < 4 || quint8(d.at(0)) != 0xFF || quint8(d.at(1)) != d.size() - 3)
        return false;
    int sum = 0;
    for (qsizetype i = 1; i < d.size() - 1; ++i)
        sum += quint8(d.at(i));
    return quint8(d.back()) == (sum & 0xFF);
}

bool SimConfigModule::addressedToMe(const QByteArray &d) const
{
    // Bytes 3..8 hold the MAC, 9..14 the user and 15..20 the password, each compared in the padded
    // six-byte form.
    return d.mid(3, 6) == m_options.mac && d.mid(9, 6) == credential(m_options.user)
        && d.mid(15, 6) == credential(m_options.password);
}

QByteArray SimConfigModule::handle(const QByteArray &d)
{
    if (!validFrame(d))
        return {};
    const quint8 command = quint8(d.at(2));
    // Each command is accepted only at its one size; any other size or command gets no reply.
    if (command == kSearch && d.size() == 4)
        return discoveryReply();
    if (command == kRead && d.size() == 22)
        return addressedToMe(d) ? parameterReply() : QByteArray();
    if (command == kRestart && d.size() == 22) {
        if (!addressedToMe(d))
            return {};
        // A restart without a pending write keeps the current network but still counts as a
        // restart.
        if (m_pendingValid) {
            m_state.network = m_pending;
            m_pendingValid = false;
        }
        m_restart = true;
        return {};
    }
    if (command == kWrite && d.size() == 89) {
        // A write carries the user and password a second time at bytes 58 and 64, and both copies
        // must match.
        if (!addressedToMe(d) || d.mid(58, 6) != credential(m_options.user)
            || d.mid(64, 6) != credential(m_options.password))
            return {};
        SimNetwork next = m_state.network;
        // Byte 24 equal to 0 selects DHCP; any other value means static.
        next.dhcp = quint8(d.at(24)) == 0;
        next.ip = addressFromReversed(d, 30);
        next.gateway = addressFromReversed(d, 34);
        next.mask = addressFromReversed(d, 38);
        next.nameBlock = d.mid(42, 16);
        m_pending = next;
        m_pendingValid = true;
        return {};
    }
    return {};
}

bool SimConfigModule::takeRestart()
{
    // Returns the flag and clears it, so each accepted restart is reported once.
    return std::exchange(m_restart, false);
}

} // namespace qk
