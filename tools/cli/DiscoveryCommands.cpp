// quillon-cli discover and ip: the search dialog's LAN pass and the IP dialog's read and write,
// on the same core step machines, ticked every 100 ms.

#include "CliCommands.h"
#include "CliOptions.h"
#include "CliSession.h"

#include "config/ModelCatalogue.h"
#include "discovery/CredentialStore.h"
#include "discovery/DeviceProbe.h"
#include "discovery/FoundDevices.h"
#include "discovery/IpSetup.h"
#include "discovery/KeychainCredentialStore.h"
#include "discovery/LanSearch.h"
#include "platform/QtDatagramSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The endpoint of the settings, with what the command line gives instead.
bool resolveEndpoint(const Settings &settings, const CliOptions &o, DiscoveryEndpoint &e, QString &error)
{
    // Starts from the settings' target, port and local port; --target and --local-port then
    // replace parts of them.
    e.target = QHostAddress(settings.DiscoveryTarget);
    e.targetPort = quint16(settings.DiscoveryPort);
    e.localPort = quint16(settings.DiscoveryLocalPort);
    if (!o.discoveryTarget.isEmpty()) {
        const QString address = o.discoveryTarget.section(u':', 0, 0);
        const QString port = o.discoveryTarget.section(u':', 1);
        const QHostAddress a(address);
        bool ok = true;
        // An empty port falls back to kDiscoveryPort, not to the port from the settings.
        const int p = port.isEmpty() ? kDiscoveryPort : port.toInt(&ok);
        if (a.protocol() != QAbstractSocket::IPv4Protocol || !ok || p < 1 || p > 65535) {
            error = u"--target wants ADDR[:PORT] with an IPv4 address, not \"%1\""_s.arg(o.discoveryTarget);
            return false;
        }
        e.target = a;
        e.targetPort = quint16(p);
    }
    // A negative localPort means the option was not given, and the local port from the settings
    // stays.
    if (o.localPort >= 0)
        e.localPort = quint16(o.localPort);
    return true;
}

// A credentials file given on the command line wins; without one, the values come from the current
// store.
bool resolveCredentials(const CliOptions &o, ModuleCredentials &c, QString &error)
{
    if (o.credentialsFile.isEmpty()) {
        // The desktop's secret store where there is one, else the module's factory values.
        const std::unique_ptr<CredentialStore> store = MakeCredentialStore();
        // The values are copied into c before the store that the unique_ptr owns is destroyed at
        // the end of this block.
        c = CurrentCredentials(*store);
        return true;
    }
    const std::optional<ModuleCredentials> read = ReadCredentialsFile(o.credentialsFile, error);
    if (!read)
        return false;
    c = *read;
    return true;
}

// Each round sleeps for one LanSearch::kTickMs before ticking, for every machine type, so the cap
// is 2000 such intervals. The sleep goes through session.wait and not through an event loop.
template<typename Machine> void runTicks(CliSession &session, Machine &machine)
{
    // Every step machine ends by its own countdowns; the limit only guards against a fault.
    for (int i = 0; i < 2000 && machine.busy(); ++i) {
        session.wait.sleep(LanSearch::kTickMs);
        machine.tick();
    }
}

QString kindText(FoundKind kind)
{
    switch (kind) {
    case FoundKind::New:
        return u"new"_s;
    case FoundKind::Known:
        return u"known"_s;
    case FoundKind::KnownMoved:
        return u"known, IP changed"_s;
    }
    // A value outside the three cases gives an empty word.
    return {};
}

// Runs the probe over the link as it is set up; true when it read a supported model.
bool runProbe(CliSession &session, DeviceProbe &probe, const QString &linkKind, int comPort)
{
    // The link is closed after the probe whether or not it succeeded, and a Typ of 0 in the
    // pending record means no supported model was read.
    probe.start(linkKind, comPort);
    // The probe's own time-outs end it; the limit only guards against a fault.
    for (int i = 0; i < 2000 && probe.busy(); ++i) {
        session.wait.sleep(DeviceProbe::kTickMs);
        probe.tick();
    }
    session.device.link.CloseLink();
    return probe.pending().Typ != 0;
}

// The serial port of the settings, probed over the main link as the search dialog does; a
// device of a supported model is added to the found list.
void probeSerial(CliSession &session, FoundDevices &found)
{
    // This changes the session's own link parameters in place: the link kind becomes com and the
    // port comes from the settings.
    DeviceSession &d = session.device;
    LinkParameters &p = d.link.parameters();
    d.link.CloseLink();
    p.LinkKind = u"com"_s;
    p.ComPort = d.settings.ComPort;
    // A baud rate that is missing, unparsable (toInt gives 0) or below 1200 is replaced by 9600
    // before the probe.
    if (p.ComBaud.toInt() < 1200)
        p.ComBaud = u"9600"_s;
    // Old replies are cleared first, so that a reply left from earlier cannot count as this
    // probe's answer.
    d.state.ClearReplySlots();
    DeviceProbe probe(d.state, d.sender, d.catalogue);
    if (runProbe(session, probe, u"com"_s, p.ComPort))
        found.AddFoundDevice(
            probe.pending(), QString(), probe.pending().FactoryName, u"com"_s, p.ComPort, p.ComBaud);
}

} // namespace

// Resolves the endpoint, starts the LAN search and ends early if no adapter exists or the port is
// in use. Otherwise it ticks the search to its end and hands each reply to FoundDevices, which
// uses the catalogue and the registry to classify it as new, known or known with a changed IP. An
// optional serial probe can add one more entry, and the list is then printed.
int CliCommands::discover(CliSession &session, const CliOptions &o)
{
    DiscoveryEndpoint endpoint;
    QString error;
    if (!resolveEndpoint(session.device.settings, o, endpoint, error))
        return fail(kExitUsage, error);
    QtDatagramSocket socket;
    QtLocalAddressSource addresses;
    LanSearch search(socket, addresses);
    search.start(endpoint);
    if (search.state() == LanSearch::State::NoAdapter)
        return fail(kExitNoLink, u"no network adapter: a search is not possible"_s);
    if (search.state() == LanSearch::State::PortInUse)
        return fail(kExitNoLink, search.errorText());
    runTicks(session, search);

    FoundDevices found(session.device.catalogue, session.device.registry);
    for (const FoundReply &r : search.found())
        found.addReply(r.reply, r.hostAddress);
    if (o.serialProbe)
        probeSerial(session, found);
    QJsonArray list;
    // Found entries are numbered from 1 to count().
    for (int i = 1; i <= found.count(); ++i) {
        const FoundEntry &e = found.entry(i);
        // The model is looked up by factory name alone, and its index gives the model name from
        // the catalogue.
        const int model = FindModel(session.device.catalogue, QString(), e.record.FactoryName);
        const QString modelName = session.device.catalogue.at(model).model;
        if (o.json) {
            list.append(QJsonObject {
                { u"ip"_s, e.record.IP },
                { u"mac"_s, e.record.MAC },
                { u"factoryName"_s, e.record.FactoryName },
                { u"model"_s, modelName },
                { u"version"_s, e.record.version },
                { u"known"_s, found.kindOf(i) != FoundKind::New },
                { u"ipChanged"_s, found.kindOf(i) == FoundKind::KnownMoved },
                { u"ipUsable"_s, e.ipUsable },
                { u"host"_s, e.hostAddress },
                { u"connection"_s, e.record.LastCONN },
            });
            continue;
        }
        // leftJustified pads but does not cut, so a value longer than its width pushes the later
        // columns to the right.
        m_out << e.record.IP.leftJustified(15) << ' ' << e.record.MAC.leftJustified(17) << ' '
              << e.record.FactoryName.leftJustified(16) << ' ' << modelName.leftJustified(14) << ' '
              << e.record.version.leftJustified(6) << ' ' << kindText(found.kindOf(i));
        if (!e.ipUsable)
            m_out << " (address not usable: change it with ip set)";
        m_out << '\n';
    }
    // In JSON mode nothing is printed inside the loop; the whole array goes out once here, even
    // when it is empty.
    if (o.json)
        m_out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    m_out.flush();
    return kExitOk;
}

// Checks every option before any network traffic, reads the module's IP parameters by MAC, writes
// them for "set", then prints the parameters the machine holds. A static address needs all three
// addresses and CheckStaticParameters to pass; with DHCP they are not parsed.
int CliCommands::ip(CliSession &session, const CliOptions &o)
{
    DiscoveryEndpoint endpoint;
    ModuleCredentials credentials;
    QString error;
    if (!resolveEndpoint(session.device.settings, o, endpoint, error)
        || !resolveCredentials(o, credentials, error))
        return fail(kExitUsage, error);
    // The MAC is only checked here; the text as given goes to startRead, and it is printed in
    // upper case.
    if (!ParseMac(o.mac))
        return fail(kExitUsage, u"not a MAC address: \"%1\""_s.arg(o.mac));

    IpParameters wanted;
    if (o.ipAction == u"set"_s) {
        wanted.dhcp = o.dhcp;
        if (!o.dhcp) {
            const auto ip = ParseIpv4(o.address);
            const auto mask = ParseIpv4(o.mask);
            const auto gateway = ParseIpv4(o.gateway);
            if (!ip || !mask || !gateway)
                return fail(kExitUsage, u"--address, --mask and --gateway want dotted IPv4 addresses"_s);
            wanted.ip = *ip;
            wanted.mask = *mask;
            wanted.gateway = *gateway;
            if (const IpCheck check = CheckStaticParameters(wanted); check != IpCheck::Ok)
                return fail(kExitUsage, IpCheckText(check));
        }
    }

    const ModelCatalogue &catalogue = session.device.catalogue;
    QtDatagramSocket socket;
    QtLocalAddressSource addresses;
    // A factory name counts as a supported model when FindModel gives a non-zero index.
    IpSetup setup(socket, addresses,
        [&catalogue](const QString &name) { return FindModel(catalogue, QString(), name) != 0; });
    setup.setEndpoint(endpoint);
    setup.setCredentials(credentials);

    // Maps each failure end state of the machine to an exit code: a refusal is a usage error, and
    // the other failures count as no link. Any state not listed gives kExitOk, so callers use this
    // only after they have ruled out the success state.
    auto outcome = [this, &setup]() -> int {
        switch (setup.state()) {
        case IpSetup::State::NoAdapter:
            return fail(kExitNoLink, u"no network adapter: a search is not possible"_s);
        case IpSetup::State::PortInUse:
            return fail(
                kExitNoLink, setup.errorText().isEmpty() ? u"the local port is in use"_s : setup.errorText());
        case IpSetup::State::NoDevice:
            return fail(kExitNoLink, u"no answer from the device"_s);
        case IpSetup::State::NoParameters:
            return fail(kExitNoLink, u"the device sent no parameters (check the module's credentials)"_s);
        case IpSetup::State::Refused:
            return fail(kExitUsage, setup.refusal());
        default:
            return kExitOk;
        }
    };

    setup.startRead(o.mac);
    runTicks(session, setup);
    // Read is the only state in which the read pass succeeded.
    if (setup.state() != IpSetup::State::Read)
        return outcome();

    if (o.ipAction == u"set"_s) {
        setup.startWrite(wanted);
        runTicks(session, setup);
        // NotApplied is handled before outcome(), since outcome() has no case for it and would
        // return kExitOk.
        if (setup.state() == IpSetup::State::NotApplied)
            return fail(
                kExitNotApplied, u"the device did not take the values (check the module's credentials)"_s);
        if (setup.state() != IpSetup::State::Applied)
            return outcome();
    }

    const IpParameters &p = setup.parameters();
    // The printed address comes from setup.deviceIp(), while the mode, mask and gateway come from
    // parameters().
    const QString ipText = Ipv4Text(setup.deviceIp());
    if (o.json) {
        m_out << QJsonDocument(QJsonObject {
                                   { u"mac"_s, o.mac.toUpper() },
                                   { u"dhcp"_s, p.dhcp },
                                   { u"ip"_s, ipText },
                                   { u"mask"_s, Ipv4Text(p.mask) },
                                   { u"gateway"_s, Ipv4Text(p.gateway) },
                                   { u"host"_s, setup.hostAddress() },
                               })
                     .toJson(QJsonDocument::Indented);
    } else {
        m_out << "mac      " << o.mac.toUpper() << '\n'
              << "mode     " << (p.dhcp ? "DHCP" : "static") << '\n'
              << "ip       " << ipText << '\n'
              << "mask     " << Ipv4Text(p.mask) << '\n'
              << "gateway  " << Ipv4Text(p.gateway) << '\n'
              << "host     " << setup.hostAddress() << '\n';
    }
    m_out.flush();
    return kExitOk;
}

// Adds a device by address: a unicast search learns the network module's MAC and factory name, a
// TCP probe reads the device itself, and the entry is then selected and saved.
int CliCommands::add(CliSession &session, const CliOptions &o)
{
    DeviceSession &d = session.device;
    const QHostAddress address(o.address.section(u':', 0, 0));
    const QString portText = o.address.section(u':', 1);
    bool portOk = true;
    const int port = portText.isEmpty() ? 0 : portText.toInt(&portOk);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !portOk || port < 0 || port > 65535)
        return fail(
            kExitUsage, u"add wants ADDRESS[:PORT] with an IPv4 address, not \"%1\""_s.arg(o.address));

    // The module at that address tells its MAC, the device's key.
    DiscoveryEndpoint endpoint;
    endpoint.target = address;
    endpoint.targetPort = quint16(d.settings.DiscoveryPort);
    // Only the local port can come from the command line; the target port is always the one in the
    // settings.
    endpoint.localPort = quint16(o.localPort >= 0 ? o.localPort : d.settings.DiscoveryLocalPort);
    QtDatagramSocket socket;
    QtLocalAddressSource addresses;
    LanSearch search(socket, addresses);
    search.start(endpoint, {}, true);
    if (search.state() == LanSearch::State::PortInUse)
        return fail(kExitNoLink, search.errorText());
    runTicks(session, search);
    FoundDevices found(d.catalogue, d.registry);
    // Only the first reply is used. An addReply result of 0 means the reply was not added, which
    // is reported as no module of a known model.
    if (search.found().isEmpty() || found.addReply(search.found().constFirst().reply, {}) == 0)
        return fail(
            kExitNoLink, u"no network module of a known model answered at %1"_s.arg(address.toString()));
    FoundEntry &entry = found.entry(1);

    // The device itself is read on the port given, else its model's own.
    const int model = FindModel(d.catalogue, QString(), entry.record.FactoryName);
    LinkParameters &p = d.link.parameters();
    d.link.CloseLink();
    p.LinkKind = u"tcp"_s;
    p.HostAddress = address.toString();
    // For example, with no port given and a model whose default is 4001, HostPort becomes 4001.
    p.HostPort = port > 0 ? port : ModelDefaultPort(d.catalogue.at(model));
    d.state.ClearReplySlots();
    DeviceProbe probe(d.state, d.sender, d.catalogue);
    if (!runProbe(session, probe, u"tcp"_s, 0))
        return fail(kExitNoLink,
            u"the device at %1:%2 did not answer as a supported model"_s.arg(p.HostAddress).arg(p.HostPort));
    const DeviceRecord &pending = probe.pending();
    const DeviceModel &m = d.catalogue.at(pending.Typ);
    entry.record.Typ = pending.Typ;
    // Only an entry that is not already known gets a new name made of the brand and model, so a
    // known device keeps its name.
    if (entry.record.KnownIndex.isEmpty())
        entry.record.Name = m.brand + u' ' + m.model;
    entry.record.InternalName = pending.InternalName;
    entry.record.version = pending.version;
    entry.record.IP = address.toString();
    entry.record.LastCONN = u"tcp %1 %2"_s.arg(p.HostAddress).arg(p.HostPort);
    SelectFoundDevice(d.registry, entry, d.selectionTarget);
    if (!d.saveSelectedDevice())
        return fail(kExitFailure, u"the device file could not be written"_s);
    m_out << entry.record.MAC << ' ' << m.model << ' ' << entry.record.LastCONN << '\n';
    m_out.flush();
    return kExitOk;
}

} // namespace qk
