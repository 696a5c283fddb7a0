/*
 * Checks connection strings without widgets, in the form "kind ..." (the first word is the kind).
 * A network string carries the address as its second word and the port as its third, accepted only
 * through AcceptGatewayAddress and the range 1..65535. NetworkEndpointFor falls back in turn from
 * the stored connection, to the record's IP with the model's port, to the model default.
 * ModelPicturePath looks a picture name up only inside the one folder given.
 */
#include "settings/ConnectionChoice.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/DeviceModel.h"
#include "config/DeviceRecord.h"
#include "config/OptionList.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kMaxPort = 65535;
constexpr int kAddressChars = 15;
constexpr int kPortChars = 5;
constexpr int kFirstMulticast = 224;

bool isNetworkKind(const QString &kind)
{
    return kind == u"tcp"_s || kind == u"udp"_s;
}

// The address and port of a network connection string; an empty address when it is none.
NetworkEndpoint endpointOf(const QString &connection)
{
    const QStringList words = connection.simplified().split(u' ');
    if (words.size() < 3 || !isNetworkKind(words.at(0).toLower()))
        return {};
    bool ok = false;
    const int port = words.at(2).toInt(&ok);
    QString address;
    if (!ok || port < 1 || port > kMaxPort || !AcceptGatewayAddress(words.at(1), address))
        return {};
    return { address, port };
}

} // namespace

QString ConnectionKind(const QString &connection)
{
    // The first word, lower-cased: "COM 3 9600" gives "com", while "serial 3" gives an empty
    // string.
    const QString kind = connection.simplified().section(u' ', 0, 0).toLower();
    return (kind == u"com"_s || isNetworkKind(kind)) ? kind : QString();
}

bool ModelOffersKind(const DeviceModel &model, const QString &kind)
{
    // An empty kind never counts; a nonzero FindOption result counts as listed.
    return !kind.isEmpty() && FindOption(model.communicationtype, kind) != 0;
}

bool ConnectionFitsModel(const QString &connection, const DeviceModel &model)
{
    const QString kind = ConnectionKind(connection);
    if (!ModelOffersKind(model, kind))
        return false;
    // A com string needs nothing more, but tcp and udp need an endpoint that parses.
    return kind == u"com"_s || !endpointOf(connection).address.isEmpty();
}

NetworkEndpoint ModelNetworkDefault(const DeviceModel &model)
{
    const QStringList items = model.defaultipparameters.split(u',');
    QString address;
    if (items.size() >= 5 && AcceptGatewayAddress(items.at(1), address))
        return { address, ClampInt(1, kMaxPort, LeadingInt(items.at(4))) };
    return { u"192.168.0.247"_s, 23 };
}

NetworkEndpoint NetworkEndpointFor(const DeviceRecord &record, const DeviceModel &model)
{
    const NetworkEndpoint stored = endpointOf(record.LastCONN);
    if (!stored.address.isEmpty())
        return stored;
    NetworkEndpoint fallback = ModelNetworkDefault(model);
    QString address;
    // Only the address is replaced; the port stays the model's.
    if (AcceptGatewayAddress(record.IP, address))
        fallback.address = address;
    return fallback;
}

QString MakeConnectionString(
    const QString &kind, int comPort, const QString &comBaud, const NetworkEndpoint &host)
{
    if (kind == u"com"_s)
        return u"com %1 %2"_s.arg(comPort).arg(comBaud);
    return u"%1 %2 %3"_s.arg(kind, host.address).arg(host.port);
}

bool AcceptGatewayAddress(const QString &text, QString &normalized)
{
    static const QRegularExpression dotted(u"^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"_s);
    // Cutting a longer text to its first 15 characters would turn a typing error into another
    // address.
    const QString trimmed = TrimSpaces(text);
    // The length is checked before the pattern, so an over-long text is refused rather than cut
    // short.
    if (trimmed.size() > kAddressChars)
        return false;
    const QRegularExpressionMatch m = dotted.match(trimmed);
    if (!m.hasMatch())
        return false;
    int octets[4];
    for (int k = 0; k < 4; ++k) {
        octets[k] = m.captured(k + 1).toInt();
        if (octets[k] > 255)
            return false;
    }
    // A first octet of 0, or of 224 and above, is refused.
    if (octets[0] == 0 || octets[0] >= kFirstMulticast)
        return false;
    // Rebuilding from the numbers drops leading zeros.
    normalized = u"%1.%2.%3.%4"_s.arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    return true;
}

int GatewayPortFromText(const QString &text)
{
    // "8080abc" is cut to "8080a", giving 8080; "70000" gives 65535.
    return ClampInt(1, kMaxPort, LeadingInt(TrimSpaces(text).left(kPortChars)));
}

QString ModelPicturePath(const QString &imagesFolder, const QString &illustration)
{
    const QString name = illustration.trimmed();
    // Refusing separators and ".." keeps the name to a file directly in the folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."_s)
        || imagesFolder.isEmpty())
        return {};
    const QDir folder(imagesFolder);
    // Comparing against the real listing returns the file's actual spelling; the first match in
    // entryList order wins.
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable);
    for (const QString &file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    }
    return {};
}

} // namespace qk
