/*
 * Checks on every 32nd counted tick whether the device still answers: a probe still outstanding
 * marks the link lost and closes it, otherwise the factory-name slot decides between working and
 * wrong device, and any state but working sends a new probe.
 */
#include "link/LinkSupervision.h"

#include "link/CommandSender.h"
#include "link/Link.h"

using namespace Qt::StringLiterals;

namespace qk {

LinkSupervision::LinkSupervision(Link &link, CommandSender &sender)
    : m_link(link)
    , m_sender(sender)
{ }

void LinkSupervision::run(QString &factoryNameSlot, bool pollConnection,
    const std::function<bool(const QString &)> &isSelectedModelName)
{
    LinkParameters &p = m_link.parameters();
    if (p.LinkStatus == 0 && !pollConnection)
        return;
    // Ticks are not counted while the link works and polling is off; checks fall on counts 1, 33,
    // 65 and so on.
    SupervisionTick = (SupervisionTick + 1) & kCounterMask;
    if ((SupervisionTick & kPeriodMask) != 1)
        return;

    if (p.ProbeOutstanding) {
        p.LinkStatus = 1;
        m_link.CloseLink();
        p.LinkFaulted = true;
    } else if (isSelectedModelName && isSelectedModelName(factoryNameSlot)) {
        p.LinkStatus = 0;
        p.LinkFaulted = false;
    } else {
        p.LinkStatus = 3;
        p.LinkFaulted = true;
    }

    if (p.LinkStatus != 0) {
        p.ProbeOutstanding = true;
        m_sender.SendAndWait(u"GET SYS FACTORYDEVNAME"_s, factoryNameSlot, 0, true);
    }
}

} // namespace qk
