#pragma once

#include "config/DeviceRecord.h"
#include "discovery/DiscoveryDatagrams.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qk {

class DeviceRegistry;
class DeviceSelectionTarget;
struct DeviceModel;
struct ModelCatalogue;

struct FoundEntry
{
    DeviceRecord record;
    Ipv4Bytes rawIp {}; // as the module reported it
    // False for a module reporting 0 as its first number: its address cannot be reached as
    // shown, so only the IP setup is offered for it.
    bool ipUsable = true;
    QString hostAddress; // the local address it answered through; empty for a serial probe
};

enum class FoundKind { New, Known, KnownMoved };

// The devices one scan found.
class FoundDevices
{
public:
    FoundDevices(const ModelCatalogue &catalogue, const DeviceRegistry &registry);

    void clear() { m_entries.clear(); }
    const QList<FoundEntry> &entries() const { return m_entries; }
    FoundEntry &entry(int index) { return m_entries[index - 1]; } // 1-based
    int count() const { return int(m_entries.size()); }

    // Adds the pending device under the model the names give; 0 (nothing added) when they name
    // no model. A LAN device's model counts as confirmed only once its data are read (Typ 0);
    // a serial device keeps the model just probed even when the port is known under another.
    // A known device (same MAC) lends its name, internal name and, over the LAN, its model.
    int AddFoundDevice(const DeviceRecord &pending, const QString &modelName, const QString &factoryName,
        const QString &linkKind, int comPort = 0, const QString &comBaud = {});
    // A discovery reply as the pending device of a LAN entry.
    int addReply(const DiscoveryReply &reply, const QString &hostAddress);

    FoundKind kindOf(int index) const;

private:
    const ModelCatalogue &m_catalogue;
    const DeviceRegistry &m_registry;
    QList<FoundEntry> m_entries;
};

// The TCP port of the model's default connection ("transport,address,mask,gateway,port"),
// 23 when it gives none.
int ModelDefaultPort(const DeviceModel &model);
// The connection a known device keeps when it is found again at `found`'s address: only the
// address word changes, a port the user set stays.
QString MergeFoundConnection(const QString &known, const QString &found);
// Makes the entry the selected device: a new one is appended to the known devices first. Its
// com, IP and connection are copied into the known record; returns its index.
int SelectFoundDevice(DeviceRegistry &registry, FoundEntry &entry, DeviceSelectionTarget &target);
// The service PIN of a day: four lower-case hexadecimal characters derived from the date.
QString ServicePin(const QDate &date);
// The answer typed for the PIN matches it (compared trimmed and in lower case).
bool ServicePinMatches(const QString &answer, const QDate &date);

} // namespace qk
