/*
 * Turns probe results and discovery replies into the entries of one scan, named by their catalogue
 * model or, when the MAC matches, by a known device's registry record. Entries are 1-based and
 * keep the registry index as text in KnownIndex, which kindOf and SelectFoundDevice read back.
 * Free functions derive a model's default port, merge a found address into a kept connection and
 * compute the day's service PIN.
 */
#include "discovery/FoundDevices.h"

#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"

#include <QStringList>

namespace qk {

using namespace Qt::StringLiterals;

FoundDevices::FoundDevices(const ModelCatalogue &catalogue, const DeviceRegistry &registry)
    : m_catalogue(catalogue)
    , m_registry(registry)
{ }

int FoundDevices::AddFoundDevice(const DeviceRecord &pending, const QString &modelName,
    const QString &factoryName, const QString &linkKind, int comPort, const QString &comBaud)
{
    const int model = FindModel(m_catalogue, modelName, factoryName);
    if (model == 0)
        return 0;
    const bool serial = linkKind == u"com"_s;
    FoundEntry e;
    e.record = pending;
    e.record.FactoryName = factoryName;
    const DeviceModel &m = m_catalogue.at(model);
    e.record.Name = m.brand + u' ' + m.model;
    // Over the LAN Typ stays 0 unless a known record supplies it below.
    e.record.Typ = serial ? model : 0;
    e.record.KnownIndex.clear();
    const QList<DeviceRecord> &known = m_registry.KnownDevices;
    // Registry index 0 is skipped; an empty MAC never matches, so a device with no key is never
    // taken for a known one.
    for (int k = 1; k < known.size(); ++k) {
        if (known.at(k).MAC.isEmpty() || known.at(k).MAC != pending.MAC)
            continue;
        e.record.Name = known.at(k).Name;
        e.record.InternalName = serial ? pending.InternalName : known.at(k).InternalName;
        if (!serial)
            e.record.Typ = known.at(k).Typ;
        e.record.KnownIndex = QString::number(k);
        break;
    }
    if (serial) {
        e.record.com = comPort;
        // trimmed() drops the trailing space when no baud is given: "com 3 " becomes "com 3".
        e.record.LastCONN = u"com %1 %2"_s.arg(comPort).arg(comBaud).trimmed();
    } else {
        e.record.LastCONN = u"tcp "_s + pending.IP;
    }
    m_entries.append(e);
    // The new count is also the 1-based index of this entry.
    return count();
}

int FoundDevices::addReply(const DiscoveryReply &reply, const QString &hostAddress)
{
    DeviceRecord pending;
    pending.IP = reply.ipText();
    pending.MAC = reply.macText();
    pending.version = reply.versionText();
    const int index = AddFoundDevice(pending, QString(), reply.name, u"tcp"_s);
    if (index != 0) {
        FoundEntry &e = entry(index);
        e.rawIp = reply.ip;
        e.ipUsable = reply.ip[0] != 0;
        e.hostAddress = hostAddress;
    }
    return index;
}

FoundKind FoundDevices::kindOf(int index) const
{
    const FoundEntry &e = m_entries.at(index - 1);
    const int k = e.record.KnownIndex.toInt();
    // An empty or stale KnownIndex gives 0 or an index out of range, so the entry counts as new.
    if (k < 1 || k >= m_registry.KnownDevices.size())
        return FoundKind::New;
    return m_registry.KnownDevices.at(k).IP == e.record.IP ? FoundKind::Known : FoundKind::KnownMoved;
}

int ModelDefaultPort(const DeviceModel &model)
{
    const QStringList pieces = model.defaultipparameters.split(u',');
    bool ok = false;
    // The fifth comma item: "tcp,,,,8080" gives 8080; a missing, non-numeric or out-of-range item
    // gives 23.
    const int port = pieces.size() >= 5 ? pieces.at(4).trimmed().toInt(&ok) : 0;
    return ok && port > 0 && port < 65536 ? port : 23;
}

QString MergeFoundConnection(const QString &known, const QString &found)
{
    const QStringList k = known.simplified().split(u' ');
    const QStringList f = found.simplified().split(u' ');
    if (k.size() < 3 || f.size() < 2 || k.at(0) != f.at(0) || f.at(0) == u"com"_s)
        return found;
    QStringList merged = k;
    merged[1] = f.at(1);
    return merged.join(u' ');
}

int SelectFoundDevice(DeviceRegistry &registry, FoundEntry &entry, DeviceSelectionTarget &target)
{
    int index = entry.record.KnownIndex.toInt();
    if (index < 1 || index >= registry.KnownDevices.size()) {
        DeviceRecord record = entry.record;
        record.KnownIndex.clear();
        registry.KnownDevices.append(record);
        index = int(registry.KnownDevices.size()) - 1;
        // The entry keeps the new index, so selecting it again reuses this record instead of
        // appending another.
        entry.record.KnownIndex = QString::number(index);
    }
    registry.SelectDevice(index, target);
    DeviceRecord &known = registry.KnownDevices[index];
    known.com = entry.record.com;
    known.IP = entry.record.IP;
    known.LastCONN = MergeFoundConnection(known.LastCONN, entry.record.LastCONN);
    return index;
}

QString ServicePin(const QDate &date)
{
    const quint32 seed = quint32(date.year()) * 372u + quint32(date.month()) * 31u + quint32(date.day());
    // The multiplication wraps modulo 2^32 and the shift keeps its upper half; the low 16 bits are
    // printed as four zero-padded lower-case hexadecimal digits.
    const quint32 mixed = (seed * 2654435761u) >> 16;
    return u"%1"_s.arg(mixed & 0xFFFFu, 4, 16, QChar(u'0'));
}

bool ServicePinMatches(const QString &answer, const QDate &date)
{
    return answer.trimmed().toLower() == ServicePin(date);
}

} // namespace qk
