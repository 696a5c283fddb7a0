#pragma once

// What the connection page decides about a device's connection, free of widgets: which kinds a
// model offers, where a device is reached over the network, what the user may type as a
// gateway address, and where a model's picture lies.

#include <QString>

namespace qk {

struct DeviceModel;
struct DeviceRecord;

struct NetworkEndpoint
{
    QString address;
    int port = 0;

    bool operator==(const NetworkEndpoint &) const = default;
};

// The kind of a connection string ("com", "tcp" or "udp", lower case); empty for anything else.
QString ConnectionKind(const QString &connection);
// The model lists the kind among its connection kinds.
bool ModelOffersKind(const DeviceModel &model, const QString &kind);
// A stored connection a device of the model can use: one of its kinds, and for a network kind
// an address and a port.
bool ConnectionFitsModel(const QString &connection, const DeviceModel &model);

// The model's default network address and port, or 192.168.0.247 and 23 when it has none.
NetworkEndpoint ModelNetworkDefault(const DeviceModel &model);
// Where the device is reached when its connection becomes a network one: the address and port
// of its stored network connection, else its known IP address with the model's port, else the
// model's default. Never an empty address or port 0.
NetworkEndpoint NetworkEndpointFor(const DeviceRecord &record, const DeviceModel &model);

// "com PORT SPEED", or the network kind, the address and the port.
QString MakeConnectionString(
    const QString &kind, int comPort, const QString &comBaud, const NetworkEndpoint &host);

// A gateway address typed by the user (trimmed): four dotted decimal numbers 0..255, leading
// zeros allowed ("192.168.000.007" becomes "192.168.0.7"). Refused: anything else (also a text
// longer than the 15 characters an address can have), 0.x.x.x, multicast (224-239) and the reserved range
// with the broadcast address (240 and above). On success `normalized` holds the address.
bool AcceptGatewayAddress(const QString &text, QString &normalized);
// A gateway port typed by the user: the number in the first 5 characters of the trimmed text,
// limited to 1..65535.
int GatewayPortFromText(const QString &text);

// The picture file the catalogue names for a model, in imagesFolder and nowhere else: a bare
// file name (no "/", "\" or ".."), matched case-insensitively. Empty when there is none.
QString ModelPicturePath(const QString &imagesFolder, const QString &illustration);

} // namespace qk
