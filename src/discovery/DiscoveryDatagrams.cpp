/*
 * Builds the module's UDP configuration datagrams and checks the ones it sends back. Every request
 * starts with a zero placeholder at byte 0 and goes through FinishDatagram, which sets FF and
 * appends the checksum; replies are accepted only at their exact size and header and read from
 * fixed offsets. Parameter blocks hold addresses reversed, so appendReversed and reversedAt
 * convert to and from the written order of Ipv4Bytes.
 */
#include "discovery/DiscoveryDatagrams.h"

#include <QStringList>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 kSearch = 1;
constexpr quint8 kRead = 3;
constexpr quint8 kRestart = 4;
constexpr quint8 kWrite = 5;

// Cuts the value to five bytes and pads with zeros to six, so the field always ends in at least
// one zero: "ab" becomes a, b and four zeros.
QByteArray credentialField(const QByteArray &value)
{
    QByteArray field = value.left(5);
    field.append(QByteArray(6 - field.size(), '\0'));
    return field;
}

void appendReversed(QByteArray &out, const Ipv4Bytes &bytes)
{
    for (int i = 3; i >= 0; --i)
        out.append(char(bytes[i]));
}

Ipv4Bytes reversedAt(const QByteArray &d, int at)
{
    return { quint8(d.at(at + 3)), quint8(d.at(at + 2)), quint8(d.at(at + 1)), quint8(d.at(at)) };
}

// The 22-byte read and restart requests: MAC and both credentials.
QByteArray addressedRequest(quint8 command, const QByteArray &mac, const ModuleCredentials &c)
{
    QByteArray d(1, '\0');
    // The count covers payload and checksum: MAC plus two credential fields is 18, plus 1 gives
    // 19; with FF, count and command the datagram is 22 bytes.
    d.append(char(19));
    d.append(char(command));
    d.append(mac.left(6));
    d.append(credentialField(c.user));
    d.append(credentialField(c.password));
    FinishDatagram(d);
    return d;
}

quint32 toInt(const Ipv4Bytes &b)
{
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace

bool ModuleCredentials::validField(const QByteArray &value)
{
    // Space, control bytes and bytes above 0x7E are refused; whether char is signed or not, a byte
    // of 0x80 or more fails one of the two bounds.
    if (value.isEmpty() || value.size() > 5)
        return false;
    for (const char c : value) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

bool ModuleCredentials::isValid() const
{
    return validField(user) && validField(password);
}

void FinishDatagram(QByteArray &buffer)
{
    if (buffer.isEmpty())
        buffer.append('\0');
    int sum = 0;
    for (qsizetype i = 1; i < buffer.size(); ++i)
        sum += quint8(buffer.at(i));
    // The FF and the checksum itself are outside the sum: the query's bytes 01 01 give a checksum
    // of 02.
    buffer[0] = char(0xFF);
    buffer.append(char(sum & 0xFF));
}

QByteArray DiscoveryQuery()
{
    QByteArray d(1, '\0');
    d.append(char(1));
    d.append(char(kSearch));
    FinishDatagram(d);
    return d;
}

QString DiscoveryReply::ipText() const
{
    return u"%1.%2.%3.%4"_s.arg(qMax(1, int(ip[0]))).arg(ip[1]).arg(ip[2]).arg(ip[3]);
}

QString DiscoveryReply::macText() const
{
    return MacText(mac);
}

QString DiscoveryReply::versionText() const
{
    return u"%1.%2"_s.arg(versionMajor).arg(versionMinor);
}

std::optional<DiscoveryReply> ParseDiscoveryReply(const QByteArray &d)
{
    if (d.size() != kDiscoveryReplySize || quint8(d.at(0)) != 0xFF || quint8(d.at(1)) != 0x24
        || quint8(d.at(2)) != 0x01)
        return std::nullopt;
    // Unlike outgoing datagrams, a reply is summed over every byte, FF and checksum included, and
    // must total a multiple of 256.
    int sum = 0;
    for (const char c : d)
        sum += quint8(c);
    if (sum % 256 != 0)
        return std::nullopt;
    DiscoveryReply r;
    // Offsets: IP at 5..8 in written order, MAC 9..14, version 15 and 16, name 19..34.
    for (int i = 0; i < 4; ++i)
        r.ip[i] = quint8(d.at(5 + i));
    r.mac = d.mid(9, 6);
    r.versionMajor = quint8(d.at(15));
    r.versionMinor = quint8(d.at(16));
    const QByteArray name = d.mid(19, 16);
    // The name ends at its first zero byte, or runs all 16 bytes when there is none.
    const qsizetype end = name.indexOf('\0');
    r.name = QString::fromLatin1(end < 0 ? name : name.left(end));
    return r;
}

QString MacText(const QByteArray &mac)
{
    QStringList items;
    for (const char b : mac)
        items << u"%1"_s.arg(quint8(b), 2, 16, QChar(u'0')).toUpper();
    return items.join(u':');
}

std::optional<QByteArray> ParseMac(const QString &text)
{
    const QStringList items = text.trimmed().split(u':');
    if (items.size() != 6)
        return std::nullopt;
    QByteArray mac;
    for (const QString &item : items) {
        bool ok = false;
        const int v = item.toInt(&ok, 16);
        // The length and sign checks refuse items toInt alone would take, such as -1 or 00A.
        if (!ok || item.isEmpty() || item.size() > 2 || v < 0)
            return std::nullopt;
        mac.append(char(v));
    }
    return mac;
}

std::optional<Ipv4Bytes> ParseIpv4(const QString &text)
{
    const QStringList items = text.trimmed().split(u'.');
    if (items.size() != 4)
        return std::nullopt;
    Ipv4Bytes bytes {};
    for (int i = 0; i < 4; ++i) {
        const QString &item = items.at(i);
        bool ok = false;
        const int v = item.toInt(&ok, 10);
        // The first-digit rule refuses a sign, as in +5, and the length limit refuses 0001.
        if (!ok || item.isEmpty() || item.size() > 3 || !item.front().isDigit() || v < 0 || v > 255)
            return std::nullopt;
        bytes[i] = quint8(v);
    }
    return bytes;
}

QString Ipv4Text(const Ipv4Bytes &b)
{
    return u"%1.%2.%3.%4"_s.arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

QByteArray IpReadRequest(const QByteArray &mac, const ModuleCredentials &credentials)
{
    return addressedRequest(kRead, mac, credentials);
}

QByteArray IpRestartRequest(const QByteArray &mac, const ModuleCredentials &credentials)
{
    return addressedRequest(kRestart, mac, credentials);
}

QByteArray IpWriteRequest(const QByteArray &mac, const ModuleCredentials &c, const IpParameters &v)
{
    QByteArray d(1, '\0');
    d.append(char(86));
    d.append(char(kWrite));
    d.append(mac.left(6));
    d.append(credentialField(c.user));
    d.append(credentialField(c.password));
    // The parameter block, laid out like bytes 0..36 of the parameter reply.
    for (const int b : { 4, 120, 3, v.dhcp ? 0 : 128, 32, 25, 80, 0, 2 })
        d.append(char(b));
    appendReversed(d, v.ip);
    appendReversed(d, v.gateway);
    appendReversed(d, v.mask);
    // Cut or zero-padded to exactly 16 bytes so the later fields keep their offsets and the count
    // 86 stays right.
    d.append(v.nameBlock.leftJustified(kNameBlockSize, '\0', true));
    d.append(credentialField(c.user));
    d.append(credentialField(c.password));
    for (const int b : { 2, 1, 0, 0 })
        d.append(char(b));
    d.append(mac.left(6));
    d.append(QByteArray(8, '\0'));
    FinishDatagram(d);
    return d;
}

std::optional<IpParameters> ParseParameterReply(
    const QByteArray &d, const QByteArray &mac, const Ipv4Bytes &ip)
{
    // Replies from other modules on the same port are dropped by the MAC at 53..58 and the
    // reversed IP at 9.
    if (d.size() != kParameterReplySize || d.mid(53, 6) != mac || reversedAt(d, 9) != ip)
        return std::nullopt;
    IpParameters p;
    p.dhcp = d.at(3) == 0;
    p.ip = ip;
    p.gateway = reversedAt(d, 13);
    p.mask = reversedAt(d, 17);
    p.nameBlock = d.mid(21, kNameBlockSize);
    return p;
}

IpCheck CheckStaticParameters(const IpParameters &v)
{
    const quint32 mask = toInt(v.mask);
    // Contiguous ones from the top: the complement plus one is a power of two. /31 and /32
    // leave no host part that could be told from the network, so they are refused too.
    const quint32 host = ~mask;
    if (mask == 0 || (host & (host + 1)) != 0 || host < 3)
        return IpCheck::BadMask;
    const quint32 ip = toInt(v.ip);
    if (v.ip[0] == 0 || v.ip[0] == 127 || v.ip[0] >= 224)
        return IpCheck::BadAddress;
    if ((ip & host) == 0)
        return IpCheck::HostIsNetwork;
    if ((ip & host) == host)
        return IpCheck::HostIsBroadcast;
    const quint32 gate = toInt(v.gateway);
    // A gateway of 0 is accepted as none; any other must share the network bits and be an ordinary
    // host other than the device itself.
    if (gate != 0
        && ((gate & mask) != (ip & mask) || (gate & host) == 0 || (gate & host) == host || gate == ip))
        return IpCheck::BadGateway;
    return IpCheck::Ok;
}

QString IpCheckText(IpCheck check)
{
    switch (check) {
    case IpCheck::Ok:
        return {};
    case IpCheck::BadMask:
        return u"the subnet mask is not a contiguous mask"_s;
    case IpCheck::HostIsNetwork:
        return u"the address is the network address of its subnet"_s;
    case IpCheck::HostIsBroadcast:
        return u"the address is the broadcast address of its subnet"_s;
    case IpCheck::BadAddress:
        return u"the address cannot be given to a device"_s;
    case IpCheck::BadGateway:
        return u"the gateway is neither 0.0.0.0 nor an address of the subnet"_s;
    }
    return {};
}

} // namespace qk
