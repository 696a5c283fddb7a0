#pragma once

#include <QString>

namespace qk {

class Messages;
struct DeviceModel;
struct DeviceRecord;
struct DeviceState;

// The short information about a device: name, internal name, model, address,
// connection, firmware, sizes, walls and multiviewers, then the model's
// description in the interface language. Lines joined by CR LF.
QString ShortDeviceText(const DeviceRecord &record, const DeviceModel &model, const DeviceState &state,
    const Messages &messages, const QString &tongue);

} // namespace qk
