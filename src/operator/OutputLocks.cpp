/*
 * Reads and changes the locked-output list held in the selected device's record. Each call looks
 * the record up through the registry, so a change of selection is seen at once; setLocked also
 * saves the record.
 */
#include "operator/OutputLocks.h"

#include "session/DeviceSession.h"

#include <algorithm>

namespace qk {

OutputLocks::OutputLocks(DeviceSession &session)
    : m_session(session)
{ }

bool OutputLocks::isLocked(int output) const
{
    const DeviceRecord *d = m_session.registry.selectedRecord();
    return d && d->LockedOutputs.contains(output);
}

QList<int> OutputLocks::locked() const
{
    const DeviceRecord *d = m_session.registry.selectedRecord();
    return d ? d->LockedOutputs : QList<int> {};
}

QList<int> OutputLocks::lockedAmong(const QList<int> &outputs) const
{
    QList<int> found;
    for (const int o : outputs) {
        if (isLocked(o) && !found.contains(o))
            found.append(o);
    }
    return found;
}

bool OutputLocks::setLocked(int output, bool on)
{
    DeviceRecord *d = m_session.registry.selectedRecord();
    // Outputs are 1-based, with TotalOutputs() as the highest.
    if (!d || output < 1 || output > m_session.state.TotalOutputs())
        return false;
    QList<int> &list = d->LockedOutputs;
    if (on && !list.contains(output)) {
        list.append(output);
        // Sorting after each insert keeps locked() ascending, and an output already in the list is
        // never added again.
        std::sort(list.begin(), list.end());
    } else if (!on) {
        list.removeAll(output);
    }
    // Saved even when nothing changed, such as when an already locked output is locked again.
    return m_session.saveSelectedDevice();
}

} // namespace qk
