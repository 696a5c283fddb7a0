/*
 * Reads one device's identity over the main link as a numbered step machine. start() sets step 1,
 * and each tick() either checks the last reply and sends the next request with its time-out armed
 * through CommandSender, or ends the probe. The factory name picks the catalogue model; version,
 * internal name and IP follow, all collected into PendingDevice. Step 0 is idle: an unknown model,
 * the time-out step and a finished read all return there, with the message telling which.
 */
#include "discovery/DeviceProbe.h"

#include "config/ModelCatalogue.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

#include <QStringList>

namespace qk {

using namespace Qt::StringLiterals;

DeviceProbe::DeviceProbe(DeviceState &state, CommandSender &sender, const ModelCatalogue &catalogue)
    : m_state(state)
    , m_sender(sender)
    , m_catalogue(catalogue)
{ }

bool DeviceProbe::start(const QString &linkKind, int comPort)
{
    // A running probe is never restarted; the caller gets false and the current step goes on.
    if (busy())
        return false;
    m_linkKind = linkKind;
    m_comPort = comPort;
    SearchStep = 1;
    return true;
}

void DeviceProbe::tick()
{
    // A call arriving while a tick is still running returns at once, so no step runs twice over.
    if (m_inTick)
        return;
    m_inTick = true;
    DeviceState &s = m_state;
    switch (SearchStep) {
    case 0:
        break;
    case 1:
        // Clears what an earlier probe left in the record.
        PendingDevice = DeviceRecord {};
        m_message = Msg::Reading;
        m_sender.SendCommands(CommandText::GetSysFactoryDevName(), true);
        m_sender.ArmStep(s.ReplyFactoryDevName, {}, m_timeout, SearchStep, kTimeoutTicks);
        break;
    case 2: {
        // While CheckStep reports true, this tick ends without reading the reply.
        if (CommandSender::CheckStep(s.ReplyFactoryDevName, m_timeout, SearchStep, 0))
            break;
        const QString name = s.ReplyFactoryDevName.trimmed();
        const int model = FindModel(m_catalogue, QString(), name);
        // Model 0 is no catalogue match, so the probe stops here with Typ 0.
        if (model == 0) {
            m_message = Msg::ModelNotSupported;
            PendingDevice.Typ = 0;
            SearchStep = 0;
            break;
        }
        PendingDevice.FactoryName = name;
        PendingDevice.Typ = model;
        m_message = Msg::SettingsRead;
        m_sender.SendCommands(CommandText::GetSysVersion(), true);
        m_sender.ArmStep(s.ReplyVersion, {}, m_timeout, SearchStep, kTimeoutTicks);
        break;
    }
    case 3:
        if (CommandSender::CheckStep(s.ReplyVersion, m_timeout, SearchStep, 0))
            break;
        PendingDevice.version = s.ReplyVersion.trimmed();
        m_sender.SendCommands(CommandText::GetSysDevName(), true);
        m_sender.ArmStep(s.ReplyDevName, {}, m_timeout, SearchStep, kTimeoutTicks);
        break;
    case 4:
        if (CommandSender::CheckStep(s.ReplyDevName, m_timeout, SearchStep, 0))
            break;
        PendingDevice.InternalName = s.ReplyDevName.trimmed();
        m_sender.SendCommands(CommandText::GetSysIp(), true);
        m_sender.ArmStep(s.ReplyIp, {}, m_timeout, SearchStep, kTimeoutTicks);
        break;
    case 5: {
        if (CommandSender::CheckStep(s.ReplyIp, m_timeout, SearchStep, 0))
            break;
        const QString reply = s.ReplyIp.trimmed();
        // A DHCP reply carries no address of its own, so the model's default parameter list is
        // used.
        QStringList items = reply.compare(u"DHCP"_s, Qt::CaseInsensitive) == 0
            ? m_catalogue.at(PendingDevice.Typ).defaultipparameters.split(u',')
            : reply.split(u',');
        const QString defaults[]
            = { QString(), u"192.168.0.247"_s, u"255.255.0.0"_s, u"192.168.0.1"_s, u"23"_s };
        while (items.size() < 5)
            items.append(QString());
        for (int i = 1; i < 5; ++i) {
            if (items.at(i).trimmed().isEmpty())
                items[i] = defaults[i];
        }
        PendingDevice.IP = items.at(1).trimmed();
        // Only a serial probe gets a key here, zero-padded to three digits; a LAN probe leaves MAC
        // empty.
        PendingDevice.MAC = m_linkKind == u"com"_s ? u"%1"_s.arg(m_comPort, 3, 10, QChar(u'0')) : QString();
        SearchStep = 0;
        break;
    }
    default:
        // The time-out step, or one the machine does not know.
        m_message = Msg::NoConnection;
        // Typ 0 with an empty IP marks the failed probe for pending().
        PendingDevice.Typ = 0;
        PendingDevice.IP.clear();
        SearchStep = 0;
        break;
    }
    m_inTick = false;
}

} // namespace qk
