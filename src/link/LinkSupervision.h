#pragma once

#include <QString>

#include <functional>

namespace qk {

class CommandSender;
class Link;

// The check, every 32 ticks of the main poll timer (1.6 s), that the selected model's device
// still answers; when it does not, it probes with "GET SYS FACTORYDEVNAME".
class LinkSupervision
{
public:
    static constexpr int kCounterMask = 0x7FFFFFF; // 27 bits
    static constexpr int kPeriodMask = 31;

    LinkSupervision(Link &link, CommandSender &sender);

    // Runs at the start of every tick. factoryNameSlot is the reply slot of the factory name;
    // isSelectedModelName tells whether a factory name identifies the selected device's model.
    void run(QString &factoryNameSlot, bool pollConnection,
        const std::function<bool(const QString &factoryName)> &isSelectedModelName);

    int SupervisionTick = 0;

private:
    Link &m_link;
    CommandSender &m_sender;
};

} // namespace qk
