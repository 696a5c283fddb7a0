#pragma once

// Replies of a network module built byte by byte from the protocol's tables, independent of
// the code under test.

#include <QByteArray>

namespace qk::test {

inline QByteArray discoveryReplyBytes(const QByteArray &ip, const QByteArray &mac, int major, int minor,
    const QByteArray &name, bool badChecksum = false)
{
    QByteArray d(36, '\0');
    d[0] = char(0xFF);
    d[1] = char(0x24);
    d[2] = char(0x01);
    d.replace(5, 4, ip);
    d.replace(9, 6, mac);
    d[15] = char(major);
    d[16] = char(minor);
    d.replace(19, qMin<qsizetype>(16, name.size()), name.left(16));
    int sum = 0;
    for (int i = 0; i < 35; ++i)
        sum += quint8(d.at(i));
    d[35] = char((256 - sum % 256) % 256 + (badChecksum ? 1 : 0));
    return d;
}

// ip, gateway, mask in written order; stored last number first.
inline QByteArray parameterReplyBytes(bool dhcp, const QByteArray &ip, const QByteArray &gateway,
    const QByteArray &mask, const QByteArray &nameBlock, const QByteArray &mac)
{
    QByteArray d(130, '\0');
    d[3] = char(dhcp ? 0 : 128);
    for (int i = 0; i < 4; ++i) {
        d[9 + i] = ip.at(3 - i);
        d[13 + i] = gateway.at(3 - i);
        d[17 + i] = mask.at(3 - i);
    }
    d.replace(21, 16, nameBlock);
    d.replace(53, 6, mac);
    return d;
}

} // namespace qk::test
