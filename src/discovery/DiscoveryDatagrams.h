#pragma once

// The datagrams of the network module's UDP configuration protocol: the discovery query and
// reply, and the parameter read, write and restart requests. Every datagram the program sends
// is FF, the count of bytes after byte 2, the command, the payload and a checksum.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace qk {

using Ipv4Bytes = std::array<quint8, 4>; // in written order: [0] is the first number

constexpr quint16 kDiscoveryPort = 1901;
constexpr int kDiscoveryReplySize = 36;
constexpr int kParameterReplySize = 130;
constexpr int kNameBlockSize = 16;

// The module's user name and password: 1..5 printable ASCII characters each, sent as six
// bytes (zero-padded). Never written to a log or a file of the program.
struct ModuleCredentials
{
    QByteArray user = "admin";
    QByteArray password = "admin";

    bool isValid() const;
    static bool validField(const QByteArray &value);
};

// Buffer: a placeholder at byte 0 and bytes 1..n. Sets byte 0 to FF and appends the sum of
// bytes 1..n modulo 256.
void FinishDatagram(QByteArray &buffer);

QByteArray DiscoveryQuery();

struct DiscoveryReply
{
    Ipv4Bytes ip {}; // raw, as the module sent them
    QByteArray mac; // six bytes
    int versionMajor = 0;
    int versionMinor = 0;
    QString name; // factory name

    // The first number is shown clamped to 1..255 (a module reporting 0 shows 1.x.x.x); the
    // raw bytes stay the device's identity.
    QString ipText() const;
    QString macText() const;
    QString versionText() const;
};

// Nothing unless the datagram is 36 bytes, starts FF 24 01 and all its bytes sum to 0.
std::optional<DiscoveryReply> ParseDiscoveryReply(const QByteArray &datagram);

QString MacText(const QByteArray &mac);
// "00:1A:2B:3C:4D:5E" (six hexadecimal items) to six bytes; nothing when malformed.
std::optional<QByteArray> ParseMac(const QString &text);
// Exactly four decimal numbers 0..255 joined by "."; nothing otherwise.
std::optional<Ipv4Bytes> ParseIpv4(const QString &text);
QString Ipv4Text(const Ipv4Bytes &bytes);

struct IpParameters
{
    bool dhcp = false;
    Ipv4Bytes ip {};
    Ipv4Bytes gateway {};
    Ipv4Bytes mask {};
    QByteArray nameBlock = QByteArray(kNameBlockSize, '\0'); // the module's 16 raw bytes

    friend bool operator==(const IpParameters &, const IpParameters &) = default;
};

QByteArray IpReadRequest(const QByteArray &mac, const ModuleCredentials &credentials);
QByteArray IpRestartRequest(const QByteArray &mac, const ModuleCredentials &credentials);
QByteArray IpWriteRequest(
    const QByteArray &mac, const ModuleCredentials &credentials, const IpParameters &values);

// A 130-byte parameter reply of the device with this MAC that reports this IP (raw bytes);
// nothing for any other datagram.
std::optional<IpParameters> ParseParameterReply(
    const QByteArray &datagram, const QByteArray &mac, const Ipv4Bytes &ip);

// Checks a static setting before it is written.
enum class IpCheck {
    Ok,
    BadMask, // not a contiguous run of ones (0.0.0.0 and 255.255.255.255 included)
    HostIsNetwork, // the address is its subnet's network address
    HostIsBroadcast, // the address is its subnet's broadcast address
    BadAddress, // 0.x.x.x, 127.x.x.x, multicast or above
    BadGateway, // neither 0.0.0.0 (no gateway) nor an address in the subnet
};
IpCheck CheckStaticParameters(const IpParameters &values);
QString IpCheckText(IpCheck check);

} // namespace qk
