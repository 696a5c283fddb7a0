#pragma once

#include <QString>

namespace qk {

// What selecting a device changes outside the registry: the link parameters
// and the size of the device state. The application wires it to the link and
// the device state.
class DeviceSelectionTarget
{
public:
    virtual ~DeviceSelectionTarget() = default;
    // Prepares the link from a connection string; an empty one means the
    // selected device's stored connection.
    virtual void SelectLinkParameters(const QString &connectionString) = 0;
    virtual void ResizeDeviceState(int inputs, int outputs, int audioOutputs) = 0;
    // The device state's start-up shape: 8 inputs, 8 outputs, no audio outputs,
    // four shown inputs and outputs, four empty video walls.
    virtual void ResetDeviceState() = 0;
};

} // namespace qk
