#pragma once

#include <QList>

namespace qk {

class DeviceSession;

// The locked outputs of the selected device: outputs nobody switches from this program or the
// client without saying so (the client's --force). Kept in the device's record and file.
class OutputLocks
{
public:
    explicit OutputLocks(DeviceSession &session);

    bool isLocked(int output) const;
    // Ascending; empty without a selected device.
    QList<int> locked() const;
    // The locked ones among `outputs`, in their order.
    QList<int> lockedAmong(const QList<int> &outputs) const;
    // Locks or unlocks an output of the device and writes the device file. False when no
    // device is selected, the output is not one of its outputs, or the file was not written.
    bool setLocked(int output, bool on);

private:
    DeviceSession &m_session;
};

} // namespace qk
