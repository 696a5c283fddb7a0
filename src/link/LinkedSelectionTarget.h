#pragma once

#include "config/DeviceSelectionTarget.h"

namespace qk {

class DeviceRegistry;
class Link;
struct DeviceState;

// Selecting a device as the application does it: the link takes its
// parameters from the selected record and the device state takes the model's size.
class LinkedSelectionTarget : public DeviceSelectionTarget
{
public:
    LinkedSelectionTarget(Link &link, DeviceState &state, const DeviceRegistry &registry);

    void SelectLinkParameters(const QString &connectionString) override;
    void ResizeDeviceState(int inputs, int outputs, int audioOutputs) override;
    void ResetDeviceState() override;

private:
    Link &m_link;
    DeviceState &m_state;
    const DeviceRegistry &m_registry;
};

} // namespace qk
